// SPDX-License-Identifier: GPL-2.0-or-later
#include "terminal/terminal.hpp"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <linux/kd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/cp437.hpp"
#include "console/fatal.hpp"
#include "console/screen.hpp"
#include "console/timer.hpp"
#include "terminal/console_font.hpp"
#include "terminal/image_layout.hpp"
#include "terminal/key_decoder.hpp"
#include "terminal/kitty_image.hpp"
#include "terminal/layout.hpp"
#include "terminal/screen_writer.hpp"
#include "terminal/signals.hpp"
#include "terminal/sixel_image.hpp"
#include "terminal/terminfo.hpp"
#include "terminal/trace.hpp"

namespace terminal {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kInputClosedStatus = 1;
using console::kTypeAheadPause;
// How long the end of a run waits for an answer the terminal still owes.
constexpr Millis kLastAnswerWait{200};
constexpr int kMinimumRows = console::kRows - 1;
using console::kTicksPerSecond;

Millis Now() {
  return std::chrono::duration_cast<Millis>(Clock::now().time_since_epoch());
}

// On the Linux console, the characters its font has: its Unicode map where the program may read
// it, else the kernel's own font's. None elsewhere, where the terminal's fonts are not known.
std::optional<FontCharacters> ConsoleFontCharacters() {
  const char* type = std::getenv("TERM");
  char keyboard = 0;
  if (type == nullptr || std::strncmp(type, "linux", 5) != 0 ||
      ioctl(STDOUT_FILENO, KDGKBTYPE, &keyboard) != 0) {
    return std::nullopt;
  }
  std::vector<unipair> pairs(4096);
  for (int attempt = 0; attempt < 2; ++attempt) {
    unimapdesc map{static_cast<unsigned short>(pairs.size()), pairs.data()};
    if (ioctl(STDOUT_FILENO, GIO_UNIMAP, &map) == 0) {
      FontCharacters characters;
      for (unsigned short i = 0; i < map.entry_ct; ++i) characters.insert(pairs[i].unicode);
      if (!characters.empty()) return characters;
      break;
    }
    if (errno != ENOMEM || map.entry_ct <= pairs.size()) break;
    pairs.resize(map.entry_ct);
  }
  return KernelFontCharacters();
}

class TerminalConsole final : public console::KeySource,
                              public console::Presenter,
                              public console::Sound {
 public:
  TerminalConsole() = default;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;
  ~TerminalConsole() override { Close(); }

  // Each changed row written whole and the cursor on the highlighted item (--whole-rows).
  void WriteForScreenReader(bool whole) { whole_rows_ = whole; }
  bool Open(std::string& error);
  void Close();

  console::KeyText Wait() override;
  console::KeyText WaitUntil(console::Millis deadline) override;
  void RestUntil(console::Millis deadline) override;
  console::Millis Now() override { return terminal::Now(); }
  void DiscardTypeAhead() override;
  void Present(const console::Frame& frame) override;
  void Beep() override;
  void Tone(double frequency_hz, double ticks) override;

 private:
  void HandleSignals();
  void Suspend();
  // The terminal's size read again; the screen drawn whole where it changed, or on redraw.
  void Resize(bool redraw);
  // Reads what the terminal has sent; false when its input has ended.
  bool ReadInput();
  void ReadAvailable();
  // One round of waiting: until input or a signal comes, or the time given has passed.
  void AwaitInput(std::optional<Millis> until);
  // The next decoded key that may act.
  std::optional<console::KeyText> NextKey();
  bool TooSmall() const;
  void Draw(bool force);
  bool ShowsSixel() const;
  bool ShowsImages() const;
  // The graphics page as a sixel image over the cells it stands for.
  void DrawImage(const Picture& picture);
  void WriteRaw(std::string_view bytes);
  Picture PictureOfFrame() const;
  // For a screen reader: the cursor on the first cell of the highlighted item it stands after.
  void PutCursorOnHighlight(Picture& picture, int first) const;
  // Builds one line of a picture of the frame, which shows its rows from first on.
  void DrawLineOfFrame(Picture& picture, int line, int first) const;
  // Whether the frame is the one drawn, looking only at the rows written since.
  bool FrameIsDrawn() const;
  char32_t DrawnLetterGlyph(char32_t letter) const;
  // In a locale of one byte a character, the byte that is the character, printable there; 0 where
  // the locale has none or is not such a one.
  unsigned char ByteOfLocale(char32_t character) const;
  // The writer's text in the locale's bytes: its characters are ones the locale holds.
  std::string InLocale(const std::string& utf8) const;
  Picture PictureOfNotice() const;
  // What the program changed about the terminal, put back: colours, cursor.
  std::string RestoreSequence() const;

  bool open_ = false;
  SCREEN* curses_ = nullptr;
  bool utf8_ = false;
  bool whole_rows_ = false;  // --whole-rows: written for a screen reader
  bool eight_bit_ = false;   // a character set of one byte a character (Latin-1, KOI8-R ...)
  ColourDepth depth_ = ColourDepth::None;
  ToneKind tone_ = ToneKind::None;
  KeyDecoder decoder_{false, EscapeDelayFromEnvironment()};
  std::array<char32_t, 256> glyphs_{};
  std::optional<FontCharacters> console_font_;  // on the Linux console
  CursorLook cursor_look_;
  ScreenWriter writer_;

  console::Frame frame_{};
  bool have_frame_ = false;
  console::Frame drawn_{};
  bool drawn_valid_ = false;
  // The rows of the model written since the frame drawn (console::Frame::written_rows).
  std::uint32_t written_rows_ = console::kEveryRow;
  // The picture of the frame last drawn, and the first row it shows; rebuilt only where written.
  Picture picture_;
  bool picture_valid_ = false;
  int picture_first_ = 0;
  int drawn_lines_ = 0;
  int drawn_columns_ = 0;
  bool image_shown_ = false;
  bool kitty_image_ = false;  // the image shown is a kitty graphics one
};

bool TerminalConsole::Open(std::string& error) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    error = "needs a terminal: start it in a terminal window or on a console";
    return false;
  }
  // Glyphs follow the user's character set; numbers never follow a locale.
  // (void) on setlocale, signal and the messages on stderr in this file: a locale that cannot be
  // set leaves "C", which the codeset test handles; the rest have nowhere to report a failure.
  (void)std::setlocale(LC_CTYPE, "");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  eight_bit_ = !utf8_ && MB_CUR_MAX == 1;

  if (!CatchSignals(error)) return false;

  const char* type = std::getenv("TERM");
  curses_ = CanAddressCursor() ? newterm(nullptr, stdout, stdin) : nullptr;
  if (curses_ == nullptr) {
    error = std::string("cannot use the terminal type '") + (type != nullptr ? type : "") +
            "': set TERM to a type this system knows";
    ReleaseSignals();
    return false;
  }
  open_ = true;
  cbreak();
  noecho();
  nonl();
  // Ctrl-S and Ctrl-Q are keys here: the terminal's flow control would freeze the screen at a
  // Ctrl-S, and the user take it for a hang. Kept as the program's modes, which curses sets again
  // after Ctrl-Z and fg; endwin puts the shell's back on every way out.
  if (termios modes{}; tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    def_prog_mode();
  }
  keypad(stdscr, FALSE);  // keys are decoded here, from the bytes
  meta(stdscr, TRUE);
  typeahead(-1);  // curses never reads the keyboard
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  idlok(stdscr, FALSE);

  const bool multiplexer = InMultiplexer();
  if (!NoColourRequested() && has_colors()) {
    start_color();
    if (HasDirectColour()) {
      depth_ = ColourDepth::Direct;
    } else if (COLORS >= 256 && !multiplexer) {
      depth_ = ColourDepth::TwoFiftySix;
    } else if (COLORS >= 16) {
      // A multiplexer may reduce the 256 colours onto the 8 of the terminal it runs in, and the
      // highlight's white and grey onto one white: the 16 colours' pairs stay apart there.
      depth_ = ColourDepth::Sixteen;
    } else if (COLORS >= 8) {
      depth_ = ColourDepth::Eight;
    }
  }

  cursor_look_ = CursorLookOfTerminal();
  TerminalCodes codes = CodesOfTerminal(cursor_look_);
  if (depth_ == ColourDepth::Direct) {
    codes.foreground = [](int rgb) { return DirectColour(true, rgb); };
    codes.background = [](int rgb) { return DirectColour(false, rgb); };
  }
  writer_ = ScreenWriter(std::move(codes));
  writer_.WriteWholeRows(whole_rows_);
  RestoreOnCrash(RestoreSequence() + (Capability("smcup") != nullptr ? CapabilityText("rmcup")
                                                                     : CapabilityText("clear")));

  // The console's font is read once: one loaded later shows the characters chosen for this one.
  console_font_ = ConsoleFontCharacters();
  for (int code = 0; code < 256; ++code) {
    const char32_t glyph = console::GlyphOf(static_cast<std::uint8_t>(code));
    const auto wide = static_cast<wchar_t>(glyph);
    glyphs_[code] =
        utf8_ && wcwidth(wide) == 1 ? (console_font_ ? ShownInFont(glyph, *console_font_) : glyph)
        : ByteOfLocale(glyph) != 0
            ? glyph
            : static_cast<char32_t>(console::AsciiStandIn(static_cast<std::uint8_t>(code)));
  }
  decoder_ = KeyDecoder(utf8_, EscapeDelayFromEnvironment());
  decoder_.Drained(Now());  // the escape delay runs from the program's looks for a key
  if (const char* up = Capability("kcuu1"); up != nullptr && std::strcmp(up, "\033A") == 0) {
    decoder_.TakeVt52Arrows();
  }
  tone_ = ToneKindOfTerminal();
  // Whether the terminal shows sixel images comes from its own answer, read with the keys; the
  // program never waits for it, and a terminal that does not answer shows the page as text.
  // Terminals of xterm's family also get the kitty graphics query first, which they answer
  // before the attributes if they speak that protocol; others could show a query they do not
  // know as text (the Linux console), or take it for a status line (screen).
  // Inside a multiplexer, which takes the query for the pane's title, none goes out.
  const bool kitty_family = !multiplexer && type != nullptr &&
                            (std::strncmp(type, "xterm", 5) == 0 || std::strstr(type, "kitty") ||
                             std::strstr(type, "wezterm") || std::strstr(type, "ghostty"));
  if (Trace* trace = ActiveTrace()) {
    TraceDecisions(*trace, {type != nullptr ? type : "", utf8_, eight_bit_, depth_, multiplexer,
                            kitty_family, tone_, EscapeDelayFromEnvironment(), LINES, COLS});
  }
  WriteRaw((kitty_family ? KittyQuery() : std::string()) + "\033[c");
  decoder_.ExpectAnswer(Now());
  // What curses has set up so far goes out before the first picture.
  doupdate();
  WriteRaw(cursor_look_.colour_on);
  return true;
}

