// SPDX-License-Identifier: GPL-2.0-or-later
// Why an update does not go ahead: one line for the user, and CURRENCY.DAT keeps its bytes.
#pragma once

#include <stdexcept>
#include <string>

namespace rates {

class Refusal : public std::runtime_error {
 public:
  explicit Refusal(const std::string& reason) : std::runtime_error(reason) {}
};

}  // namespace rates
