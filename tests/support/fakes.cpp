#include "support/fakes.hpp"

#include "console/cp437.hpp"

namespace testing_support {

std::string RowUtf8(const console::Screen& screen, int row) {
  return console::ToUtf8(screen.RowText(row));
}

std::string RowTrimmed(const console::Screen& screen, int row) {
  std::string text = screen.RowText(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return console::ToUtf8(text);
}

std::string Placed(const std::vector<std::pair<int, std::string>>& texts) {
  std::string row;
  for (const auto& [column, text] : texts) {
    row.resize(static_cast<std::size_t>(column - 1), ' ');
    row += text;
  }
  return console::ToUtf8(row);
}

}  // namespace testing_support
