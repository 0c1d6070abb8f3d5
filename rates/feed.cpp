// SPDX-License-Identifier: GPL-2.0-or-later
#include "rates/feed.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <string>
#include <system_error>
#include <utility>

#include "rates/refusal.hpp"
#include "rates/treasury_countries.hpp"

namespace rates {
namespace {

// Turns the bytes of a feed into a Feed of positive rates per US dollar, or throws a Refusal that
// says what is wrong. ReadFeed picks the reader by the first character; the JSON reader takes the
// rows of the newest record date, and the XML reader divides the per-euro rates by the dollar's.
// Rates in both go through NumberOf, which rejects what is not a finite number above 0.
// PublishedRate keeps the digits of a plain decimal, while ValueText writes computed values with
// six significant digits.
constexpr std::string_view kTreasury = "the US Treasury's Reporting Rates of Exchange";
constexpr std::string_view kEcb = "the European Central Bank's euro reference rates";

// Checks the shape alone: ten characters, digits around two hyphens. Dates of this shape sort as
// text in date order, which the search for the newest one relies on.
bool IsDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) return false;
  }
  return true;
}

// What a text from a feed may show in a message: printable ASCII, cut short.
std::string Shown(std::string_view text) {
  std::string shown;
  for (const char c : text.substr(0, 40)) shown += c >= 0x20 && c < 0x7f ? c : '?';
  if (text.size() > 40) shown += "...";
  return shown;
}

double NumberOf(std::string_view text, std::string_view code) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: "1,234.5" stops at the comma and is refused, as are a leading
  // space and a plus sign, which std::from_chars does not take.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    throw Refusal("the feed's rate for " + std::string(code) + ", \"" + Shown(text) +
                  "\", is not a number");
  }
  // std::from_chars also reads "inf" and "nan", so they get past the test above.
  if (!std::isfinite(value)) {
    throw Refusal("the feed's rate for " + std::string(code) + ", " + Shown(text) +
                  ", is not a finite number");
  }
  if (value <= 0) {
    throw Refusal("the feed's rate for " + std::string(code) + ", " + Shown(text) +
                  ", is not above 0");
  }
  return value;
}

// A published rate keeps its digits when it is a plain decimal, less the zeros that say nothing
// ("913.0" is 913); any other form of number is written as a computed one.
Rate PublishedRate(std::string_view text, std::string_view code) {
  const double value = NumberOf(text, code);
  // NumberOf has refused an empty text by now, so front and back have a character to read. A form
  // such as "1e3" or ".5" is not plain and is written by ValueText, as "1000" and "0.5".
  const bool plain = text.size() <= 24 &&
                     std::all_of(text.begin(), text.end(),
                                 [](char c) { return (c >= '0' && c <= '9') || c == '.'; }) &&
                     std::count(text.begin(), text.end(), '.') <= 1 && text.front() != '.' &&
                     text.back() != '.';
  if (!plain) return {ValueText(value), value};
  std::string digits(text);
  // Zeros are cut at the end only behind a point, so "100" stays whole.
  if (digits.find('.') != std::string::npos) {
    digits.erase(digits.find_last_not_of('0') + 1);
    if (digits.back() == '.') digits.pop_back();
  }
  const std::size_t first = std::min(digits.find_first_not_of('0'), digits.size() - 1);
  // One zero is kept before a point: in "00.5" the first other character is at 2, so one character
  // goes and "0.5" remains, while "007" becomes "7".
  digits.erase(0, digits[first] == '.' ? first - 1 : first);
  return {digits, value};
}

// The reference returned points into the parsed document; number is the row's count from 1, for
// the message.
const nlohmann::json& Field(const nlohmann::json& row, const char* name, std::size_t number) {
  const auto found = row.find(name);
  if (found == row.end() ||
      !(found->is_string() || (found->is_number() && std::string_view(name) == "exchange_rate"))) {
    throw Refusal("the Treasury feed is malformed: its row " + std::to_string(number) + " has no " +
                  name);
  }
  return *found;
}

}  // namespace