std::string TerminalConsole::RestoreSequence() const {
  return CapabilityText("sgr0") + CapabilityText("cnorm") + cursor_look_.shape_off +
         cursor_look_.colour_off;
}

void TerminalConsole::WriteRaw(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void TerminalConsole::Close() {
  if (!open_) return;
  open_ = false;
  // An answer to the attributes query still on its way would land in the shell's input: it is
  // waited for, briefly, and read.
  for (Millis now = Now(), until = now + kLastAnswerWait; decoder_.AnswerDue(now) && now < until;
       now = Now()) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, static_cast<int>((until - now).count())) <= 0 || !ReadInput()) break;
  }
  if (decoder_.AnswerDue(Now())) tcflush(STDIN_FILENO, TCIFLUSH);
  // A kitty image would stay on the shell's screen.
  if (image_shown_ && kitty_image_) WriteRaw(KittyDeleteAll());
  WriteRaw(RestoreSequence());
  endwin();
  // Without an alternate screen the program's last screen would stay under the shell's prompt:
  // the screen is cleared, the cursor at its top left, as clear leaves it.
  if (Capability("smcup") == nullptr) WriteRaw(CapabilityText("clear"));
  delscreen(curses_);
  curses_ = nullptr;
  ReleaseSignals();
}

void TerminalConsole::HandleSignals() {
  int end_status = 0;
  bool resized = false;
  bool redraw = false;  // the screen may hold what others put there
  for (const int number : CaughtSignals()) {
    switch (number) {
      case SIGWINCH:
        resized = true;
        break;
      case SIGCONT:
        resized = redraw = true;
        break;
      case SIGTSTP:
        Suspend();
        resized = redraw = true;
        break;
      default:
        end_status = 128 + number;
        break;
    }
  }
  if (end_status != 0) throw console::Ended{end_status};
  if (resized) Resize(redraw);
}

