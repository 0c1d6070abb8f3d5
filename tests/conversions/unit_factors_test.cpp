// SPDX-License-Identifier: GPL-2.0-or-later
// Every factor of the unit catalogues held against GNU units (Debian's `units`), an independent
// reference run at test time, and a few results through the conversion screen for units whose
// factors were once plainly wrong.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/numbers.hpp"
#include "conversions/conversion_entry.hpp"
#include "conversions/current_lists.hpp"
#include "conversions/unit_catalogues.hpp"
#include "support/fakes.hpp"

extern char** environ;

namespace {

using conversions::UnitCatalogue;

// The value `units -t` prints for "how many WANT make one HAVE", or nothing when it fails.
std::optional<double> AskUnits(const std::string& have, const std::string& want) {
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  std::vector<std::string> args = {"units", "-t", "-d", "12", "--", have, want};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "units", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(out[0]);
  if (spawned != 0) return std::nullopt;
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || (*end != '\n' && *end != '\0')) return std::nullopt;
  return value;
}

bool UnitsIsThere() {
  return AskUnits("m", "cm").has_value();
}

struct Definition {
  const char* name;        // as the catalogue spells it (code page 437)
  const char* expression;  // the unit's definition, in GNU units' terms
};

struct CatalogueDefinitions {
  const UnitCatalogue* catalogue;
  const char* reference;  // the unit whose factor is 1
  std::vector<Definition> units;
};

