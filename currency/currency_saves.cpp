// SPDX-License-Identifier: GPL-2.0-or-later
#include "currency/currency_saves.hpp"

#include "console/fatal.hpp"
#include "console/screen.hpp"

namespace currency {

Rest RestOn(console::Screen& screen) {
  return
      [&screen](std::chrono::milliseconds duration) { screen.RestUntil(screen.Now() + duration); };
}

std::string_view SavePlace(Holds holds) {
  switch (holds) {
    case Holds::OldBytes:
      return "SaveCurrencyTable; CURRENCY.DAT is as it was";
    case Holds::NewBytes:
      return "SaveCurrencyTable; CURRENCY.DAT holds the new value";
    case Holds::MayBeDamaged:
      break;
  }
  return "SaveCurrencyTable; CURRENCY.DAT may be damaged";
}

void SaveCurrencyTable(const CurrencyTable& table, int changed, const std::filesystem::path& file,
                       const Rest& rest) {
  const SaveOutcome outcome = SaveCurrencyRecord(table, changed, file, rest);
  if (!outcome.Saved())
    console::FatalError(FileErrorMessage(outcome.error), SavePlace(outcome.holds));
}

}  // namespace currency
