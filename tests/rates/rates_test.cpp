// SPDX-License-Identifier: GPL-2.0-or-later
// The feeds read into values per US dollar, their refusals, and what an update changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "currency_file/currency_codes.hpp"
#include "currency_file/currency_file.hpp"
#include "rates/feed.hpp"
#include "rates/refusal.hpp"
#include "rates/treasury_countries.hpp"
#include "rates/update.hpp"

namespace {

// Checks rates from raw bytes to the records they change. The parsing tests hand Treasury JSON or
// ECB XML to ReadFeed and look at the resulting map of currency codes to a text and a value per
// dollar, or at the wording of the Refusal thrown. The update tests skip parsing: FeedOf builds
// the map, PlanUpdate compares it with the shipped table, and ApplyPlan carries the plan out. A
// plan remembers the old text of each change, so it has to be made before the table it is applied
// to moves on. Tests share no changing state, as fixtures and CURRENCY.DAT are read again from the
// source tree.
const std::filesystem::path kTop = DORVANTIX_SOURCE_DIR;

// Binary mode hands the parser the file's bytes without line-end translation. The stream is not
// checked, so a file that cannot be opened comes back as an empty string.
std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Fixture(const char* name) {
  return Bytes(kTop / "tests/rates/fixtures" / name);
}

// A missing code becomes the text "(none)", so absence can be compared like a rate and the end
// iterator is never dereferenced.
std::string TextOf(const rates::Feed& feed, const char* code) {
  const auto found = feed.per_dollar.find(code);
  return found == feed.per_dollar.end() ? "(none)" : found->second.text;
}

// Catches Refusal alone, so an exception of another type still fails the test. "(read)" contains
// none of the expected fragments, which makes a wrongly accepted feed fail as well.
std::string RefusalOf(std::string_view bytes) {
  try {
    rates::ReadFeed(bytes);
  } catch (const rates::Refusal& refusal) {
    return refusal.what();
  }
  return "(read)";
}

TEST(TreasuryFeed, TakesTheNewestQuarterAndEachCurrencysLastAmendment) {
  const rates::Feed feed = rates::ReadFeed(Fixture("treasury.json"));
  EXPECT_EQ(feed.date, "2026-09-30");
  EXPECT_EQ(TextOf(feed, "CAD"), "1.3875");  // not the older quarter's 1.366
  EXPECT_EQ(TextOf(feed, "IQD"), "1520");    // the amendment of 2026-10-15, its ".0" dropped
  EXPECT_EQ(TextOf(feed, "CUP"), "24");      // Cuba's peso, not its other currency
  EXPECT_EQ(TextOf(feed, "EUR"), "0.857");
  EXPECT_EQ(TextOf(feed, "XOF"), "575.5");
  EXPECT_EQ(TextOf(feed, "USD"), "1");
  EXPECT_EQ(TextOf(feed, "CHF"), "(none)");  // only in the older quarter
  // TextOf answers for the codes it is asked about; the size also catches an entry that nobody
  // expected.
  EXPECT_EQ(feed.per_dollar.size(), 8u);     // Ecuador's dollar is the dollar itself
}

// Both published rates are per euro, so a currency's rate is divided by the dollar's, and the euro
// itself counts as 1.
TEST(EcbFeed, TurnsRatesPerEuroIntoRatesPerDollar) {
  const rates::Feed feed = rates::ReadFeed(Fixture("eurofxref-daily.xml"));
  EXPECT_EQ(feed.date, "2026-12-18");
  EXPECT_EQ(TextOf(feed, "USD"), "1");
  EXPECT_EQ(TextOf(feed, "EUR"), "0.862069");  // 1 / 1.16
  EXPECT_EQ(TextOf(feed, "JPY"), "157.328");   // 182.50 / 1.16
  EXPECT_EQ(TextOf(feed, "GBP"), "0.752155");
  EXPECT_EQ(TextOf(feed, "SEK"), "9.47198");
}

TEST(Feeds, BrokenOrImplausibleFeedsAreRefused) {
  // Left open after a valid date and dollar rate, so a case adds one bad currency and the closing
  // tags, and the refusal can come from that addition alone.
  const std::string ecb_head =
      "<?xml version='1.0'?><Envelope><Cube><Cube time='2026-12-18'>"
      "<Cube currency='USD' rate='1.16'/>";
  // Stops after the currency's comma; a case supplies the exchange_rate and closes the record,
  // list and object.
  const std::string treasury_row =
      R"({"data":[{"record_date":"2026-09-30","country":"Japan","currency":"Yen",)";
  // The refusal is a fragment of the message, not the whole. Among the cases, the text "null"
  // counts as no rate, while "157 yen" is refused as a malformed one. The rates 1e300 and 1e-300
  // are each finite, but their quotient of 1e600 overflows a double. The escape byte in a currency
  // code must come out as "?" in the message.
  const struct {
    std::string bytes;
    std::string refusal;
  } cases[] = {
      {"", "the feed is empty"},
      {"  \r\n", "the feed is empty"},
      {"Country,Rate\nJapan,157", "neither the Treasury's JSON nor the ECB's XML"},
      {Fixture("treasury.json").substr(0, 900), "not complete JSON"},
      {R"({"meta":{}})", "has no data list"},
      {R"({"data":[]})", "holds no rates"},
      {R"({"data":[7]})", "row 1 is not a record"},
      {R"({"data":[{"country":"Japan"}]})", "row 1 has no record_date"},
      {R"({"data":[{"record_date":"last week"}]})", "has the record date \"last week\""},
      {treasury_row + R"("exchange_rate":"0.0"}]})", "rate for JPY, 0.0, is not above 0"},
      {treasury_row + R"("exchange_rate":"-157"}]})", "rate for JPY, -157, is not above 0"},
      {treasury_row + R"("exchange_rate":-157}]})", "is not above 0"},
      {treasury_row + R"("exchange_rate":"inf"}]})", "rate for JPY, inf, is not a finite"},
      {treasury_row + R"("exchange_rate":"nan"}]})", "is not a finite number"},
      {treasury_row + R"("exchange_rate":"157 yen"}]})", "\"157 yen\", is not a number"},
      {treasury_row + R"("exchange_rate":"null"}]})", "no rate for any currency"},
      {Fixture("eurofxref-daily.xml").substr(0, 400), "not complete XML"},
      {"<a><b></a>", "not complete XML"},
      {"<Envelope><Cube><Cube currency='USD' rate='1.1'/></Cube></Envelope>", "no dated rates"},
      {"<Cube><Cube time='2026-12-18'><Cube currency='JPY' rate='182.5'/></Cube></Cube>",
       "no rate for the US dollar"},
      {"<Cube><Cube time='2026-12-18'/></Cube>", "holds no rates"},
      {ecb_head + "<Cube currency='JPY' rate='0'/></Cube></Cube></Envelope>",
       "rate for JPY, 0, is not above 0"},
      {ecb_head + "<Cube currency='JPY' rate=''/></Cube></Cube></Envelope>",
       "rate for JPY, \"\", is not a number"},
      {"<Cube><Cube time='2026-12-18'><Cube currency='USD' rate='1e-300'/>"
       "<Cube currency='JPY' rate='1e300'/></Cube></Cube>",
       "no finite value per dollar"},
      {ecb_head + "<Cube currency='jp\x1b[2J' rate='1'/></Cube></Cube></Envelope>",
       "the currency \"jp?[2J\""},
  };
  for (const auto& c : cases) {
    EXPECT_NE(RefusalOf(c.bytes).find(c.refusal), std::string::npos)
        << c.bytes << "\n  gives: " << RefusalOf(c.bytes);
  }
}

// A published plain decimal keeps its digits, less the zeros that say nothing: a fraction's
// trailing zeros and leading zeros, never a whole number's own.
TEST(TreasuryFeed, PublishedRatesKeepTheirDigits) {
  // "1020.50" loses its last zero but keeps the one inside, and "1000" keeps all of its own. "1e3"
  // is not a plain decimal, so it is written out from its value.
  const struct {
    const char* published;
    const char* text;
  } cases[] = {
      {"1000", "1000"},  {"1000.0", "1000"}, {"1520.00", "1520"},  {"1020.50", "1020.5"},
      {"0.750", "0.75"}, {"007.5", "7.5"},   {"0.0012", "0.0012"}, {"10", "10"},
      {"913.0", "913"},  {"1e3", "1000"},
  };
  for (const auto& c : cases) {
    const std::string bytes =
        R"({"data":[{"record_date":"2026-09-30","country":"Japan","currency":"Yen",)"
        R"("country_currency_desc":"Japan-Yen","effective_date":"2026-09-30","exchange_rate":")" +
        std::string(c.published) + R"("}]})";
    EXPECT_EQ(TextOf(rates::ReadFeed(bytes), "JPY"), c.text) << c.published;
  }
}