void TerminalConsole::Suspend() {
  if (image_shown_ && kitty_image_) WriteRaw(KittyDeleteAll());
  WriteRaw(RestoreSequence());
  endwin();
  StopHere();
  // Here the shell's fg has continued the program: curses takes the terminal again, and the
  // cursor its look.
  doupdate();
  WriteRaw(cursor_look_.colour_on);
  writer_.Forget();
}

void TerminalConsole::Resize(bool redraw) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    // A size change to the size there was changes nothing on the screen.
    if (!redraw && size.ws_row == LINES && size.ws_col == COLS) return;
    resizeterm(size.ws_row, size.ws_col);
  }
  Draw(true);
}

bool TerminalConsole::ReadInput() {
  char buffer[4096];
  const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
  if (n > 0) {
    if (Trace* trace = ActiveTrace()) trace->Bytes("in", {buffer, static_cast<std::size_t>(n)});
    const bool showed_images = ShowsImages();
    decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), Now());
    if (Trace* trace = ActiveTrace(); trace != nullptr && !showed_images && ShowsImages()) {
      trace->Decision("images", ShowsSixel() ? "sixel" : "kitty");
    }
    // A terminal that answers late, after the graphics page went out as text, gets its image now.
    if (!showed_images && ShowsImages() && have_frame_ &&
        frame_.mode == console::DisplayMode::GraphicsPage) {
      Draw(true);
    }
    return true;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  return false;
}