std::string ValueText(double value) {
  if (!(value > 0) || !std::isfinite(value)) return "0";
  // The six digits and the exponent of the scientific form, then the point put in its place.
  char buffer[64];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 5);
  const std::string_view scientific(buffer, error == std::errc() ? end : buffer);
  const std::size_t e = scientific.find('e');
  if (e == std::string_view::npos) return "0";
  std::string digits;
  for (const char c : scientific.substr(0, e)) {
    if (c != '.') digits += c;
  }
  int exponent = 0;
  const std::string_view exponent_text = scientific.substr(e + 1);
  // std::from_chars takes a minus sign but no plus sign, so "+06" is read from its second
  // character.
  std::from_chars(exponent_text.data() + (exponent_text.front() == '+' ? 1 : 0),
                  exponent_text.data() + exponent_text.size(), exponent);
  // point is how many digits stand before the decimal point. 0.0123456789 gives 1.23457e-02, so
  // point is -1 and one zero follows "0.", making 0.0123457; 1234567 gives point 7 for six digits
  // and is padded to 1234570.
  const int point = exponent + 1;
  std::string text;
  if (point <= 0) {
    text = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (static_cast<std::size_t>(point) >= digits.size()) {
    text = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    text = digits.substr(0, static_cast<std::size_t>(point)) + "." +
           digits.substr(static_cast<std::size_t>(point));
  }
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

Feed ReadFeed(std::string_view bytes) {
  // A UTF-8 byte order mark would otherwise be taken for the first character.
  if (bytes.starts_with("\xef\xbb\xbf")) bytes.remove_prefix(3);
  const std::size_t first = bytes.find_first_not_of(" \t\r\n");
  if (first != std::string_view::npos && bytes[first] == '{') return ReadTreasuryFeed(bytes);
  if (first != std::string_view::npos && bytes[first] == '<') return ReadEcbFeed(bytes);
  if (first == std::string_view::npos) throw Refusal("the feed is empty");
  throw Refusal("the feed is neither the Treasury's JSON nor the ECB's XML");
}

Feed ReadTreasuryFeed(std::string_view json) {
  // With exceptions off, broken JSON comes back as a discarded value, which becomes a Refusal.
  const nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
  if (document.is_discarded()) {
    throw Refusal("the Treasury feed is not complete JSON (cut short or malformed)");
  }
  const auto data = document.is_object() ? document.find("data") : document.end();
  if (!document.is_object() || data == document.end() || !data->is_array()) {
    throw Refusal("the Treasury feed is malformed: it has no data list");
  }
  if (data->empty()) throw Refusal("the Treasury feed holds no rates");
  // The newest quarter's rows; of a currency's rows in it, the one that took effect last (an
  // amendment within the quarter) holds.
  std::string newest;
  std::size_t number = 0;
  // This pass goes through the whole list before a rate is read, so the newest date is found
  // whatever the order of the rows.
  for (const nlohmann::json& row : *data) {
    ++number;
    if (!row.is_object()) {
      throw Refusal("the Treasury feed is malformed: its row " + std::to_string(number) +
                    " is not a record");
    }
    const std::string date = Field(row, "record_date", number).get<std::string>();
    if (!IsDate(date)) {
      throw Refusal("the Treasury feed is malformed: its row " + std::to_string(number) +
                    " has the record date \"" + Shown(date) + "\"");
    }
    newest = std::max(newest, date);
  }
  Feed feed{std::string(kTreasury), newest, {}};
  std::map<std::string, std::string, std::less<>> effective;
  number = 0;
  for (const nlohmann::json& row : *data) {
    ++number;
    if (Field(row, "record_date", number).get<std::string>() != newest) continue;
    const std::string country = Field(row, "country", number).get<std::string>();
    const std::string currency = Field(row, "currency", number).get<std::string>();
    const nlohmann::json& rate = Field(row, "exchange_rate", number);
    const auto effective_field = row.find("effective_date");
    const std::string effective_date = effective_field != row.end() && effective_field->is_string()
                                           ? effective_field->get<std::string>()
                                           : newest;
    const std::string_view code = CodeOfTreasuryRow(country, currency);
    // Fiscal Data writes a missing value as the text "null".
    if (code.empty() || (rate.is_string() && rate.get<std::string>() == "null")) continue;
    const auto earlier = effective.find(code);
    // With equal dates the row met first stays.
    if (earlier != effective.end() && earlier->second >= effective_date) continue;
    effective[std::string(code)] = effective_date;
    if (rate.is_string()) {
      feed.per_dollar[std::string(code)] = PublishedRate(rate.get<std::string>(), code);
    } else {
      const double value = NumberOf(rate.dump(), code);
      feed.per_dollar[std::string(code)] = {ValueText(value), value};
    }
  }
  if (feed.per_dollar.empty()) {
    throw Refusal("the Treasury feed holds no rate for any currency of CURRENCY.DAT");
  }
  // Added after the test for an empty map, which it would otherwise defeat.
  feed.per_dollar["USD"] = {"1", 1.0};
  return feed;
}

Feed ReadEcbFeed(std::string_view xml) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
  if (!parsed) {
    throw Refusal(std::string("the ECB feed is not complete XML (") + parsed.description() +
                  " at byte " + std::to_string(parsed.offset) + ")");
  }
  // Takes the first Cube that carries a time attribute; the rates are its direct children. A
  // missing node or attribute reads as an empty text in pugixml, which the checks below refuse.
  const pugi::xml_node day = document.find_node([](const pugi::xml_node& node) {
    return std::string_view(node.name()) == "Cube" && node.attribute("time");
  });
  const std::string date = day.attribute("time").value();
  if (!day || !IsDate(date)) throw Refusal("the ECB feed is malformed: it has no dated rates");
  std::map<std::string, double, std::less<>> per_euro;
  for (const pugi::xml_node& cube : day.children("Cube")) {
    const std::string code = cube.attribute("currency").value();
    if (code.size() != 3 ||
        !std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
      throw Refusal("the ECB feed is malformed: a rate of the currency \"" + Shown(code) + "\"");
    }
    per_euro[code] = NumberOf(cube.attribute("rate").value(), code);
  }
  if (per_euro.empty()) throw Refusal("the ECB feed holds no rates");
  const auto dollar = per_euro.find("USD");
  if (dollar == per_euro.end()) throw Refusal("the ECB feed has no rate for the US dollar");
  Feed feed{std::string(kEcb), date, {}};
  const double dollars_per_euro = dollar->second;
  for (const auto& [code, rate] : per_euro) {
    // The euro cancels out: with 1.25 dollars and 150 yen to the euro, a dollar is 150 / 1.25 =
    // 120 yen.
    const double value = rate / dollars_per_euro;
    // Two valid rates may still divide to infinity or to 0.
    if (!std::isfinite(value) || value <= 0) {
      throw Refusal("the ECB feed's rate for " + code + " gives no finite value per dollar");
    }
    feed.per_dollar[code] = {ValueText(value), value};
  }
  // The euro is the feed's base, so its own value is the inverse: 1 / 1.25 = 0.8.
  const double euro = 1 / dollars_per_euro;
  if (!std::isfinite(euro)) throw Refusal("the ECB feed's rate for USD gives no finite euro");
  feed.per_dollar["EUR"] = {ValueText(euro), euro};
  feed.per_dollar["USD"] = {"1", 1.0};
  return feed;
}

}  // namespace rates