TEST(ValueText, SixSignificantDigitsAsAPlainDecimal) {
  EXPECT_EQ(rates::ValueText(157.32758620689654), "157.328");
  EXPECT_EQ(rates::ValueText(0.8620689655172414), "0.862069");
  EXPECT_EQ(rates::ValueText(1779500), "1779500");
  // Six digits are kept and the rest filled with a zero: 1234567.89 rounds to 1.23457 million,
  // written without an exponent.
  EXPECT_EQ(rates::ValueText(1234567.89), "1234570");
  // Rounding carries into a new leading digit, 10.0000, and the zeros after the point then go.
  EXPECT_EQ(rates::ValueText(9.9999996), "10");
  EXPECT_EQ(rates::ValueText(0.000123456789), "0.000123457");
  EXPECT_EQ(rates::ValueText(2.5), "2.5");
}

TEST(CurrencyCodes, EveryShippedRecordHasItsCodeAndTheTreasuryNamesKnownCodes) {
  const currency_file::CurrencyTable table =
      currency_file::LoadCurrencyTable(kTop / "CURRENCY.DAT");
  const auto codes = currency_file::CurrencyCodeTable();
  // Fatal on a mismatch, because the loop below indexes the codes by record number.
  ASSERT_EQ(codes.size(), static_cast<std::size_t>(currency_file::kCurrencyCount));
  std::set<std::string_view> known;
  for (int number = 1; number <= currency_file::kCurrencyCount; ++number) {
    // Records count from 1 and the codes from 0, so both tables must keep the same order.
    const currency_file::CurrencyCode& entry = codes[static_cast<std::size_t>(number - 1)];
    EXPECT_EQ(table.Record(number).name,
              std::string(entry.currency) + "_" + std::string(entry.country));
    EXPECT_EQ(currency_file::CodeOfName(table.Record(number).name), entry.code);
    // Records that share a code, as the euro's do, collapse into one entry.
    known.insert(entry.code);
  }
  // The whole name must match: a cut-off name or a space in place of the underscore gives an empty
  // code.
  EXPECT_EQ(currency_file::CodeOfName("Dollar_Canad"), "");
  EXPECT_EQ(currency_file::CodeOfName("Dollar Canada"), "");
  for (const rates::TreasuryCountry& country : rates::TreasuryCountryTable()) {
    EXPECT_TRUE(known.contains(country.code)) << country.country;
  }
  EXPECT_EQ(rates::CodeOfTreasuryRow("EURO ZONE", "euro"), "EUR");
  // The country alone does not decide. Cuba's other currency gets no code, which keeps its rate
  // from standing in for the peso's.
  EXPECT_EQ(rates::CodeOfTreasuryRow("Cuba", "Chavito"), "");
}