void TerminalConsole::ReadAvailable() {
  for (;;) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 0) <= 0 || (input.revents & POLLIN) == 0) return;
    if (!ReadInput()) return;
  }
}

bool TerminalConsole::TooSmall() const {
  return COLS < console::kColumns || LINES < kMinimumRows;
}

std::optional<console::KeyText> TerminalConsole::NextKey() {
  // Bytes held back, a lone Escape perhaps, are decided only with every byte the terminal has
  // sent read: the rest of a sequence may have come while the program was busy.
  ReadAvailable();
  while (auto key = decoder_.Next(Now())) {
    // While the size notice shows, a key would act on a screen nobody sees: it is dropped.
    const bool dropped = TooSmall();
    if (Trace* trace = ActiveTrace()) trace->Bytes(dropped ? "key-dropped" : "key", *key);
    if (!dropped) return key;
  }
  // The program waits with nothing more to read: the escape delay runs from here.
  decoder_.Drained(Now());
  return std::nullopt;
}

void TerminalConsole::AwaitInput(std::optional<Millis> until) {
  int timeout = -1;
  if (until)
    timeout = static_cast<int>(std::clamp<Millis::rep>((*until - Now()).count() + 1, 0, 60000));
  std::array<pollfd, 2> waits{{{STDIN_FILENO, POLLIN, 0}, {SignalPipe(), POLLIN, 0}}};
  const int ready = poll(waits.data(), waits.size(), timeout);
  if (ready < 0) {
    if (errno == EINTR) return;
    throw console::Ended{kInputClosedStatus};
  }
  if ((waits[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0 && !ReadInput()) {
    // The terminal has gone: end rather than wait on input that cannot come.
    throw console::Ended{kInputClosedStatus};
  }
}

console::KeyText TerminalConsole::Wait() {
  for (;;) {
    HandleSignals();
    if (auto key = NextKey()) return *key;
    AwaitInput(decoder_.Deadline());
  }
}

console::KeyText TerminalConsole::WaitUntil(console::Millis deadline) {
  for (;;) {
    HandleSignals();
    if (auto key = NextKey()) return *key;
    const Millis now = Now();
    // Bytes held back came in before the deadline: a lone Escape among them, still inside the
    // escape delay, is a key typed in time. The start of an answer held for its rest is not.
    const std::optional<Millis> held = decoder_.DelayDeadline();
    if (now >= deadline && !held) return {};
    AwaitInput(held && (now >= deadline || *held < deadline) ? *held : deadline);
  }
}

void TerminalConsole::RestUntil(console::Millis deadline) {
  for (;;) {
    HandleSignals();
    if (Now() >= deadline) return;
    AwaitInput(deadline);
  }
}

void TerminalConsole::DiscardTypeAhead() {
  const Millis until = Now() + kTypeAheadPause;
  for (Millis now = Now(); now < until; now = Now()) {
    pollfd signals{SignalPipe(), POLLIN, 0};
    poll(&signals, 1, static_cast<int>((until - now).count()));
    HandleSignals();
  }
  ReadAvailable();
  decoder_.Clear();
}

void TerminalConsole::Present(const console::Frame& frame) {
  frame_ = frame;
  written_rows_ |= frame.written_rows;
  have_frame_ = true;
  Draw(false);
}

unsigned char TerminalConsole::ByteOfLocale(char32_t character) const {
  if (!eight_bit_ || character < 0x80) return 0;
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  const auto wide = static_cast<wchar_t>(character);
  if (std::wcrtomb(bytes, wide, &state) != 1 || wcwidth(wide) != 1) return 0;
  const auto byte = static_cast<unsigned char>(bytes[0]);
  // 128 to 159 are control codes to a terminal taking 8-bit controls, whatever the character set.
  return byte >= 0xA0 ? byte : 0;
}

std::string TerminalConsole::InLocale(const std::string& utf8) const {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out += utf8[i++];
      continue;
    }
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    char32_t character = lead & (0x3Fu >> extra);
    for (int k = 1; k <= extra && i + static_cast<std::size_t>(k) < utf8.size(); ++k) {
      character = character << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    }
    i += static_cast<std::size_t>(extra) + 1;
    const unsigned char byte = ByteOfLocale(character);
    out += byte != 0 ? static_cast<char>(byte) : '?';
  }
  return out;
}

