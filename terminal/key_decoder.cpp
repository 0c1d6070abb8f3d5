// SPDX-License-Identifier: GPL-2.0-or-later
// Terminal bytes to the PC's key texts. An ordinary key is the one character of its code; an
// extended key is code 0 followed by the PC keyboard's scan code, the way the PC's keyboard
// services report keys that have no character.
#include "terminal/key_decoder.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

#include "console/cp437.hpp"
#include "console/keys.hpp"

namespace terminal {
namespace {

constexpr char kEscape = '\x1b';
constexpr char kEnter = '\r';
constexpr char kBackspace = '\b';

using console::scan::kDelete;
using console::scan::kDown;
using console::scan::kEnd;
using console::scan::kF1;  // F1..F10 are kF1..kF1 + 9
using console::scan::kF11;
using console::scan::kF12;
using console::scan::kHome;
using console::scan::kInsert;
using console::scan::kLeft;
using console::scan::kPageDown;
using console::scan::kPageUp;
using console::scan::kRight;
using console::scan::kShiftTab;
using console::scan::kUp;

// No terminal sends a key sequence or an answer this long (xterm's device attributes take
// about 40 bytes); a longer one is noise and is skipped.
constexpr std::size_t kMaxSequence = 128;
// Nor a string (OSC, DCS) this long in answer to anything asked here.
constexpr std::size_t kMaxString = 512;

KeyText Plain(char c) {
  return KeyText(1, c);
}
KeyText Extended(int scan) {
  return console::ExtendedKey(scan);
}

// What the bytes at the front of the pending input make.
struct Step {
  enum Kind { kKey, kDrop, kNeedMore, kOverlong, kOverlongString, kAttributes, kGraphicsOk } kind;
  std::size_t length = 0;  // bytes used up (for kNeedMore: all that are there)
  KeyText key;             // for kAttributes: the report's parameters
};

Step Key(std::size_t length, KeyText key) {
  return {Step::kKey, length, std::move(key)};
}
Step Drop(std::size_t length) {
  return {Step::kDrop, length, {}};
}
Step NeedMore() {
  return {Step::kNeedMore, 0, {}};
}

// ESC ] (OSC), ESC P (DCS), ESC _ (APC) and ESC ^ (PM) open strings that run to BEL or ESC \.
bool OpensString(char introducer) {
  return introducer == ']' || introducer == 'P' || introducer == '_' || introducer == '^';
}

bool IsFinal(unsigned char c) {
  return c >= 0x40 && c <= 0x7E;
}
bool IsParameter(unsigned char c) {
  return c >= 0x30 && c <= 0x3F;
}
bool IsIntermediate(unsigned char c) {
  return c >= 0x20 && c <= 0x2F;
}
bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The cursor keys share their final letter between CSI and SS3. rxvt sends the lower-case
// letters for shifted (CSI) and control (SS3) arrows.
int CursorScan(char final) {
  switch (final) {
    case 'A':
    case 'a':
      return kUp;
    case 'B':
    case 'b':
      return kDown;
    case 'C':
    case 'c':
      return kRight;
    case 'D':
    case 'd':
      return kLeft;
    case 'H':
      return kHome;
    case 'F':
      return kEnd;
    default:
      return 0;
  }
}

// The VT220 key numbers of ESC [ n ~ (gaps at 9, 10, 16 and 22 are unused).
constexpr int kNumberedKeys[] = {
    0,       kHome,   kInsert, kDelete, kEnd,    kPageUp, kPageDown, kHome, kEnd,
    0,       0,       kF1,     kF1 + 1, kF1 + 2, kF1 + 3, kF1 + 4,   0,     kF1 + 5,
    kF1 + 6, kF1 + 7, kF1 + 8, kF1 + 9, 0,       kF11,    kF12,
};

static_assert(std::size(kNumberedKeys) == 25);

int NumberedKeyScan(int number) {
  if (number < 0 || number >= static_cast<int>(std::size(kNumberedKeys))) return 0;
  return kNumberedKeys[number];
}

// The first parameter of a CSI, or -1 when it is missing or not a plain number.
int FirstNumber(std::string_view params) {
  int number = 0;
  std::size_t i = 0;
  for (; i < params.size() && params[i] >= '0' && params[i] <= '9'; ++i) {
    if (number > 999) return -1;
    number = number * 10 + (params[i] - '0');
  }
  if (i == 0 || (i < params.size() && params[i] != ';' && params[i] != ':')) return -1;
  return number;
}

std::optional<KeyText> CsiKey(std::string_view params, char final) {
  // A private marker (< = > ?) opens reports (mouse, device attributes), never keys.
  if (!params.empty() && params[0] >= '<') return std::nullopt;
  if (const int scan = CursorScan(final)) return Extended(scan);
  switch (final) {
    case 'Z':
      return Extended(kShiftTab);
    case '~':
    case '^':  // rxvt: with Control
    case '@':  // rxvt: with Control and Shift
    case '$':  // rxvt: with Shift
      if (const int scan = NumberedKeyScan(FirstNumber(params))) return Extended(scan);
      return std::nullopt;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      // F1..F4 with a modifier, "1;5P". Without the "1;" it is a report, such as the cursor
      // position (ESC [ row ; column R).
      if (params.size() > 2 && params.substr(0, 2) == "1;") return Extended(kF1 + (final - 'P'));
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

std::optional<KeyText> Ss3Key(char final) {
  if (const int scan = CursorScan(final)) return Extended(scan);
  // The keypad in application mode: p..y are its digits.
  if (final >= 'p' && final <= 'y') return Plain(static_cast<char>('0' + (final - 'p')));
  switch (final) {
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return Extended(kF1 + (final - 'P'));
    case 'M':
      return Plain(kEnter);  // the keypad's Enter
    case 'j':
      return Plain('*');
    case 'k':
      return Plain('+');
    case 'l':
      return Plain(',');
    case 'm':
      return Plain('-');
    case 'n':
      return Plain('.');
    case 'o':
      return Plain('/');
    case 'X':
      return Plain('=');
    default:
      return std::nullopt;
  }
}

// Whether bytes, which begin with ESC, may be the start of the device attributes' answer,
// ESC [ ? digits and semicolons, and then c.
bool MayBeginAttributes(std::string_view bytes) {
  constexpr std::string_view kIntroducer = "\x1b[?";
  if (bytes.substr(0, kIntroducer.size()) != kIntroducer.substr(0, bytes.size())) return false;
  for (std::size_t i = kIntroducer.size(); i < bytes.size(); ++i) {
    if ((bytes[i] < '0' || bytes[i] > '9') && bytes[i] != ';') return false;
  }
  return true;
}

// Whether the byte goes on with the answer that held begins.
bool GoesOnWithAttributes(std::string_view held, char byte) {
  if (byte == 'c') return held.size() >= 3;
  return MayBeginAttributes(std::string(held) + byte);
}

// bytes begins with ESC.
Step ParseEscape(std::string_view bytes, bool vt52_arrows) {
  if (bytes.size() < 2) return NeedMore();
  const char introducer = bytes[1];
  if (vt52_arrows && introducer >= 'A' && introducer <= 'D') {
    return Key(2, Extended(CursorScan(introducer)));
  }
  if (OpensString(introducer)) {
    for (std::size_t i = 2; i < bytes.size(); ++i) {
      if (bytes[i] == '\a') return Drop(i + 1);
      if (bytes[i] == kEscape) {
        if (i + 1 >= bytes.size()) return NeedMore();
        // The kitty graphics protocol's answer to its query: ESC _ G i=31;OK ESC \.
        if (bytes[i + 1] == '\\' && introducer == '_' && bytes[2] == 'G' &&
            bytes.substr(2, i - 2).find(";OK") != std::string_view::npos) {
          return {Step::kGraphicsOk, i + 2, {}};
        }
        if (bytes[i + 1] == '\\') return Drop(i + 2);
        return Drop(i);  // cut short: the new Escape starts afresh
      }
      if (i >= kMaxString) return {Step::kOverlongString, i, {}};
    }
    return NeedMore();
  }
  // Escape then a key typed right after it (or a second Escape, considered anew).
  if (introducer != '[' && introducer != 'O') return Key(1, Plain(kEscape));

  // The Linux console sends F1..F5 as ESC [ [ A..E.
  if (introducer == '[' && bytes.size() >= 3 && bytes[2] == '[') {
    if (bytes.size() < 4) return NeedMore();
    const char letter = bytes[3];
    if (letter >= 'A' && letter <= 'E') return Key(4, Extended(kF1 + (letter - 'A')));
    return Drop(IsFinal(static_cast<unsigned char>(letter)) ? 4 : 3);
  }

  // ESC [ or ESC O, parameters, intermediates, one final byte.
  bool intermediates = false;
  bool misordered = false;
  std::size_t i = 2;
  for (;; ++i) {
    if (i >= kMaxSequence) return {Step::kOverlong, i, {}};
    if (i >= bytes.size()) return NeedMore();
    const auto c = static_cast<unsigned char>(bytes[i]);
    // rxvt ends a shifted numbered key with '$', which is otherwise an intermediate.
    if (c == '$' && introducer == '[' && AllDigits(bytes.substr(2, i - 2))) break;
    if (IsFinal(c)) break;
    if (IsParameter(c)) {
      misordered = misordered || intermediates;
    } else if (IsIntermediate(c)) {
      intermediates = true;
    } else {
      // A control or high byte cuts the sequence short; that byte starts afresh.
      return Drop(i);
    }
  }
  const char final = bytes[i];
  std::size_t length = i + 1;
  const std::string_view params = bytes.substr(2, i - 2);

  // An X10 mouse report, ESC [ M, carries three raw bytes after it.
  if (introducer == '[' && final == 'M' && params.empty()) {
    if (bytes.size() < length + 3) return NeedMore();
    return Drop(length + 3);
  }
  if (intermediates || misordered) return Drop(length);
  // The terminal's answer to the device attributes query, ESC [ ? 62 ; 4 c.
  if (introducer == '[' && final == 'c' && !params.empty() && params[0] == '?') {
    return {Step::kAttributes, length, KeyText(params.substr(1))};
  }
  std::optional<KeyText> key = introducer == '[' ? CsiKey(params, final) : Ss3Key(final);
  if (!key) return Drop(length);
  return Key(length, std::move(*key));
}

// bytes begins with a byte from 0x80 up.
Step ParseUtf8(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length = 0;
  char32_t character = 0;
  // The range of the second byte that keeps the character short-form and off the surrogates.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    character = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    character = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    character = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return Drop(1);
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return NeedMore();
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < low || c > high) return Drop(i);  // that byte starts afresh
    low = 0x80;
    high = 0xBF;
    character = (character << 6) | (c & 0x3Fu);
  }
  const int code = console::CodeOfGlyph(character);
  // A picture of a control code (♪ is 13, ← is 27) would act as Enter or Escape; a typed
  // character only ever stands for itself, so those are dropped like characters without a code.
  if (code < 32) return Drop(length);
  return Key(length, Plain(static_cast<char>(code)));
}

Step ParseOrdinary(unsigned char byte) {
  switch (byte) {
    case 0:
      return Drop(1);  // a lone code 0 would read as the first half of an extended key
    case '\r':
    case '\n':
      return Key(1, Plain(kEnter));
    case '\b':
    case 0x7F:
      return Key(1, Plain(kBackspace));
    default:
      return Key(1, Plain(static_cast<char>(byte)));
  }
}

}  // namespace

KeyDecoder::KeyDecoder(bool utf8, Millis escape_delay) : utf8_(utf8), escape_delay_(escape_delay) {}

void KeyDecoder::Feed(std::string_view bytes, Millis now) {
  // What was held has already timed out: new bytes cannot complete it.
  ResolveIfDue(now);
  if (bytes.empty()) return;
  if (holding_answer_) {
    holding_answer_ = false;
    // Bytes that are no part of the answer: what was held counts as it would have when its delay
    // passed (a lone Escape was the key typed).
    if (!GoesOnWithAttributes(pending_, bytes[0]))
      Decode(true, DelayStart().value_or(pending_since_) + escape_delay_, false);
  }
  if (skip_ != Skip::kNone && now >= skip_until_) skip_ = Skip::kNone;
  if (pending_.empty() && skip_ == Skip::kNone && !cut_.empty() &&
      now < cut_since_ + kSequencePatience && Continues(bytes, now)) {
    // The rest of a sequence the delay cut short: read as that sequence, never typed.
    pending_ = cut_;
    late_ = true;
  } else if (pending_.empty()) {
    late_ = false;
  }
  cut_.clear();
  pending_.append(bytes);
  pending_since_ = now;
  drained_since_.reset();
  Decode(false, now);
}

void KeyDecoder::Drained(Millis now) {
  told_of_looks_ = true;
  if (!pending_.empty() && keys_.empty() && !drained_since_) {
    drained_since_ = std::max(now, pending_since_);
  }
}

std::optional<Millis> KeyDecoder::DelayStart() const {
  if (drained_since_) return drained_since_;
  if (told_of_looks_) return std::nullopt;
  return pending_since_;
}

bool KeyDecoder::Continues(std::string_view bytes, Millis now) const {
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (cut_.size() == 1) {
    // After an Escape taken alone, a sequence shows by its start with more after it in the same
    // read (no one types so fast), or by a lone '[' while the device attributes are due.
    if (first == '[') return bytes.size() > 1 || AnswerDue(now);
    return (first == ']' || first == 'P') && bytes.size() > 1;
  }
  // Only the Escape and the sequence's opening byte came: the same rule for what follows.
  if (cut_.size() == 2 && bytes.size() == 1 && !AnswerDue(now)) return false;
  if (OpensString(cut_[1])) return first != 0x1B || (bytes.size() > 1 && bytes[1] == '\\');
  return first >= 0x20 && first <= 0x7E;
}

std::optional<KeyText> KeyDecoder::Next(Millis now) {
  ResolveIfDue(now);
  if (keys_.empty()) return std::nullopt;
  KeyText key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

std::optional<Millis> KeyDecoder::Deadline() const {
  if (pending_.empty()) return std::nullopt;
  const std::optional<Millis> start = DelayStart();
  if (!start) return std::nullopt;
  if (holding_answer_ && answer_due_until_) {
    return std::max(*answer_due_until_, *start + escape_delay_);
  }
  return *start + escape_delay_;
}

std::optional<Millis> KeyDecoder::DelayDeadline() const {
  if (holding_answer_) return std::nullopt;
  return Deadline();
}

void KeyDecoder::Clear() {
  pending_.clear();
  drained_since_.reset();
  keys_.clear();
  skip_ = Skip::kNone;
  late_ = false;
  cut_.clear();
  holding_answer_ = false;
}

void KeyDecoder::ExpectAnswer(Millis now) {
  answer_due_until_ = now + kAnswerPatience;
}

bool KeyDecoder::AnswerDue(Millis now) const {
  return answer_due_until_ && now < *answer_due_until_;
}

void KeyDecoder::RecordAttributes(std::string_view params) {
  std::vector<int> attributes;
  int number = 0;
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      number = std::min(number * 10 + (c - '0'), 99999);
    } else {
      attributes.push_back(number);
      number = 0;
    }
  }
  attributes.push_back(number);
  attributes_ = std::move(attributes);
}