// A table of the shipped names with the given values in place of record n's.
currency_file::CurrencyTable ShippedTable() {
  return currency_file::LoadCurrencyTable(kTop / "CURRENCY.DAT");
}

// The text is rounded by ValueText while the value stays as given. A code listed twice keeps its
// last value.
rates::Feed FeedOf(std::initializer_list<std::pair<const char*, double>> values) {
  rates::Feed feed{"a test", "2026-12-18", {}};
  for (const auto& [code, value] : values) {
    feed.per_dollar[code] = {rates::ValueText(value), value};
  }
  return feed;
}

TEST(UpdatePlan, ChangesTheRecordsWithARateAndNamesTheRest) {
  currency_file::CurrencyTable table = ShippedTable();
  const rates::Plan plan =
      rates::PlanUpdate(table, FeedOf({{"CAD", 1.5}, {"EUR", 0.881}, {"USD", 1}}), false);
  // Canada changes; the twelve euro records and the dollar's hold the feed's value already.
  ASSERT_EQ(plan.changes.size(), 1u);
  EXPECT_EQ(plan.changes[0].number, 28);
  EXPECT_EQ(plan.changes[0].old_text, "1.418");
  EXPECT_EQ(plan.changes[0].new_text, "1.5");
  // Twelve euro records and the dollar's own make 13; with Canada's change, 14 of the 162 records
  // have a rate and 148 are kept.
  EXPECT_EQ(plan.same, 13);
  EXPECT_EQ(plan.kept.size(), 162u - 14u);
  EXPECT_EQ(plan.kept.front(), "Afghani_Afghanistan");

  // Under the lock the file's records as they stand: a value saved meanwhile stays.
  currency_file::CurrencyTable current = table;
  // Stands for a save made between planning and applying: the plan expects 1.418 here.
  current.Record(28).value = "1.3";
  // The returned names are the changes left out because the record no longer holds the plan's old
  // text.
  EXPECT_EQ(rates::ApplyPlan(plan, current), std::vector<std::string>{"Dollar_Canada"});
  EXPECT_EQ(current.Record(28).value, "1.3");
  // This table still holds 1.418, so the same plan goes through and nothing is reported.
  EXPECT_TRUE(rates::ApplyPlan(plan, table).empty());
  EXPECT_EQ(table.Record(28).value, "1.5");
}