char32_t TerminalConsole::DrawnLetterGlyph(char32_t letter) const {
  const auto wide = static_cast<wchar_t>(letter);
  if (ByteOfLocale(letter) != 0) return letter;
  if (!utf8_ || wcwidth(wide) != 1) return static_cast<char32_t>(DrawnLetterStandIn(letter));
  return console_font_ ? ShownInFont(letter, *console_font_) : letter;
}

void TerminalConsole::PutCursorOnHighlight(Picture& picture, int first) const {
  // The highlighted item is printed last, so the cursor stands right after it: it goes back to
  // the item's first cell, where a screen reader reads the item.
  if (frame_.mode != console::DisplayMode::TextScreen) return;
  const auto highlighted = [&](int column) {
    const console::Cell& cell = frame_.cells[console::CellIndex(frame_.cursor_row, column)];
    return cell.foreground == console::kHighlightForeground &&
           cell.background == console::kHighlightBackground;
  };
  int column = std::min(frame_.cursor_column, console::kColumns + 1) - 1;
  if (column < 1 || !highlighted(column)) return;
  while (column > 1 && highlighted(column - 1)) --column;
  picture.cursor_row = frame_.cursor_row - first;
  picture.cursor_column = column - 1;
}

Picture TerminalConsole::PictureOfFrame() const {
  const int rows = std::min(LINES, console::kRows);
  const int first = FirstVisibleRow(frame_, rows);
  Picture picture;
  picture.height = rows;
  picture.width = console::kColumns;
  picture.cells.resize(static_cast<std::size_t>(rows) * console::kColumns);
  for (int line = 0; line < rows; ++line) DrawLineOfFrame(picture, line, first);
  picture.cursor_row = frame_.cursor_row - first;
  picture.cursor_column = frame_.cursor_column - 1;
  return picture;
}

void TerminalConsole::DrawLineOfFrame(Picture& picture, int line, int first) const {
  ShownCell* shown = &picture.cells[static_cast<std::size_t>(line) * console::kColumns];
  for (int column = 1; column <= console::kColumns; ++column) {
    const console::Cell& cell = frame_.at(first + line, column);
    // On the graphics page a drawn letter shows as the letter it depicts.
    const char32_t depicted = frame_.DepictedAt(first + line, column);
    shown[column - 1] = {depicted != 0 ? DrawnLetterGlyph(depicted) : glyphs_[cell.code],
                         StyleOf(cell.foreground, cell.background, depth_, frame_.mode)};
  }
}