// US customary where a US and an imperial unit share a name.
std::vector<CatalogueDefinitions> Definitions() {
  using namespace conversions;  // NOLINT(google-build-using-namespace)
  return {
      {&kDistanceCatalogue,
       "m",
       {{"Inches", "inch"},
        {"Feet", "foot"},
        {"Yards", "yard"},
        {"Rods", "rod"},
        {"Furlongs", "furlong"},
        {"Statute miles", "mile"},
        {"Fathoms", "fathom"},
        {"Nautical miles", "nauticalmile"},  // 1852 m
        {"Leagues", "3 nauticalmile"},       // the marine league
        {"Links", "link"},
        {"Chains", "chain"},
        {"Millimeters", "mm"},
        {"Centimeters", "cm"},
        {"Decimeters", "dm"},
        {"Meters", "m"},
        {"Decameters", "dam"},
        {"Hectometers", "hm"},
        {"Kilometers", "km"},
        {"Angstroms", "angstrom"},
        {"Fermis", "fermi"},
        {"Light seconds", "c s"},
        {"Light years", "lightyear"},
        {"Picas", "12 printerspoint"},
        {"Points", "printerspoint"},
        {"Degrees", "60 nauticalmile"},  // a degree of latitude, 60 minutes of arc
        {"Hands", "4 inch"},
        {"Nanometers", "nm"},
        {"Micrometers", "micrometer"},
        {"Cable's length", "120 fathom"},
        {"Palms", "3 inch"},
        {"Spans", "9 inch"},
        {"Cubits", "18 inch"},
        {"Bible cubits", "21.8 inch"},
        {"Military paces", "30 inch"},
        {"Nails", "2.25 inch"},
        {"Quarters", "1|4 yard"}}},
      {&kAreaCatalogue,
       "m^2",
       {{"Square inches", "inch^2"},
        {"Square feet", "foot^2"},
        {"Square yards", "yard^2"},
        {"Square rods", "rod^2"},
        {"Acres", "acre"},
        {"Square miles", "mile^2"},
        {"Sq. millimeters", "mm^2"},
        {"Sq. centimeters", "cm^2"},
        {"Sq. decimeters", "dm^2"},
        {"Sq. meters", "m^2"},
        {"Sq. decameters", "dam^2"},
        {"Sq. hectometers", "hm^2"},
        {"Sq. kilometers", "km^2"},
        {"Circular mils", "circularmil"},
        {"Square mils", "mil^2"},
        {"Sections", "section"},
        {"Townships", "36 mile^2"},
        {"Are (a)", "are"},
        {"Roods", "rood"}}},
      {&kVolumeCatalogue,
       "liter",
       {{"Cubic inches", "inch^3"},
        {"Cubic feet", "foot^3"},
        {"Cubic yards", "yard^3"},
        {"Cord feet", "16 foot^3"},
        {"Cords", "cord"},
        {"Teaspoons", "ustsp"},
        {"Tablespoons", "ustbl"},
        {"Gills", "usgill"},
        {"\xAC cups", "1|4 uscup"},
        {"1/3 cups", "1|3 uscup"},
        {"\xAB cups", "1|2 uscup"},
        {"Cups", "uscup"},
        {"Pints", "uspint"},
        {"Quarts", "usquart"},
        {"Gallons", "usgallon"},
        {"Pecks", "uspeck"},
        {"Bushels", "usbushel"},
        {"Barrels", "31.5 usgallon"},
        {"Hogsheads", "63 usgallon"},
        {"Cu. millimeters", "mm^3"},
        {"Cu. centimeters", "cm^3"},
        {"Cu. decimeters", "dm^3"},
        {"Cu. meters", "m^3"},
        {"Milliliters", "ml"},
        {"Centiliters", "cl"},
        {"Deciliters", "dl"},
        {"Liters", "liter"},
        {"Decaliters", "dal"},
        {"Hectoliters", "hl"},
        {"Kiloliters", "kl"},
        {"Fluid ounces", "usfloz"},
        {"Fluid drams", "1|8 usfloz"},
        {"Minims", "minim"},
        {"Chaldrons", "36 usbushel"}}},
      {&kWeightCatalogue,
       "g",
       {{"Grains (troy)", "grain"},
        {"Pennyweight (troy)", "pennyweight"},
        {"Ounces (troy)", "troyounce"},
        {"Pounds (troy)", "troypound"},
        {"Grains (avoir)", "grain"},  // there is one grain, in every system
        {"Drams (avoir)", "1|16 oz"},
        {"Ounces (avoir)", "oz"},
        {"Pounds (avoir)", "lb"},
        {"Short hundred-weights (avoir)", "100 lb"},
        {"Short tons (avoir)", "2000 lb"},
        {"Grains (apoth)", "grain"},
        {"Scruple (apoth)", "scruple"},
        {"Drams (apoth)", "apdram"},
        {"Ounces (apoth)", "apounce"},
        {"Pounds (apoth)", "appound"},
        {"Milligrams", "mg"},
        {"Centigrams", "cg"},
        {"Decigrams", "dg"},
        {"Grams", "g"},
        {"Decagrams", "dag"},
        {"Hectograms", "hectogram"},
        {"Kilograms", "kg"},
        {"Quintals", "100 kg"},
        {"Tons", "tonne"},
        {"Carats", "carat"},
        {"Micrograms", "microgram"},
        {"Assay tons (AT)", "assayton"}}},
      {&kPowerCatalogue,
       "W",
       {{"BTUs/minute", "btu/min"},
        {"Ergs/second", "erg/s"},
        {"Foot-pounds/minute", "ft lbf/min"},
        {"Foot-pounds/second", "ft lbf/s"},
        {"Horsepower", "hp"},
        {"Horsepower (metric)", "75 kg force m/s"},
        {"Kilogram-calories/minute", "kcal/min"},
        {"Kilowatts", "kW"},
        {"Watts", "W"}}},
      {&kPressureCatalogue,
       "Pa",
       {{"Atmospheres", "atm"},
        {"Bars", "bar"},
        {"Inches of mercury", "inHg"},
        {"Pascals", "Pa"},
        {"Piezes", "pieze"},
        {"Pounds/sq. inch", "psi"},
        {"Torrs", "torr"}}},
      {&kTimeCatalogue,
       "day",
       {{"Seconds", "s"},
        {"Minutes", "min"},
        {"Hours", "hr"},
        {"Days", "day"},
        {"Weeks", "week"},
        {"Months", "month"},
        {"Years", "365 day"},  // the common year
        {"Centuries", "100 365 day"},
        {"Millennium", "1000 365 day"}}},
  };
}

// The one factor kept although it is not its unit's definition: the table's month is four
// weeks, a definition it may well intend, so it stays as written.
struct Exception {
  const char* name;
  const char* kept_as;
};
const std::map<std::string, Exception> kExceptions = {{"Months", {"Months", "4 week"}}};

