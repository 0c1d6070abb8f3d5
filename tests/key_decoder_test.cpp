// SPDX-License-Identifier: GPL-2.0-or-later
#include "terminal/key_decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.hpp"

namespace {

using terminal::KeyDecoder;
using terminal::KeyText;
using terminal::Millis;

constexpr Millis kDelay{25};

// An extended key: code 0, then the scan code.
KeyText Ext(int scan) {
  return console::ExtendedKey(scan);
}

namespace scan = console::scan;
const KeyText kUp = Ext(scan::kUp), kDown = Ext(scan::kDown), kLeft = Ext(scan::kLeft);
const KeyText kRight = Ext(scan::kRight), kHome = Ext(scan::kHome), kEnd = Ext(scan::kEnd);
const KeyText kPageUp = Ext(scan::kPageUp), kPageDown = Ext(scan::kPageDown);
const KeyText kInsert = Ext(scan::kInsert), kDelete = Ext(scan::kDelete);
const KeyText kShiftTab = Ext(scan::kShiftTab);
const KeyText kF1 = Ext(scan::kF1), kF2 = Ext(scan::kF2), kF3 = Ext(scan::kF3);
const KeyText kF4 = Ext(scan::kF4), kF5 = Ext(scan::kF5), kF6 = Ext(scan::kF6);
const KeyText kF7 = Ext(scan::kF7), kF8 = Ext(scan::kF8), kF9 = Ext(scan::kF9);
const KeyText kF10 = Ext(scan::kF10), kF11 = Ext(scan::kF11), kF12 = Ext(scan::kF12);
const KeyText kEnter = "\r", kEscape = "\x1b", kBackspace = "\b";

std::vector<KeyText> Drain(KeyDecoder& decoder, Millis now) {
  std::vector<KeyText> keys;
  while (auto key = decoder.Next(now)) keys.push_back(*key);
  return keys;
}

// Shows key texts readably in failure messages.
std::string Show(const std::vector<KeyText>& keys) {
  std::string out;
  for (const KeyText& key : keys) {
    out += '[';
    for (char c : key) out += std::to_string(static_cast<unsigned char>(c)) + ' ';
    out += ']';
  }
  return out;
}

struct Case {
  std::string bytes;
  std::vector<KeyText> keys;
  bool utf8 = true;
};

// Each case is fed whole, and again one byte at a time, all at one moment; then the delay passes.
// A key must not depend on how the terminal's bytes were split between reads.
void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    KeyDecoder whole(c.utf8, kDelay);
    whole.Feed(c.bytes, Millis{0});
    std::vector<KeyText> keys = Drain(whole, Millis{0});
    for (const KeyText& key : Drain(whole, kDelay)) keys.push_back(key);
    EXPECT_EQ(Show(keys), Show(c.keys));
    EXPECT_EQ(whole.Deadline(), std::nullopt);

    KeyDecoder bytewise(c.utf8, kDelay);
    for (char b : c.bytes) bytewise.Feed(std::string(1, b), Millis{0});
    keys = Drain(bytewise, Millis{0});
    for (const KeyText& key : Drain(bytewise, kDelay)) keys.push_back(key);
    EXPECT_EQ(Show(keys), Show(c.keys)) << "fed one byte at a time";
  }
}

TEST(KeyDecoder, OrdinaryKeys) {
  Check({
      {"a", {"a"}},
      {"Zz9 ~", {"Z", "z", "9", " ", "~"}},
      {"\r", {kEnter}},
      {"\n", {kEnter}},
      {"\x1bOM", {kEnter}},  // keypad Enter
      {"\r\n", {kEnter, kEnter}},
      {"\b", {kBackspace}},
      {"\x7f", {kBackspace}},
      {"\t", {"\t"}},
      {"\x01\x03\x1a", {"\x01", "\x03", "\x1a"}},  // Ctrl-A, Ctrl-C, Ctrl-Z
      {std::string("\0a", 2), {"a"}},              // a bare code 0 is no key
  });
}

