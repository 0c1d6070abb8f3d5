// SPDX-License-Identifier: GPL-2.0-or-later
#include "rates/update.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "console/numbers.hpp"
#include "currency_file/currency_codes.hpp"
#include "rates/refusal.hpp"

namespace rates {
namespace {

// Compares a feed with the currency table, applies the result and puts it into words, without
// touching a file itself. PlanUpdate only reads the table and sorts its records into kept, same
// and changed, or refuses the whole update. ApplyPlan later sets the planned values in the table
// as it stands at the save, leaving out records altered since. Summary needs the same plan and the
// list that ApplyPlan returned for it.
constexpr std::size_t kLargestShown = 5;

std::string Percent(double old_value, double new_value) {
  // From 2 to 2.5 gives "+25.0%". The old value must not be 0; Summary passes only changes whose
  // old value is above 0.
  char text[32];
  // (void) on snprintf in this file: a line too long for its buffer is cut short, nothing worse.
  (void)std::snprintf(text, sizeof text, "%+.1f%%", (new_value / old_value - 1) * 100);
  return text;
}

// The names after a heading, as many to a line as fit in 78 columns, the lines after the first
// indented.
std::string Listed(std::string heading, const std::vector<std::string>& names) {
  std::string text;
  std::string line = std::move(heading);
  for (std::size_t at = 0; at < names.size(); ++at) {
    // The comma belongs to the name, so it counts towards the width and never starts a line.
    const std::string name = Printable(names[at]) + (at + 1 < names.size() ? "," : "");
    // The 1 is the space between: a line of 70 and a name of 8 make 79 and break, while a name of
    // 7 still fits. Widths are counted in bytes.
    if (line.size() + 1 + name.size() > 78 && line.find_first_not_of(' ') != line.size()) {
      text += line + "\n";
      line = "  ";
    } else if (!line.empty() && line != "  ") {
      line += ' ';
    }
    line += name;
  }
  return text + line + "\n";
}

}  // namespace

std::string Printable(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    // char may be signed; without the cast a UTF-8 byte such as 0xC3 would be negative and turn
    // into a question mark. Newlines and tabs are replaced, so a message stays on one line.
    const auto byte = static_cast<unsigned char>(c);
    shown += byte < 0x20 || byte == 0x7f ? '?' : c;
  }
  return shown;
}

Plan PlanUpdate(const currency_file::CurrencyTable& table, const Feed& feed, bool force) {
  Plan plan;
  for (int number = 1; number <= currency_file::kCurrencyCount; ++number) {
    const currency_file::CurrencyRecord& record = table.Record(number);
    const std::string_view code = currency_file::CodeOfName(record.name);
    // A name without a known code is treated like a code the feed lacks: the record keeps its
    // value and is listed.
    const auto rate = code.empty() ? feed.per_dollar.end() : feed.per_dollar.find(code);
    if (rate == feed.per_dollar.end()) {
      plan.kept.push_back(record.name);
      continue;
    }
    // Compared as text, not as numbers, so "1.50" in the file against "1.5" in the feed counts as
    // a change.
    if (record.value == rate->second.text) {
      ++plan.same;
      continue;
    }
    // A value too long for the file refuses the whole update, since cutting it short could change
    // the number.
    if (rate->second.text.size() > kLongestValueText) {
      throw Refusal("the rate for " + Printable(record.name) + " (" + std::string(code) +
                    ") is longer than the " + std::to_string(kLongestValueText) +
                    " characters a value may hold");
    }
    const double old_value = console::TextToNumber(record.value);
    const double new_value = rate->second.value;
    // A value of the file's that is no number above 0 has nothing to be measured against.
    const bool measurable = std::isfinite(old_value) && old_value > 0;
    // With a factor of 10 and a file value of 2, rates above 20 or below 0.2 are refused; exactly
    // 20 passes. One such rate stops the update for all records, and force skips only this test,
    // not the length limit.
    if (!force && measurable &&
        (new_value > old_value * kMostFactor || new_value * kMostFactor < old_value)) {
      throw Refusal(
          "the rate for " + Printable(record.name) + " (" + std::string(code) + "), " +
          rate->second.text + ", is more than " + std::to_string(static_cast<int>(kMostFactor)) +
          " times " +
          (new_value > old_value ? "the file's value " : "smaller than the file's value ") +
          Printable(record.value) + " (--force takes it)");
    }
    // An old value that could not be measured is stored as 0, which keeps it out of the largest
    // changes. The old text is kept for ApplyPlan to compare with.
    plan.changes.push_back({number, record.name, std::string(code), record.value, rate->second.text,
                            measurable ? old_value : 0, new_value});
  }
  return plan;
}