void KeyDecoder::ResolveIfDue(Millis now) {
  // Twice at most: the start of an answer held when its delay passed may be due by now as well.
  for (int round = 0; round < 2; ++round) {
    const std::optional<Millis> due = Deadline();
    if (!due || now < *due) return;
    Decode(true, *due);
  }
}

void KeyDecoder::Decode(bool flush, Millis now, bool may_hold) {
  const std::string_view all = pending_;
  std::size_t i = 0;
  while (i < all.size()) {
    const std::string_view rest = all.substr(i);
    const auto byte = static_cast<unsigned char>(rest[0]);
    if (skip_ == Skip::kSequence) {
      // The rest of an overlong sequence: up to and with its final byte.
      if (byte >= 0x20 && byte <= 0x7E) {
        if (IsFinal(byte)) skip_ = Skip::kNone;
        ++i;
        continue;
      }
      skip_ = Skip::kNone;
    } else if (skip_ == Skip::kString) {
      // The rest of an overlong string: up to and with BEL or ESC \.
      if (byte == 0x1B && rest.size() < 2 && !flush) break;
      if (byte == 0x1B || byte == '\a') {
        skip_ = Skip::kNone;
        i += byte == 0x1B && rest.size() >= 2 && rest[1] == '\\' ? 2 : 1;
        continue;
      }
      ++i;
      continue;
    }
    Step step = byte == 0x1B  ? ParseEscape(rest, vt52_arrows_)
                : byte < 0x80 ? ParseOrdinary(byte)
                : utf8_       ? ParseUtf8(rest)
                              : Drop(1);
    if (step.kind == Step::kNeedMore) {
      if (!flush) break;
      // The answer asked for may come in pieces with long gaps on a slow link: its start is held
      // for the rest while it is due, so that none of it is typed (a lone Escape neither).
      if (may_hold && byte == 0x1B && AnswerDue(now) && MayBeginAttributes(rest)) {
        holding_answer_ = true;
        break;
      }
      // Nothing came within the delay. A lone ESC was the Escape key. A sequence once begun is
      // never typed: it is kept in case its rest comes late, and then read and dropped whole.
      if (byte == 0x1B) {
        if (rest.size() == 1 && !late_) keys_.push_back(Plain(kEscape));
        if (!late_) cut_since_ = now;  // a piece that came late does not extend the patience
        cut_ = std::string(rest);
      }
      i = all.size();  // or the start of a character, dropped
      break;
    }
    if (late_ && step.kind == Step::kKey) step.kind = Step::kDrop;
    late_ = false;
    if (step.kind == Step::kKey) keys_.push_back(std::move(step.key));
    if (step.kind == Step::kOverlong || step.kind == Step::kOverlongString) {
      skip_ = step.kind == Step::kOverlong ? Skip::kSequence : Skip::kString;
      skip_until_ = now + kSequencePatience;
    }
    if (step.kind == Step::kGraphicsOk) kitty_images_ = true;
    if (step.kind == Step::kAttributes) {
      RecordAttributes(step.key);
      answer_due_until_.reset();
    }
    i += step.length;
  }
  pending_.erase(0, i);
}

}  // namespace terminal
