// SPDX-License-Identifier: GPL-2.0-or-later
// One download through libcurl, bounded in time and size, with the server's certificate checked.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace rates {

struct Download {
  std::string url;
  // A source of the program's own is reached by https alone; a URL the user gives may also be
  // http or file. Redirects go to https only, always.
  bool users_url = false;
  std::string ca_file;  // the authorities to trust instead of the system's; empty: the system's
  std::chrono::milliseconds connect_timeout{15000};
  std::chrono::milliseconds total_timeout{60000};
  std::size_t most_bytes = std::size_t{4} << 20;
  bool progress = false;  // bytes, or a bar when the length is known, on stderr
};

// The answer's body; a failure of any kind is refused with what it was.
std::string Fetch(const Download& download);

}  // namespace rates
