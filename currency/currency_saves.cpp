// SPDX-License-Identifier: GPL-2.0-or-later
#include "currency/currency_saves.hpp"

#include "console/fatal.hpp"
#include "console/screen.hpp"

namespace currency {

// The returned function holds the screen by reference, so it must not be kept longer than the
// screen lives.
currency_file::Rest RestOn(console::Screen& screen) {
  return
      [&screen](std::chrono::milliseconds duration) { screen.RestUntil(screen.Now() + duration); };
}

std::string_view SavePlace(currency_file::Holds holds) {
  switch (holds) {
    case currency_file::Holds::OldBytes:
      return "SaveCurrencyTable; CURRENCY.DAT is as it was";
    case currency_file::Holds::NewBytes:
      return "SaveCurrencyTable; CURRENCY.DAT holds the new value";
    // Leaves the switch for the return below it, so a value outside the enumerators is reported as
    // the worst case too.
    case currency_file::Holds::MayBeDamaged:
      break;
  }
  return "SaveCurrencyTable; CURRENCY.DAT may be damaged";
}

void SaveCurrencyTable(const currency_file::CurrencyTable& table, int changed,
                       const std::filesystem::path& file, const currency_file::Rest& rest) {
  const currency_file::SaveOutcome outcome =
      currency_file::SaveCurrencyRecord(table, changed, file, rest);
  // The error picks the message and the state of the file picks the place. A plain return from
  // here therefore means that the save succeeded.
  if (!outcome.Saved())
    console::FatalError(currency_file::FileErrorMessage(outcome.error), SavePlace(outcome.holds));
}

}  // namespace currency