TEST(UpdatePlan, ARateOutOfProportionIsRefusedUnlessForced) {
  const currency_file::CurrencyTable table = ShippedTable();  // the yen at 157.09
  // One value just beyond each end of the tenfold bound: 157.09 times 10 is 1570.9, and divided by
  // 10 it is 15.709.
  for (const double yen : {1571.0, 15.7}) {
    try {
      rates::PlanUpdate(table, FeedOf({{"JPY", yen}}), false);
      // Reached when no Refusal was thrown; without it the test would pass silently.
      ADD_FAILURE() << yen << " was taken";
    } catch (const rates::Refusal& refusal) {
      EXPECT_NE(std::string(refusal.what()).find("Yen_Japan (JPY)"), std::string::npos);
      EXPECT_NE(std::string(refusal.what()).find("10 times"), std::string::npos);
      EXPECT_NE(std::string(refusal.what()).find("--force"), std::string::npos);
    }
    // Forcing lifts the proportion check, and the same rate becomes an ordinary change.
    EXPECT_EQ(rates::PlanUpdate(table, FeedOf({{"JPY", yen}}), true).changes.size(), 1u);
  }
  // A value longer than a record can hold is refused, forced or not.
  EXPECT_THROW(rates::PlanUpdate(table, FeedOf({{"JPY", 1e300}}), true), rates::Refusal);
  // Within the bound either way.
  EXPECT_EQ(rates::PlanUpdate(table, FeedOf({{"JPY", 1570}}), false).changes.size(), 1u);
  // 15.8 lies just above 15.709, as 1570 lies just below 1570.9, so neither needs forcing.
  EXPECT_EQ(rates::PlanUpdate(table, FeedOf({{"JPY", 15.8}}), false).changes.size(), 1u);
  // A value of the file's that is no number above 0 is replaced without a measure.
  currency_file::CurrencyTable broken = table;
  // Zero gives no ratio to measure against, so 157 is taken here without forcing.
  broken.Record(74).value = "0";
  EXPECT_EQ(rates::PlanUpdate(broken, FeedOf({{"JPY", 157}}), false).changes.size(), 1u);
}

}  // namespace