TEST(KeyDecoder, CursorAndEditingKeys) {
  Check({
      {"\x1b[A", {kUp}},
      {"\x1b[B", {kDown}},
      {"\x1b[C", {kRight}},
      {"\x1b[D", {kLeft}},
      {"\x1b[H", {kHome}},
      {"\x1b[F", {kEnd}},
      {"\x1bOA", {kUp}},
      {"\x1bOB", {kDown}},
      {"\x1bOC", {kRight}},
      {"\x1bOD", {kLeft}},
      {"\x1bOH", {kHome}},
      {"\x1bOF", {kEnd}},
      // With Shift, Control or Alt the key is still the plain key.
      {"\x1b[1;5A", {kUp}},
      {"\x1b[1;2D", {kLeft}},
      {"\x1b[1;3H", {kHome}},
      {"\x1b[1~", {kHome}},
      {"\x1b[2~", {kInsert}},
      {"\x1b[3~", {kDelete}},
      {"\x1b[4~", {kEnd}},
      {"\x1b[5~", {kPageUp}},
      {"\x1b[6~", {kPageDown}},
      {"\x1b[7~", {kHome}},
      {"\x1b[8~", {kEnd}},
      {"\x1b[3;5~", {kDelete}},
      {"\x1b[6;2~", {kPageDown}},
      {"\x1b[Z", {kShiftTab}},
  });
}

TEST(KeyDecoder, FunctionKeys) {
  Check({
      {"\x1bOP", {kF1}},     {"\x1bOQ", {kF2}},    {"\x1bOR", {kF3}},    {"\x1bOS", {kF4}},
      {"\x1b[11~", {kF1}},   {"\x1b[12~", {kF2}},  {"\x1b[13~", {kF3}},  {"\x1b[14~", {kF4}},
      {"\x1b[15~", {kF5}},   {"\x1b[17~", {kF6}},  {"\x1b[18~", {kF7}},  {"\x1b[19~", {kF8}},
      {"\x1b[20~", {kF9}},   {"\x1b[21~", {kF10}}, {"\x1b[23~", {kF11}}, {"\x1b[24~", {kF12}},
      {"\x1b[15;2~", {kF5}}, {"\x1b[1;5P", {kF1}}, {"\x1b[1;2S", {kF4}}, {"\x1b[[A", {kF1}},
      {"\x1b[[B", {kF2}},    {"\x1b[[C", {kF3}},   {"\x1b[[D", {kF4}},   {"\x1b[[E", {kF5}},
  });
}

TEST(KeyDecoder, KeypadInApplicationMode) {
  Check({
      {"\x1bOp\x1bOq\x1bOr\x1bOs\x1bOt", {"0", "1", "2", "3", "4"}},
      {"\x1bOu\x1bOv\x1bOw\x1bOx\x1bOy", {"5", "6", "7", "8", "9"}},
      {"\x1bOj\x1bOk\x1bOm\x1bOn\x1bOo\x1bOX", {"*", "+", "-", ".", "/", "="}},
  });
}

// Reports and keys the PC has no code for vanish whole; none of their bytes become keys.
TEST(KeyDecoder, OtherSequencesAreDroppedWhole) {
  Check({
      {"\x1b[E", {}},                        // keypad 5
      {"\x1bOE", {}},                        // keypad 5
      {"\x1b[I\x1b[O", {}},                  // focus in, focus out
      {"\x1b[200~hi\x1b[201~", {"h", "i"}},  // paste markers around pasted text
      {"\x1b[99~", {}},                      // no such numbered key
      {"\x1b[<0;10;5M\x1b[<0;10;5m", {}},    // mouse press and release
      {"\x1b[M !!", {}},                     // mouse report with its three raw bytes
      {"\x1b[?1;2c", {}},                    // device attributes
      {"\x1b[12;40R", {}},                   // cursor position
      {"\x1b[97;5u", {}},                    // a key in the extended keyboard protocol
      {"\x1b[1 q", {}},                      // with an intermediate byte
      {"\x1b[[Z", {}},
      {"\x1b[" + std::string(200, '1') + "A" + "b", {"b"}},  // overlong, then a key
      // A control byte cuts a sequence short and counts anew.
      {"\x1b[1;\x1b[B", {kDown}},
      {"\x1b[5\r", {kEnter}},
  });
}