// The tables were rounded to about 1 part in 100,000; 1 in 1,000 still catches a wrong factor.
constexpr double kTolerance = 1e-3;

double RelativeDifference(double a, double b) {
  return std::fabs(a - b) / std::fabs(b);
}

TEST(UnitFactors, EveryFactorIsItsUnitsDefinitionByGnuUnits) {
  ASSERT_TRUE(UnitsIsThere()) << "GNU units is needed: apt-get install units";
  for (const CatalogueDefinitions& group : Definitions()) {
    const UnitCatalogue& catalogue = *group.catalogue;
    SCOPED_TRACE(std::string(catalogue.category));
    ASSERT_EQ(group.units.size(), catalogue.entries.size()) << "a unit without a definition here";
    for (std::size_t i = 0; i < group.units.size(); ++i) {
      const Definition& definition = group.units[i];
      const conversions::UnitEntry& entry = catalogue.entries[i];
      SCOPED_TRACE(definition.name);
      ASSERT_EQ(entry.name, definition.name);
      const double factor = console::TextToNumber(entry.factor);
      const std::optional<double> expected = AskUnits(group.reference, definition.expression);
      ASSERT_TRUE(expected.has_value()) << "units does not know " << definition.expression;
      const auto exception = kExceptions.find(definition.name);
      if (exception == kExceptions.end()) {
        EXPECT_LE(RelativeDifference(factor, *expected), kTolerance)
            << entry.factor << " against " << *expected << " (" << definition.expression << ")";
        continue;
      }
      // Listed as an exception only while it really is one.
      EXPECT_GT(RelativeDifference(factor, *expected), kTolerance);
      const std::optional<double> kept = AskUnits(group.reference, exception->second.kept_as);
      ASSERT_TRUE(kept.has_value());
      EXPECT_LE(RelativeDifference(factor, *kept), 1e-6) << entry.factor;
    }
  }
}

// Results on the screen, against values worked out from the definitions: 1 lb = 0.45359237 kg,
// 1 psi = 6894.757 Pa, 1 atm = 101325 Pa = 29.92126 inHg, 1 US teaspoon = 4.928922 ml,
// 1 nautical mile = 1.852 km, 1 township = 36 square miles.
TEST(UnitFactors, CorrectedUnitsGiveTheirDefinitionsOnTheScreen) {
  struct Case {
    const UnitCatalogue* catalogue;
    int from;
    int to;
    double expected;
  };
  using namespace conversions;  // NOLINT(google-build-using-namespace)
  const std::vector<Case> cases = {
      {&kWeightCatalogue, 8, 22, 0.45359237},    // Pounds (avoir) to Kilograms
      {&kPressureCatalogue, 6, 4, 6894.757293},  // Pounds/sq. inch to Pascals
      {&kPressureCatalogue, 1, 3, 29.921260},    // Atmospheres to Inches of mercury
      {&kVolumeCatalogue, 6, 21, 4.92892159},    // Teaspoons to Cu. centimeters
      {&kDistanceCatalogue, 8, 18, 1.852},       // Nautical miles to Kilometers
      {&kAreaCatalogue, 17, 6, 36},              // Townships to Square miles
  };
  for (const Case& test : cases) {
    CurrentLists lists;
    LoadCatalogue(lists, *test.catalogue);
    SCOPED_TRACE(lists.Name(test.from) + " to " + lists.Name(test.to));
    testing_support::Console c;
    c.keys.Keys("1\r ");
    ConversionEntry(c.screen, lists, static_cast<float>(test.from), static_cast<float>(test.to),
                    kUnitWording);
    // Row 12: the number right-aligned in columns 10 to 31, then two blanks and the To name.
    const std::string row = c.screen.RowText(12);
    std::string number = row.substr(9, 22);
    std::erase(number, ',');
    EXPECT_EQ(row.substr(33, lists.Name(test.to).size()), lists.Name(test.to));
    EXPECT_LE(RelativeDifference(std::strtod(number.c_str(), nullptr), test.expected), kTolerance)
        << row;
  }
}

}  // namespace
