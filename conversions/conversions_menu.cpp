// SPDX-License-Identifier: GPL-2.0-or-later
#include "conversions/conversions_menu.hpp"

#include <array>
#include <optional>
#include <string_view>

#include "boxes/boxes.hpp"
#include "console/screen.hpp"
#include "console/text.hpp"
#include "conversions/conversion_entry.hpp"
#include "conversions/current_lists.hpp"
#include "conversions/unit_catalogues.hpp"
#include "conversions/unit_picker.hpp"

namespace conversions {
namespace {

using shell::Next;

// Draws the conversions menu and turns one key into the next screen. Keys 1 to 9 index a table
// whose rows hold either a unit catalogue, converted here from start to end, or a screen that is
// handed back to the caller. A catalogue goes into the shared current lists first; both picks and
// the conversion entry then read them. Keys that lead nowhere beep and the wait goes on.
struct Category {
  std::string_view line;
  const UnitCatalogue* catalogue;  // a table-driven category
  std::optional<Next> screen;      // otherwise the screen the key opens, if this build has it
};

// In menu order: keys 1 to 9 by their digit, then 0.
constexpr std::array<Category, 10> kCategoryTable{{
    {" 1} Distance", &kDistanceCatalogue, std::nullopt},
    {" 2} Area", &kAreaCatalogue, std::nullopt},
    {" 3} Volume", &kVolumeCatalogue, std::nullopt},
    {" 4} Weight", &kWeightCatalogue, std::nullopt},
    {" 5} Power", &kPowerCatalogue, std::nullopt},
    {" 6} Pressure", &kPressureCatalogue, std::nullopt},
    {" 7} Temperature", nullptr, Next::TemperatureMenu},
    {" 8} Time", &kTimeCatalogue, std::nullopt},
    {" 9} Currency", nullptr, Next::CurrencyConversion},
    {" 0} Main Menu", nullptr, Next::MainMenu},
}};

// Loading comes first because it overwrites the shared lists that both pickers and the entry read.
// The count bounds the picks: entries above it may still hold names from a longer list loaded
// earlier.
Next ConvertUnits(console::Screen& screen, const UnitCatalogue& catalogue) {
  CurrentLists& lists = SharedCurrentLists();
  const int count = LoadCatalogue(lists, catalogue);
  const int from = FromPick(screen, lists, count);
  const int to = ToPick(screen, lists, count, from);
  screen.ClearScreen();
  // Small whole numbers are exact as floats, so picking one entry twice compares equal and ends in
  // "Same unit."
  return ConversionEntry(screen, lists, static_cast<float>(from), static_cast<float>(to),
                         kUnitWording);
}

}  // namespace

Next ConversionsMenu(console::Screen& screen) {
  screen.ClearScreen();
  boxes::FramedBox(screen, 1, 25, 1, 18);
  screen.SetCursor(2, 27);
  screen.PrintText("Conversions Menu");
  screen.SetCursor(5, 1);
  for (const Category& category : kCategoryTable) screen.PrintText(category.line, true);
  screen.EndLine();
  screen.PrintText("Enter your selection -- >> ");
  for (;;) {
    const console::KeyText key = screen.WaitKey();
    if (key == "0") return Next::MainMenu;
    // Compared as texts: an extended key starts with code 0 and falls below "1".
    if (console::TextInRange(key, "1", "9")) {
      // Key "1" gives row 0 and "9" gives row 8. The last row is there for its printed line, since
      // "0" has already returned.
      const Category& category =
          kCategoryTable[static_cast<std::size_t>(console::CodeOf(key) - '1')];
      if (category.catalogue != nullptr) return ConvertUnits(screen, *category.catalogue);
      if (category.screen) return *category.screen;
    }
    screen.Beep();
  }
}

}  // namespace conversions