TEST(KeyDecoder, EscapeAndTypeAhead) {
  Check({
      {"\x1b", {kEscape}},
      {"\033a", {kEscape, "a"}},
      {"\x1b\x1b", {kEscape, kEscape}},
      {"\x1b\x1b[A", {kEscape, kUp}},
      {"\x1b\r", {kEscape, kEnter}},
      {"ab\x1b[Ac", {"a", "b", kUp, "c"}},
      {"\x1b[A\x1bOB\x1b[5~x\x1b", {kUp, kDown, kPageUp, "x", kEscape}},
      // Held too long, the start of a sequence is dropped rather than typed.
      {"a\x1b[1;", {"a"}},
      {"\x1bO", {}},
  });
}

// A VT52's arrows are ESC and a letter; elsewhere the same bytes are an Escape and a letter.
TEST(KeyDecoder, Vt52Arrows) {
  KeyDecoder vt52(false, kDelay);
  vt52.TakeVt52Arrows();
  vt52.Feed(
      "\x1b"
      "A\x1b"
      "B\x1b"
      "C\x1b"
      "Dx\x1b"
      "E",
      Millis{0});
  std::vector<KeyText> keys = Drain(vt52, Millis{0});
  for (const KeyText& key : Drain(vt52, kDelay)) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<KeyText>{kUp, kDown, kRight, kLeft, "x", kEscape, "E"}));
  KeyDecoder other(false, kDelay);
  other.Feed(
      "\x1b"
      "A",
      Millis{0});
  EXPECT_EQ(Drain(other, Millis{0}), (std::vector<KeyText>{kEscape, "A"}));
}

TEST(KeyDecoder, Utf8CharactersBecomeTheirCodes) {
  Check({
      {"\xC3\xA9", {"\x82"}},            // é
      {"\xC2\xA3", {"\x9C"}},            // £
      {"\xC2\xBD", {"\xAB"}},            // ½
      {"\xE2\x95\x90", {"\xCD"}},        // ═
      {"\xCE\xB2", {"\xE1"}},            // β typed for the PC's ß
      {"\xC2\xA0", {"\xFF"}},            // no-break space
      {"a€b", {"a", "b"}},               // € has no code
      {"\xF0\x9F\x98\x80", {}},          // nor has an emoji
      {"\xE2\x99\xAA\xE2\x86\x90", {}},  // ♪ and ← would be Enter and Escape
      {"\xFFx", {"x"}},                  // not UTF-8
      {"\xC3(", {"("}},                  // a broken character, then a key
      {"\xC0\xAF", {}},                  // overlong form of '/'
      {"\xE0\x80\xAF", {}},              // overlong three-byte form of '/'
      {"\xED\xA0\x80", {}},              // a surrogate
      {"\xE2\x95", {}},                  // cut short and never finished
  });
}

TEST(KeyDecoder, WithoutUtf8HighBytesAreDropped) {
  Check({
      {"\xE9", {}, false},
      {"a\202b", {"a", "b"}, false},
      {"\xC3\xA9", {}, false},
      {"\x1b[A", {kUp}, false},
  });
}

class KeyDecoderTiming : public testing::Test {
 protected:
  KeyDecoder decoder_{true, kDelay};
};