bool TerminalConsole::FrameIsDrawn() const {
  if (frame_.cursor_row != drawn_.cursor_row || frame_.cursor_column != drawn_.cursor_column ||
      frame_.mode != drawn_.mode || frame_.pixels != drawn_.pixels ||
      frame_.depicted != drawn_.depicted) {
    return false;
  }
  for (int row = 1; row <= console::kRows; ++row) {
    if ((written_rows_ & console::RowBit(row)) == 0) continue;
    const auto begin = static_cast<std::ptrdiff_t>(console::CellIndex(row, 1));
    if (!std::equal(frame_.cells.begin() + begin, frame_.cells.begin() + begin + console::kColumns,
                    drawn_.cells.begin() + begin)) {
      return false;
    }
  }
  return true;
}

Picture TerminalConsole::PictureOfNotice() const {
  const std::string notice[] = {
      "DORVANTIX needs a terminal of 80 columns and 25 rows (24 rows will do).",
      "This one has " + std::to_string(COLS) + " columns and " + std::to_string(LINES) + " rows.",
      "Please make it larger.",
  };
  Picture picture;
  picture.height = LINES;
  picture.width = COLS;
  picture.cells.assign(static_cast<std::size_t>(LINES) * COLS, ShownCell{});
  picture.cursor_shown = false;
  int row = 0;
  for (const std::string& line : notice) {
    // Word-wrapped to the width there is.
    std::string_view rest = line;
    while (!rest.empty() && row < LINES) {
      std::size_t cut = rest.size();
      if (cut > static_cast<std::size_t>(COLS)) {
        cut = rest.rfind(' ', static_cast<std::size_t>(COLS));
        if (cut == std::string_view::npos || cut == 0) cut = static_cast<std::size_t>(COLS);
      }
      for (std::size_t i = 0; i < cut; ++i) {
        picture.cells[static_cast<std::size_t>(row * COLS) + i].glyph =
            static_cast<unsigned char>(rest[i]);
      }
      ++row;
      rest.remove_prefix(cut);
      while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    }
  }
  return picture;
}

bool TerminalConsole::ShowsSixel() const {
  const auto& attributes = decoder_.DeviceAttributes();
  return attributes && AttributesShowSixel(*attributes);
}

bool TerminalConsole::ShowsImages() const {
  return ShowsSixel() || decoder_.ShowsKittyImages();
}

void TerminalConsole::DrawImage(const Picture& picture) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return;
  const std::optional<ImageLayout> layout =
      LayoutImage(LINES, {size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel});
  if (!layout) return;
  // Page rows below the image keep their text form.
  const int first = FirstVisibleRow(frame_, std::min(LINES, console::kRows));
  const CursorCell cursor{picture.cursor_row,
                          std::min(picture.cursor_column, console::kColumns - 1),
                          picture.cursor_shown};
  const TwoColourImage scaled = PageImage(frame_, first, *layout, cursor);
  if (scaled.pixels.empty()) return;
  // Both carry the same pixels: sixel, the longer tried, where the terminal shows both.
  kitty_image_ = !ShowsSixel();
  const std::string image = kitty_image_ ? KittyImageOf(scaled) : SixelOf(scaled);
  if (image.empty()) return;
  std::string out = "\033[1;1H";
  out += image;
  // The cursor back where the frame left it, wherever the terminal put it after the image.
  out += "\033[" + std::to_string(cursor.line + 1) + ';' + std::to_string(cursor.column + 1) + 'H';
  WriteRaw(out);
  image_shown_ = true;
}

