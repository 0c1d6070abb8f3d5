// SPDX-License-Identifier: GPL-2.0-or-later
#include "conversions/unit_catalogues.hpp"

#include <array>

namespace conversions {
namespace {

// Holds the unit tables, one for each category, and copies a chosen one into the current lists. A
// factor tells how many of a unit make one reference unit, so dividing by one factor and
// multiplying by another converts between two units: 12 inches are 12 / 39.3696 x 3.2808 = 1 foot.
// The factors stay texts here. A row's place is both its place on the screen and its entry number,
// so a row put in the middle renumbers all that follow. The catalogues wrap the tables without
// copying them, and their count comes from the table's size.
constexpr std::array<UnitEntry, 36> kDistanceUnits{{
    {"Inches", "39.3696"},
    {"Feet", "3.2808"},
    {"Yards", "1.0936"},
    {"Rods", ".1988364"},
    {"Furlongs", "4.970909E-03"},
    {"Statute miles", "6.213638E-04"},
    {"Fathoms", ".5468"},
    {"Nautical miles", "5.399568E-04"},
    {"Leagues", "1.799856E-04"},
    {"Links", "4.970959"},
    {"Chains", "4.970959E-02"},
    {"Millimeters", "1000"},
    {"Centimeters", "100"},
    {"Decimeters", "10"},
    {"Meters", "1"},
    {"Decameters", ".1"},
    {"Hectometers", ".01"},
    {"Kilometers", ".001"},
    {"Angstroms", "1E+10"},
    {"Fermis", "1E+15"},
    {"Light seconds", "3.335286E-09"},
    {"Light years", "1.056741176293466D-16"},
    {"Picas", "237.1034"},
    {"Points", "2845.241"},
    {"Degrees", "8.999144E-06"},
    {"Hands", "9.842399"},
    {"Nanometers", "1E+09"},
    {"Micrometers", "1E+06"},
    {"Cable's length", "4.556667E-03"},
    {"Palms", "13.1232"},
    {"Spans", "4.374453"},
    {"Cubits", "2.1872"},
    {"Bible cubits", "1.805945"},
    {"Military paces", "1.31232"},
    {"Nails", "17.4976"},
    {"Quarters", "4.3744"},
}};

// The reference unit is the square meter. Square inches over square feet, 1550.003 / 10.76392,
// gives about 144. Sections and Square miles carry the same factor, so a change to one belongs in
// the other too.
constexpr std::array<UnitEntry, 19> kAreaUnits{{
    {"Square inches", "1550.003"},   {"Square feet", "10.76392"},
    {"Square yards", "1.196"},       {"Square rods", "3.953719E-02"},
    {"Acres", "2.471074E-04"},       {"Square miles", "3.861054E-07"},
    {"Sq. millimeters", "1000000"},  {"Sq. centimeters", "10000"},
    {"Sq. decimeters", "100"},       {"Sq. meters", "1"},
    {"Sq. decameters", ".01"},       {"Sq. hectometers", ".0001"},
    {"Sq. kilometers", ".000001"},   {"Circular mils", "1.973E+09"},
    {"Square mils", "1.549594E+09"}, {"Sections", "3.861054E-07"},
    {"Townships", "1.072506E-08"},   {"Are (a)", "1.000008E-02"},
    {"Roods", "9.884298E-04"},
}};

// Codes 172 (0xAC) and 171 (0xAB) are the fractions one quarter and one half of code page 437.
constexpr std::array<UnitEntry, 34> kVolumeUnits{{
    {"Cubic inches", "61.02398"},
    {"Cubic feet", ".0353148"},
    {"Cubic yards", "1.307956E-03"},
    {"Cord feet", "2.207175E-03"},
    {"Cords", "2.758969E-04"},
    {"Teaspoons", "202.8841"},
    {"Tablespoons", "67.62805"},
    {"Gills", "8.4536"},
    {"\xAC cups", "16.9072"},
    {"1/3 cups", "12.6804"},
    {"\xAB cups", "8.4536"},
    {"Cups", "4.2268"},
    {"Pints", "2.1134"},
    {"Quarts", "1.0567"},
    {"Gallons", ".26417"},
    {"Pecks", ".1135104"},
    {"Bushels", "2.837759E-02"},
    {"Barrels", "8.38635E-03"},
    {"Hogsheads", "4.193175E-03"},
    {"Cu. millimeters", "1000000"},
    {"Cu. centimeters", "1000"},
    {"Cu. decimeters", "1"},
    {"Cu. meters", ".001"},
    {"Milliliters", "1000"},
    {"Centiliters", "100"},
    {"Deciliters", "10"},
    {"Liters", "1"},
    {"Decaliters", ".1"},
    {"Hectoliters", ".01"},
    {"Kiloliters", ".001"},
    {"Fluid ounces", "33.814"},
    {"Fluid drams", "270.512"},
    {"Minims", "16230.72"},
    {"Chaldrons", "7.882665E-04"},
}};

// The reference unit is the gram. The bracketed system is part of the name because the same word
// can stand for different weights: an ounce is .03215 in the troy and apothecary rows but
// 3.527396E-02 in the avoirdupois row. The short hundred-weight's name, at 29 characters, is
// longer than the 22 that fit before the tab in ToPick's heading.
constexpr std::array<UnitEntry, 27> kWeightUnits{{
    {"Grains (troy)", "15.432"},
    {"Pennyweight (troy)", ".643"},
    {"Ounces (troy)", ".03215"},
    {"Pounds (troy)", "2.679167E-03"},
    {"Grains (avoir)", "15.43236"},
    {"Drams (avoir)", ".5643834"},
    {"Ounces (avoir)", "3.527396E-02"},
    {"Pounds (avoir)", "2.204623E-03"},
    {"Short hundred-weights (avoir)", "2.204623E-05"},
    {"Short tons (avoir)", "1.102311E-06"},
    {"Grains (apoth)", "15.432"},
    {"Scruple (apoth)", ".7716"},
    {"Drams (apoth)", ".2572"},
    {"Ounces (apoth)", ".03215"},
    {"Pounds (apoth)", "2.679167E-03"},
    {"Milligrams", "1000"},
    {"Centigrams", "100"},
    {"Decigrams", "10"},
    {"Grams", "1"},
    {"Decagrams", ".1"},
    {"Hectograms", ".01"},
    {"Kilograms", ".001"},
    {"Quintals", ".00001"},
    {"Tons", ".000001"},
    {"Carats", "5"},
    {"Micrograms", "1000000"},
    {"Assay tons (AT)", "3.428532E-02"},
}};

constexpr std::array<UnitEntry, 9> kPowerUnits{{
    {"BTUs/minute", "5.689E-02"},
    {"Ergs/second", "1E+07"},
    {"Foot-pounds/minute", "44.26"},
    {"Foot-pounds/second", ".7375621"},
    {"Horsepower", "1.341E-03"},
    {"Horsepower (metric)", "1.36E-03"},
    {"Kilogram-calories/minute", "1.433E-02"},
    {"Kilowatts", ".001"},
    {"Watts", "1"},
}};

// The reference unit is the pascal, so a factor is the inverse of the unit's size: a bar of 100000
// pascals has 1E-05.
constexpr std::array<UnitEntry, 7> kPressureUnits{{
    {"Atmospheres", "9.869E-06"},
    {"Bars", "1E-05"},
    {"Inches of mercury", "2.952998E-04"},
    {"Pascals", "1"},
    {"Piezes", ".001"},
    {"Pounds/sq. inch", "1.450377E-04"},
    {"Torrs", "7.5E-03"},
}};

// The reference unit is the day. The month factor is 1 / 28 and the year factor 1 / 365, so a year
// converts to about 13.04 months and a century to 36500 days.
constexpr std::array<UnitEntry, 9> kTimeUnits{{
    {"Seconds", "86400"},
    {"Minutes", "1440"},
    {"Hours", "24"},
    {"Days", "1"},
    {"Weeks", ".1428572"},
    {"Months", "3.571429E-02"},
    {"Years", "2.739726E-03"},
    {"Centuries", "2.739726E-05"},
    {"Millennium", "2.739726E-06"},
}};

}  // namespace

// The extern declarations in the header give these const objects external linkage; without them
// each would be private to this file and the menu table could not take its address.
const UnitCatalogue kDistanceCatalogue{"Distance", kDistanceUnits};
const UnitCatalogue kAreaCatalogue{"Area", kAreaUnits};
const UnitCatalogue kVolumeCatalogue{"Volume", kVolumeUnits};
const UnitCatalogue kWeightCatalogue{"Weight", kWeightUnits};
const UnitCatalogue kPowerCatalogue{"Power", kPowerUnits};
const UnitCatalogue kPressureCatalogue{"Pressure", kPressureUnits};
const UnitCatalogue kTimeCatalogue{"Time", kTimeUnits};

int LoadCatalogue(CurrentLists& lists, const UnitCatalogue& catalogue) {
  int entry = 0;
  // The number is raised before use, so the first unit becomes entry 1. Entries past the last unit
  // are not cleared: loading the 9 time units after the 36 distances leaves entries 10 to 36 as
  // they were.
  for (const UnitEntry& unit : catalogue.entries) lists.Set(++entry, unit.name, unit.factor);
  return catalogue.Count();
}

}  // namespace conversions