TEST_F(KeyDecoderTiming, LoneEscapeWaitsForTheDelay) {
  EXPECT_EQ(decoder_.Deadline(), std::nullopt);
  decoder_.Feed("\x1b", Millis{100});
  EXPECT_EQ(decoder_.Next(Millis{100}), std::nullopt);
  EXPECT_EQ(decoder_.Deadline(), Millis{125});
  EXPECT_EQ(decoder_.Next(Millis{124}), std::nullopt);
  EXPECT_EQ(decoder_.Next(Millis{125}), kEscape);
  EXPECT_EQ(decoder_.Next(Millis{125}), std::nullopt);
  EXPECT_EQ(decoder_.Deadline(), std::nullopt);
}

TEST_F(KeyDecoderTiming, SequenceSplitWithinTheDelayIsOneKey) {
  decoder_.Feed("\x1b", Millis{100});
  EXPECT_EQ(decoder_.Next(Millis{103}), std::nullopt);
  decoder_.Feed("[A", Millis{105});
  EXPECT_EQ(decoder_.Deadline(), std::nullopt);
  EXPECT_EQ(Drain(decoder_, Millis{105}), std::vector<KeyText>{kUp});
}

// Told of the program's looks for a key, the delay runs from the first look that found nothing
// more to read and no key before the held bytes, however long ago they came.
TEST_F(KeyDecoderTiming, TheDelayRunsFromTheFirstLookWithNothingMoreToRead) {
  decoder_.Drained(Millis{0});
  decoder_.Feed("a\x1b", Millis{100});
  decoder_.Drained(Millis{100});  // "a" is still to be taken: the program is not waiting yet
  EXPECT_EQ(decoder_.Next(Millis{100}), "a");
  EXPECT_EQ(decoder_.Deadline(), std::nullopt);
  EXPECT_EQ(decoder_.Next(Millis{300}), std::nullopt);  // busy with "a" until 300
  decoder_.Drained(Millis{300});
  decoder_.Drained(Millis{310});  // a later look does not put the start off
  EXPECT_EQ(decoder_.Deadline(), Millis{325});
  decoder_.Feed("[B", Millis{320});
  EXPECT_EQ(Drain(decoder_, Millis{320}), std::vector<KeyText>{kDown});
  decoder_.Feed("\x1b", Millis{400});
  decoder_.Drained(Millis{450});
  EXPECT_EQ(decoder_.Next(Millis{474}), std::nullopt);
  EXPECT_EQ(decoder_.Next(Millis{475}), kEscape);
}

// A key sequence whose rest comes after the delay: the Escape has acted, the rest is not typed.
TEST_F(KeyDecoderTiming, TheLateRestOfAKeyIsNotTyped) {
  decoder_.Feed("\x1b", Millis{100});
  decoder_.Feed("[A", Millis{130});  // no poll came in between
  EXPECT_EQ(Drain(decoder_, Millis{130}), std::vector<KeyText>{kEscape});
  decoder_.Feed("x", Millis{140});
  EXPECT_EQ(Drain(decoder_, Millis{140}), std::vector<KeyText>{"x"});
  // In three pieces, the last two within the delay of each other.
  decoder_.Feed("\x1b[1;", Millis{200});
  decoder_.Feed("5", Millis{260});
  decoder_.Feed("A", Millis{270});
  EXPECT_EQ(Drain(decoder_, Millis{400}), std::vector<KeyText>{});
}

// The rest of a sequence is awaited for a second from its first cut, not from its latest piece.
TEST_F(KeyDecoderTiming, PiecesOfASequenceAreAwaitedForASecond) {
  decoder_.Feed("\x1b]11;rgb", Millis{0});
  for (int t = 100; t <= 900; t += 100) decoder_.Feed("0", Millis{t});
  decoder_.Feed("x", Millis{1100});
  EXPECT_EQ(Drain(decoder_, Millis{1200}), std::vector<KeyText>{"x"});
}

