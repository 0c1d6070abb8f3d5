// SPDX-License-Identifier: GPL-2.0-or-later
#include <array>
#include <string>
#include <string_view>

#include "boxes/boxes.hpp"
#include "console/numbers.hpp"
#include "console/screen.hpp"
#include "reference/reference.hpp"

namespace reference {
namespace {

// Shows the copper wire table page by page, from the thickest gauge to the thinnest.
// ShowCopperWireTable walks WireGaugeTable with one index that runs on across the pages, while
// kPageRows says how many records each page takes. Four of the numbers in a row come straight from
// the record and the fifth, the current, is worked out from the area as the row is printed. Each
// page ends in a titled pause, and no key is tested for leaving early.
struct WireGauge {
  std::string_view gauge;  // 0000 to 0 are labels, not numbers
  float diameter;          // inches
  float area;              // circular mils
  float length;            // feet per pound
  float resistance;        // ohms per 1000 feet
};

// From the thickest wire to the thinnest, one record a row.
// clang-format off
constexpr WireGauge WireGaugeTable[] = {
    {"0000", .4601f,  211750, 1.561f, .04900f},
    {"000",  .4097f,  167921, 1.968f, .06179f},
    {"00",   .3648f,  133163, 2.482f, .07791f},
    {"0",    .3249f,  105600, 3.130f, .09825f},
    {"1",    .2893f,  83742,  3.947f,  .1239f},
    {"2",    .2576f,  66409,  4.977f,  .1562f},
    {"3",    .2294f,  52663,  6.276f,  .1970f},
    {"4",    .2043f,  41762,  7.915f,  .2484f},
    {"5",    .1819f,  33118,  9.980f,  .3133f},
    {"6",    .1620f,  26263,  12.59f,  .3951f},
    {"7",    .1443f,  20827,  15.87f,  .4982f},
    {"8",    .1285f,  16516,  20.01f,  .6282f},
    {"9",    .1144f,  13097,  25.24f,  .7922f},
    {"10",   .1019f,  10386,  31.82f,  .9989f},
    {"11",   .0907f,  8237,   40.1f,    1.26f},
    {"12",   .0808f,  6532,   50.6f,    1.59f},
    {"13",   .0720f,  5180,   63.8f,    2.00f},
    {"14",   .0641f,  4108,   80.5f,    2.53f},
    {"15",   .0571f,  3257,   101,      3.19f},
    {"16",   .0508f,  2583,   128,      4.02f},
    {"17",   .0453f,  2048,   161,      5.06f},
    {"18",   .0403f,  1624,   203,      6.39f},
    {"19",   .0359f,  1288,   257,      8.05f},
    {"20",   .0320f,  1022,   324,      10.2f},
    {"21",   .0285f,  810,    408,      12.8f},
    {"22",   .0253f,  642,    514,      16.1f},
    {"23",   .0226f,  509,    649,      20.4f},
    {"24",   .0201f,  404,    818,      25.7f},
    {"25",   .0179f,  320,    1032,     32.4f},
    {"26",   .0159f,  254,    1301,     40.8f},
    {"27",   .0142f,  201,    1641,     51.5f},
    {"28",   .0126f,  160,    2069,     64.9f},
    {"29",   .0113f,  127,    2609,     81.9f},
    {"30",   .0100f,  100,    3290,    103.3f},
    {"31",   .00892f, 79.7f,  4148,       130},
    {"32",   .00795f, 63.2f,  5231,       164},
    {"33",   .00708f, 50.1f,  6596,       207},
    {"34",   .00630f, 39.7f,  8318,       261},
    {"35",   .00561f, 31.5f,  10489,      329},
    {"36",   .00500f, 25.0f,  13227,      415},
    {"37",   .00445f, 19.8f,  16679,      524},
    {"38",   .00396f, 15.7f,  21033,      660},
    {"39",   .00353f, 12.5f,  26523,      833},
    {"40",   .00314f, 9.88f,  33446,     1050},
    {"41",   .00280f, 7.84f,  42176,     1324},
    {"42",   .00249f, 6.21f,  53184,     1669},
    {"43",   .00222f, 4.93f,  67066,     2105},
    {"44",   .00198f, 3.91f,  84571,     2655},
    {"45",   .00176f, 3.10f,  106645,    3348},
    {"46",   .00157f, 2.46f,  134481,    4221},
};
// clang-format on

constexpr std::string_view kHeader =
    "           Diameter       Area        Length       Ohms Per     Max Current         AWG     "
    "(In.)        (Mils)      (Ft./Lb.)     1000 ft.       (Amps)           "
    "========================================================================";

// The sum must equal the number of records: 15 + 15 + 15 + 5 = 50. A larger sum would read past
// the end of the table, and a smaller one would leave the thinnest wires out. Fifteen rows is also
// the most that fits between the header and the pause on row 19.
constexpr std::array<int, 4> kPageRows = {15, 15, 15, 5};

}  // namespace

shell::Next ShowCopperWireTable(console::Screen& screen) {
  // Static, so it is built on the first call and kept for later ones. Its five fields match, in
  // order, the five values given for each row.
  static const console::OutputTemplate kRowTemplate(
      ".#####    ######.##   ######.###     ####.#####    ###.####");
  screen.ClearScreen();
  screen.PrintText(kHeader, true);
  std::size_t next_record = 0;
  for (std::size_t page = 0; page < kPageRows.size(); ++page) {
    for (int row = 1; row <= kPageRows[page]; ++row) {
      // The index is not reset between pages: the second page starts at record 15, gauge 12, and
      // the last at record 45, gauge 42.
      const WireGauge& wire = WireGaugeTable[next_record++];
      screen.PrintText(std::string("    ").append(wire.gauge));
      // The header takes rows 1 to 3, so row 1 of a page lands on screen row 4 and row 15 on 18.
      // The fixed column 13 lines the numbers up whatever the length of the gauge label.
      screen.SetCursor(row + 3, 13);
      // Allows one ampere for every 700 circular mils: gauge 0000 gives 211750 / 700 = 302.5 and
      // gauge 10 about 14.84.
      const float current = wire.area / 700.0f;
      console::PrintWithTemplate(screen, kRowTemplate,
                                 {wire.diameter, wire.area, wire.length, wire.resistance, current},
                                 true);
    }
    boxes::TitledPause(screen, 19, 25, 20, " Copper Wire Table", 26);
    // After the last page nothing is cleared or drawn again, since no records are left to go under
    // a new header.
    if (page + 1 < kPageRows.size()) {
      screen.ClearScreen();
      screen.PrintText(kHeader, true);
    }
  }
  return shell::Next::MainMenu;
}

}  // namespace reference
