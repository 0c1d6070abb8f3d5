// SPDX-License-Identifier: GPL-2.0-or-later
#include "currency_file/currency_table.hpp"

#include <cstddef>
#include <string>

#include "console/fatal.hpp"

namespace currency_file {
namespace {

namespace message = console::message;

constexpr std::string_view kLoadPlace = "LoadCurrencyTable";
constexpr char kEndOfFile = '\x1a';

void ConsumeLineEnd(std::string_view bytes, std::size_t& at) {
  ++at;  // the CR
  if (at < bytes.size() && bytes[at] == '\n') ++at;
}

// One field by the reading rules; false when the bytes end before a field begins.
bool ReadField(std::string_view bytes, std::size_t& at, console::Text& field) {
  while (at < bytes.size() && bytes[at] == ' ') ++at;
  if (at == bytes.size()) return false;
  field.clear();
  if (bytes[at] == '"') {
    for (++at; at < bytes.size() && bytes[at] != '"'; ++at) {
      if (bytes[at] != '\0') field += bytes[at];
    }
    if (at < bytes.size()) ++at;
    while (at < bytes.size() && bytes[at] == ' ') ++at;
    if (at < bytes.size() && bytes[at] == ',') {
      ++at;
    } else if (at < bytes.size() && bytes[at] == '\r') {
      ConsumeLineEnd(bytes, at);
    }
    return true;
  }
  while (at < bytes.size()) {
    const char c = bytes[at];
    if (c == ',') {
      ++at;
      break;
    }
    if (c == '\r') {
      ConsumeLineEnd(bytes, at);
      break;
    }
    ++at;
    if (c == '\n') {
      // An LF alone does not end an unquoted field: it goes, with the LFs after it and one CR.
      while (at < bytes.size() && bytes[at] == '\n') ++at;
      if (at < bytes.size() && bytes[at] == '\r') ++at;
    } else if (c != '\0') {
      field += c;
    }
  }
  const std::size_t first = field.find_first_not_of(" \t");
  if (first == std::string::npos) {
    field.clear();
  } else {
    field.erase(0, first);
    field.erase(field.find_last_not_of(' ') + 1);
  }
  return true;
}

std::size_t IndexOf(int number) {
  if (number < 1 || number > kCurrencyCount) {
    throw console::Fatal(message::SubscriptOutOfRange, "CurrencyTable");
  }
  return static_cast<std::size_t>(number - 1);
}

void AppendWrittenField(std::string& bytes, std::string_view field) {
  // Unquoted, a comma, a CR or an LF would end the field or vanish when it is read back, and
  // every later field would move; in quotes they belong to it. A text read from a file holds
  // them only when it was quoted there, and then it holds no double quote.
  const bool quoted = field.find_first_of(",\r\n") != std::string_view::npos &&
                      field.find('"') == std::string_view::npos;
  if (quoted) bytes += '"';
  bytes += field;
  if (quoted) bytes += '"';
}

}  // namespace

CurrencyRecord& CurrencyTable::Record(int number) {
  return records_[IndexOf(number)];
}

const CurrencyRecord& CurrencyTable::Record(int number) const {
  return records_[IndexOf(number)];
}

console::Text CurrencyPart(std::string_view name) {
  return console::Text(name.substr(0, name.find('_')));
}

console::Text CountryPart(std::string_view name) {
  const std::size_t underscore = name.find('_');
  if (underscore == std::string_view::npos) return {};
  return console::Text(name.substr(underscore + 1));
}

CurrencyTable ReadCurrencyTable(std::string_view bytes) {
  // Ctrl-Z ends the file: nothing from it on is read.
  bytes = bytes.substr(0, bytes.find(kEndOfFile));
  CurrencyTable table;
  std::size_t at = 0;
  for (int number = 1; number <= kCurrencyCount; ++number) {
    CurrencyRecord& record = table.Record(number);
    if (!ReadField(bytes, at, record.name) || !ReadField(bytes, at, record.value)) {
      throw console::Fatal(message::InputPastEndOfFile, kLoadPlace);
    }
  }
  return table;
}

bool NameHasUnderscore(std::string_view name) {
  return name.find('_') != std::string_view::npos;
}

int FirstRecordWithoutUnderscore(const CurrencyTable& table) {
  for (int number = 1; number <= kCurrencyCount; ++number) {
    if (!NameHasUnderscore(table.Record(number).name)) return number;
  }
  return 0;
}

std::string WrittenForm(const CurrencyTable& table) {
  std::string bytes;
  for (int number = 1; number <= kCurrencyCount; ++number) {
    const CurrencyRecord& record = table.Record(number);
    AppendWrittenField(bytes, record.name);
    bytes += ',';
    AppendWrittenField(bytes, record.value);
    bytes += "\r\n";
  }
  return bytes;
}

CurrencyTable TableOfFileBytes(std::string_view bytes) {
  if (bytes.size() <= kMostFileBytes) return ReadCurrencyTable(bytes);
  bytes = bytes.substr(0, kMostFileBytes);
  if (bytes.find(kEndOfFile) != std::string_view::npos) return ReadCurrencyTable(bytes);
  CurrencyTable table;
  std::size_t at = 0;
  for (int number = 1; number <= kCurrencyCount; ++number) {
    CurrencyRecord& record = table.Record(number);
    if (!ReadField(bytes, at, record.name) || !ReadField(bytes, at, record.value)) break;
    // The last field must end before the bound, not at it, or it may go on after it.
    if (number == kCurrencyCount && at < bytes.size()) return table;
  }
  throw console::Fatal(message::OutOfStringSpace, kLoadPlace);
}

}  // namespace currency_file