// Typed one by one after Escape, '[' and '?' are keys: only a terminal sends them in one read.
TEST_F(KeyDecoderTiming, KeysTypedAfterEscapeAreKeys) {
  decoder_.Feed("\x1b", Millis{0});
  decoder_.Feed("[", Millis{200});
  decoder_.Feed("?", Millis{300});
  EXPECT_EQ(Drain(decoder_, Millis{300}), (std::vector<KeyText>{kEscape, "[", "?"}));
}

TEST_F(KeyDecoderTiming, DelayRunsFromTheNewestByte) {
  decoder_.Feed("\x1b", Millis{100});
  decoder_.Feed("[1;", Millis{120});
  EXPECT_EQ(decoder_.Deadline(), Millis{145});
  EXPECT_EQ(decoder_.Next(Millis{130}), std::nullopt);
  EXPECT_EQ(decoder_.Next(Millis{145}), std::nullopt);  // dropped, not typed
  EXPECT_EQ(decoder_.Deadline(), std::nullopt);
  decoder_.Feed("5A", Millis{150});  // the rest of it
  decoder_.Feed("b", Millis{160});
  EXPECT_EQ(Drain(decoder_, Millis{160}), std::vector<KeyText>{"b"});
}

TEST_F(KeyDecoderTiming, KeysBeforeAHeldEscapeComeAtOnce) {
  decoder_.Feed("a\x1b[A\x1b", Millis{0});
  EXPECT_EQ(Drain(decoder_, Millis{0}), (std::vector<KeyText>{"a", kUp}));
  EXPECT_EQ(decoder_.Deadline(), Millis{25});
  EXPECT_EQ(Drain(decoder_, Millis{25}), std::vector<KeyText>{kEscape});
}

TEST_F(KeyDecoderTiming, HalfAUtf8CharacterIsHeldThenDropped) {
  decoder_.Feed("\xC3", Millis{0});
  EXPECT_EQ(decoder_.Deadline(), Millis{25});
  decoder_.Feed("\xA9", Millis{10});
  EXPECT_EQ(Drain(decoder_, Millis{10}), std::vector<KeyText>{"\x82"});

  decoder_.Feed("\xC3", Millis{100});
  decoder_.Feed("\xA9z", Millis{200});
  EXPECT_EQ(Drain(decoder_, Millis{200}), std::vector<KeyText>{"z"});
}

// The rest of a sequence is skipped up to its final byte, or for a second at most.
TEST_F(KeyDecoderTiming, OverlongSequenceDoesNotSwallowALaterKey) {
  decoder_.Feed("\x1b[" + std::string(200, '1'), Millis{0});
  EXPECT_EQ(decoder_.Next(Millis{0}), std::nullopt);
  EXPECT_EQ(decoder_.Deadline(), std::nullopt);
  decoder_.Feed("1", Millis{100});
  decoder_.Feed("a", Millis{1100});
  EXPECT_EQ(Drain(decoder_, Millis{1100}), std::vector<KeyText>{"a"});
}

TEST_F(KeyDecoderTiming, ClearDropsKeysAndHeldBytes) {
  decoder_.Feed("ab\x1b[", Millis{0});
  decoder_.Clear();
  EXPECT_EQ(decoder_.Deadline(), std::nullopt);
  EXPECT_EQ(decoder_.Next(Millis{100}), std::nullopt);
  decoder_.Feed("A", Millis{101});
  EXPECT_EQ(Drain(decoder_, Millis{101}), std::vector<KeyText>{"A"});
}

}  // namespace

