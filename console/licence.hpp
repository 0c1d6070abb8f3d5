// SPDX-License-Identifier: GPL-2.0-or-later
// What each of DORVANTIX's programs says of its licence after its name and version.
#pragma once

namespace console {

inline constexpr const char* kLicenceText =
    "Copyright (C) 2026 the DORVANTIX developers\n"
    "License GPL-2.0-only: GNU GPL version 2\n"
    "<https://www.gnu.org/licenses/old-licenses/gpl-2.0.html>.\n"
    "The program as built is GPL version 2 only, as the console fonts built into it\n"
    "are; the sources of DORVANTIX are GPL-2.0-or-later.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

}  // namespace console
