// SPDX-License-Identifier: GPL-2.0-or-later
// The page's check of a file offered as CURRENCY.DAT, before it replaces the one kept in the
// browser: the program's own reading rules judge it, so a file that would end the program at the
// next currency screen is refused at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace web {

// Why the file is refused, as the end of a sentence ("it is not a text file"), or nothing when
// it is kept: larger than the most a load reads, bytes that no text holds (NUL and the control
// characters other than tab, line feed, carriage return and the end-of-file mark), fewer
// records than the table's (saying so where its lines end in a line feed alone), or a record
// whose name has no underscore (an empty line moves every later field and gives one such a
// name).
std::optional<std::string> RefusalOf(std::string_view bytes);

}  // namespace web