namespace {

TEST(KeyDecoder, DeviceAttributesAreReadNotTyped) {
  struct AttributesCase {
    std::string bytes;
    std::vector<int> attributes;
  };
  const std::vector<AttributesCase> cases = {
      {"a\x1b[?62;4;22cb", {62, 4, 22}},  // a terminal that shows sixel images
      {"\x1b[?1;2c", {1, 2}},
      {"\x1b[?6c", {6}},
  };
  for (const AttributesCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    KeyDecoder decoder(true, kDelay);
    EXPECT_EQ(decoder.DeviceAttributes(), std::nullopt);
    for (char b : c.bytes) decoder.Feed(std::string(1, b), Millis{0});
    const std::vector<KeyText> keys = Drain(decoder, kDelay);
    EXPECT_EQ(decoder.DeviceAttributes(), c.attributes);
    for (const KeyText& key : keys) EXPECT_TRUE(key == "a" || key == "b") << Show(keys);
  }
}

}  // namespace

namespace {

// Answers split in two at every byte, the second piece 60 ms after the first: none of their bytes
// becomes a key, and the device attributes are read. Only an Escape left alone past the delay
// acts as the Escape key, as a typed one would, unless the device attributes are due and a '['
// follows it.
TEST(KeyDecoder, AnswersSplitAndDelayedAreNeverTyped) {
  struct Answer {
    std::string bytes;
    std::optional<std::vector<int>> attributes;
  };
  const std::vector<Answer> answers = {
      {"\x1b[?62;4c", std::vector<int>{62, 4}},
      {"\x1b[?63;1;2;3;4;6;8;9;15;16;18;21;22;28;29c",
       std::vector<int>{63, 1, 2, 3, 4, 6, 8, 9, 15, 16, 18, 21, 22, 28, 29}},
      {"\x1b[12;40R", std::nullopt},                       // cursor position
      {"\x1b]11;rgb:0000/0000/0000\x1b\\", std::nullopt},  // a colour, ended by ST
      {"\x1b]10;rgb:ffff/ffff/ffff\a", std::nullopt},      // ended by BEL
      {"\x1bP1$r0m\x1b\\", std::nullopt},                  // a DCS string
  };
  for (const bool asked : {true, false}) {
    for (const Answer& answer : answers) {
      for (std::size_t cut = 1; cut < answer.bytes.size(); ++cut) {
        SCOPED_TRACE(testing::PrintToString(answer.bytes.substr(0, cut)) + " | " +
                     testing::PrintToString(answer.bytes.substr(cut)) +
                     (asked ? ", asked for" : ", not asked for"));
        KeyDecoder decoder(true, kDelay);
        if (asked) decoder.ExpectAnswer(Millis{0});
        decoder.Feed(answer.bytes.substr(0, cut), Millis{10});
        std::vector<KeyText> keys = Drain(decoder, Millis{40});
        decoder.Feed(answer.bytes.substr(cut), Millis{70});
        for (const KeyText& key : Drain(decoder, Millis{70})) keys.push_back(key);
        decoder.Feed("x", Millis{80});
        for (const KeyText& key : Drain(decoder, Millis{200})) keys.push_back(key);
        const bool escape_typed = cut == 1 && !(asked && answer.bytes[1] == '[');
        const std::vector<KeyText> expected =
            escape_typed ? std::vector<KeyText>{kEscape, "x"} : std::vector<KeyText>{"x"};
        EXPECT_EQ(Show(keys), Show(expected));
        if (answer.attributes) {
          EXPECT_EQ(decoder.DeviceAttributes(), answer.attributes);
          EXPECT_FALSE(decoder.AnswerDue(Millis{80}));
        }
      }
    }
  }
}

// The device attributes asked for at time 0, answered on a slow link: pieces fed at their times,
// the keys taken as the program polls them, at each piece and at the end. Until the answer has
// come, for at most kAnswerPatience, its start is held for the rest; then keys are keys.
TEST(KeyDecoder, SlowAnswersAreNeverTyped) {
  struct Piece {
    int at;  // milliseconds
    std::string bytes;
  };
  struct SlowCase {
    std::string name;
    std::vector<Piece> pieces;
    int end;  // when the keys are taken last
    std::vector<KeyText> keys;
    bool answered;
  };
  const std::string answer = "\x1b[?62;4c";
  std::vector<SlowCase> cases = {
      {"byte by byte, 0.15 s apart", {}, 2000, {}, true},
      {"its Escape alone, the rest 2.5 s later",
       {{100, "\x1b"}, {2600, "[?62;4c"}},
       2700,
       {},
       true},
      {"then a key", {{100, "\x1b[?6"}, {700, "2;4c"}, {900, "x"}}, 1000, {"x"}, true},
      {"an Escape typed alone waits for the rest until the answer's time is up",
       {{100, "\x1b"}},
       2999,
       {},
       false},
      {"and is the Escape key then", {{100, "\x1b"}}, 3000, {kEscape}, false},
      {"an Escape and a key typed after it are the keys they are",
       {{100, "\x1b"}, {400, "x"}},
       400,
       {kEscape, "x"},
       false},
      {"keys that are sequences are keys",
       {{100, "\x1b[A"}, {200, "\x1bOB"}},
       300,
       {kUp, kDown},
       false},
      {"once answered, an Escape acts after the escape delay",
       {{50, answer}, {200, "\x1b"}},
       225,
       {kEscape},
       true},
      {"once answered, an Escape then '[' are keys",
       {{50, answer}, {200, "\x1b"}, {400, "["}},
       400,
       {kEscape, "["},
       true},
      {"after the answer's time, an Escape acts after the escape delay",
       {{3100, "\x1b"}},
       3125,
       {kEscape},
       false},
  };
  for (std::size_t i = 0; i < answer.size(); ++i) {
    cases[0].pieces.push_back({100 + 150 * static_cast<int>(i), answer.substr(i, 1)});
  }
  // In three pieces 0.6 s apart, cut anywhere.
  for (std::size_t first = 1; first + 1 < answer.size(); ++first) {
    for (std::size_t second = first + 1; second < answer.size(); ++second) {
      cases.push_back({"three pieces 0.6 s apart, from " + std::to_string(first) + " and " +
                           std::to_string(second),
                       {{100, answer.substr(0, first)},
                        {700, answer.substr(first, second - first)},
                        {1300, answer.substr(second)}},
                       1400,
                       {},
                       true});
    }
  }
  for (const SlowCase& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder decoder(true, kDelay);
    decoder.ExpectAnswer(Millis{0});
    std::vector<KeyText> keys;
    for (const Piece& piece : c.pieces) {
      for (const KeyText& key : Drain(decoder, Millis{piece.at})) keys.push_back(key);
      decoder.Feed(piece.bytes, Millis{piece.at});
      for (const KeyText& key : Drain(decoder, Millis{piece.at})) keys.push_back(key);
    }
    for (const KeyText& key : Drain(decoder, Millis{c.end})) keys.push_back(key);
    EXPECT_EQ(Show(keys), Show(c.keys));
    EXPECT_EQ(decoder.DeviceAttributes().has_value(), c.answered);
    if (c.answered) {
      EXPECT_EQ(decoder.DeviceAttributes(), (std::vector<int>{62, 4}));
    }
  }
}

// While the start of an answer is held, a wait for a key until a deadline does not wait for it.
TEST(KeyDecoder, AHeldAnswerIsNoKeyToWaitFor) {
  KeyDecoder decoder(true, kDelay);
  decoder.ExpectAnswer(Millis{0});
  decoder.Feed("\x1b[?6", Millis{100});
  EXPECT_EQ(decoder.DelayDeadline(), Millis{125});
  EXPECT_EQ(decoder.Next(Millis{125}), std::nullopt);
  EXPECT_EQ(decoder.DelayDeadline(), std::nullopt);
  EXPECT_EQ(decoder.Deadline(), terminal::kAnswerPatience);
  EXPECT_TRUE(decoder.AnswerDue(Millis{2999}));
  EXPECT_FALSE(decoder.AnswerDue(Millis{3000}));
}

}  // namespace
