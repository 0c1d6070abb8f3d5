// SPDX-License-Identifier: GPL-2.0-or-later
// A save of the page's copy of CURRENCY.DAT into the one the browser keeps, which another open
// copy of the page may have saved since: as a save of the program's other editions does under the
// file's lock, only the records this copy changed are written into the kept file as it stands.
#pragma once

#include <string>
#include <string_view>

namespace web {

// The bytes to keep: kept, read by the reading rules, with each record in which mine differs
// from base (the kept file as this copy last took it) replaced by mine's, in the form a save
// writes. Where mine and base hold the same records, kept stays as it is, byte for byte; where
// kept or base cannot be read, mine is kept whole.
std::string MergedSave(std::string_view base, std::string_view mine, std::string_view kept);

}  // namespace web
