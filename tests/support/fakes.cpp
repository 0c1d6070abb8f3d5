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

}  // namespace testing_support