std::vector<std::string> ApplyPlan(const Plan& plan, currency_file::CurrencyTable& current) {
  std::vector<std::string> saved_meanwhile;
  for (const Change& change : plan.changes) {
    currency_file::CurrencyRecord& record = current.Record(change.number);
    // Both name and value must still be what the plan saw. If the plan had "1.5" and the file now
    // holds "1.6", the other program's value stays.
    if (record.name != change.name || record.value != change.old_text) {
      saved_meanwhile.push_back(record.name);
      continue;
    }
    record.value = change.new_text;
  }
  return saved_meanwhile;
}

std::string Summary(const Feed& feed, const Plan& plan, const std::filesystem::path& file,
                    const std::vector<std::string>& saved_meanwhile, bool dry_run) {
  std::string text = "Rates of " + feed.date + " from " + feed.source + "\n";
  // Cannot go below zero, because ApplyPlan lists at most one name for each planned change.
  const std::size_t changed = plan.changes.size() - saved_meanwhile.size();
  text += Printable(file.string()) + ": " + std::to_string(changed) +
          (dry_run ? (changed == 1 ? " value would change, " : " values would change, ")
                   : (changed == 1 ? " value changed, " : " values changed, ")) +
          std::to_string(plan.same) + " already the same\n";
  if (!plan.kept.empty()) {
    text +=
        Listed("Kept, no rate in the feed (" + std::to_string(plan.kept.size()) + "):", plan.kept);
  }
  if (!saved_meanwhile.empty()) {
    text += Listed("Kept, saved meanwhile by another program (" +
                       std::to_string(saved_meanwhile.size()) + "):",
                   saved_meanwhile);
  }
  // Holds pointers into plan.changes, which stays untouched while they are in use.
  std::vector<const Change*> largest;
  for (const Change& change : plan.changes) {
    const bool kept = std::find(saved_meanwhile.begin(), saved_meanwhile.end(), change.name) !=
                      saved_meanwhile.end();
    if (change.old_value > 0 && !kept) largest.push_back(&change);
  }
  const auto size_of = [](const Change* change) {
    // The logarithm gives a doubling and a halving the same size, about 0.693; by percentage,
    // +100% would outrank -50%.
    return std::fabs(std::log(change->new_value / change->old_value));
  };
  // A stable sort leaves changes of equal size in record order, so the report comes out the same
  // each time.
  std::stable_sort(largest.begin(), largest.end(),
                   [&](const Change* a, const Change* b) { return size_of(a) > size_of(b); });
  // A currency of several records (the euro's twelve) is shown once, by its first.
  std::vector<const Change*> shown;
  for (const Change* change : largest) {
    // Counts the entries already accepted, so repeats of a currency do not use up the five places.
    if (shown.size() == kLargestShown) break;
    if (std::none_of(shown.begin(), shown.end(), [&](const Change* other) {
          return other->code == change->code && other->new_text == change->new_text;
        })) {
      shown.push_back(change);
    }
  }
  largest = shown;
  if (!largest.empty()) text += "Largest changes:\n";
  for (const Change* change : largest) {
    char line[200];
    (void)std::snprintf(line, sizeof line, "  %-32s %14s -> %-14s %s\n",
                        Printable(change->name).c_str(), Printable(change->old_text).c_str(),
                        change->new_text.c_str(),
                        Percent(change->old_value, change->new_value).c_str());
    text += line;
  }
  return text;
}

}  // namespace rates