void TerminalConsole::Draw(bool force) {
  if (!have_frame_) return;
  const bool size_changed = LINES != drawn_lines_ || COLS != drawn_columns_;
  if (!force && !size_changed && drawn_valid_ && FrameIsDrawn()) {
    written_rows_ = 0;
    return;
  }
  // The cells under an image are not what the writer believes it left there.
  if (size_changed || force || image_shown_) writer_.Forget();
  // A kitty image stays above the text until it is taken off.
  if (image_shown_ && kitty_image_) WriteRaw(KittyDeleteAll());
  image_shown_ = false;
  const bool too_small = TooSmall();
  Picture notice;
  std::uint64_t changed = ~0ull;
  if (too_small) {
    notice = PictureOfNotice();
    picture_valid_ = false;
  } else {
    // Only the rows written since the last picture are built again and compared, where the
    // picture shows the same rows in the same way as before.
    const int rows = std::min(LINES, console::kRows);
    const int first = FirstVisibleRow(frame_, rows);
    if (force || size_changed || !picture_valid_ || first != picture_first_ ||
        picture_.height != rows || frame_.mode != drawn_.mode) {
      picture_ = PictureOfFrame();
    } else {
      changed = 0;
      for (int line = 0; line < rows; ++line) {
        const int row = first + line;
        if ((written_rows_ & console::RowBit(row)) == 0) continue;
        // A row written again as it was (a list drawn anew around its highlight) stays as drawn.
        const auto begin = static_cast<std::ptrdiff_t>(console::CellIndex(row, 1));
        if (frame_.depicted.empty() && std::equal(frame_.cells.begin() + begin,
                                                  frame_.cells.begin() + begin + console::kColumns,
                                                  drawn_.cells.begin() + begin)) {
          continue;
        }
        DrawLineOfFrame(picture_, line, first);
        changed |= std::uint64_t{1} << line;
      }
      picture_.cursor_row = frame_.cursor_row - first;
      picture_.cursor_column = frame_.cursor_column - 1;
    }
    picture_valid_ = true;
    picture_first_ = first;
    if (whole_rows_) PutCursorOnHighlight(picture_, first);
  }
  const Picture& picture = too_small ? notice : picture_;
  const std::string text = writer_.Update(picture, COLS, changed);
  WriteRaw(eight_bit_ ? InLocale(text) : text);
  if (!too_small && frame_.mode == console::DisplayMode::GraphicsPage && ShowsImages()) {
    // The image is drawn in the colours of the page's blank cells.
    WriteRaw(writer_.SetStyle(StyleOf(0, 0, depth_, frame_.mode)));
    DrawImage(picture);
  }
  drawn_ = frame_;
  drawn_valid_ = true;
  written_rows_ = 0;
  drawn_lines_ = LINES;
  drawn_columns_ = COLS;
}

void TerminalConsole::Beep() {
  beep();
}

void TerminalConsole::Tone(double frequency_hz, double ticks) {
  char sequence[96];
  int length = 0;
  if (tone_ == ToneKind::LinuxConsole) {
    // The Linux console's bell at the tone's pitch and length, then its own pitch and length again.
    length =
        std::snprintf(sequence, sizeof sequence, "\033[10;%ld]\033[11;%ld]\a\033[10]\033[11]",
                      std::lround(frequency_hz), std::lround(ticks * 1000.0 / kTicksPerSecond));
  } else if (tone_ == ToneKind::NoteSequence) {
    // xterm plays notes (DECPS): its lowest note, for the tone's length in 1/32 seconds.
    const long thirty_seconds = std::max(1L, std::lround(ticks * 32.0 / kTicksPerSecond));
    length = std::snprintf(sequence, sizeof sequence, "\033[3;%ld;1,~", thirty_seconds);
  }
  if (length > 0) {
    [[maybe_unused]] const ssize_t written =
        write(STDOUT_FILENO, sequence, static_cast<std::size_t>(length));
  }
}

}  // namespace

int RunOnTerminal(const std::function<int(console::Screen&)>& program, bool whole_rows) {
  // A message on a stderr whose reader has gone must not turn the exit status into SIGPIPE's.
  (void)std::signal(SIGPIPE, SIG_IGN);
  TerminalConsole terminal;
  terminal.WriteForScreenReader(whole_rows);
  std::string error;
  if (!terminal.Open(error)) {
    (void)std::fprintf(stderr, "dorvantix: %s\n", error.c_str());
    return kNoTerminalStatus;
  }
  console::Screen screen(terminal, terminal, &terminal);
  std::string message;
  const int status = console::RunToEnd(screen, program, message);
  terminal.Close();
  // The fatal-error display went with the alternate screen: the shell keeps one line of it.
  if (!message.empty()) (void)std::fprintf(stderr, "dorvantix: %s\n", message.c_str());
  return status;
}

}  // namespace terminal
