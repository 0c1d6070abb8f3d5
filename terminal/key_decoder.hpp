// SPDX-License-Identifier: GPL-2.0-or-later
// Turns the bytes a terminal sends into the console's key texts.
//
// Pure: bytes and the time they arrived go in, key texts come out. An Escape byte that may begin a
// sequence is held until the escape delay has passed without more bytes; then it is the Escape key.
// The delay runs from the bytes' arrival; once the program tells of its looks for a key (Drained),
// from the moment it first looked with every byte the terminal had sent already read: a busy
// program never takes the rest of a sequence waiting unread in the terminal for keys of their own.
// A sequence once begun is never typed when its rest comes late: the terminal's answers arrive in
// pieces over slow links, and a piece that came late is skipped, not read as keys. While the
// answer asked for is due, what may begin it is held past the delay until its rest comes.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.hpp"

namespace terminal {

using console::KeyText;
using Millis = std::chrono::milliseconds;

// How long the rest of a sequence cut short may still come and be recognised as such.
inline constexpr Millis kSequencePatience{1000};
// How long an answer the terminal was asked for may take, from the question on. Until it has come,
// bytes that may begin it are held for its rest, whatever the gaps between its pieces.
inline constexpr Millis kAnswerPatience{3000};

class KeyDecoder {
 public:
  // utf8: the terminal sends UTF-8; typed characters are then mapped to their code page 437
  // codes (characters without one are dropped). Otherwise bytes from 128 up are dropped.
  KeyDecoder(bool utf8, Millis escape_delay);

  // Bytes read from the terminal at time now (any clock that only moves forward).
  void Feed(std::string_view bytes, Millis now);
  // The next complete key text, if any, as of time now.
  std::optional<KeyText> Next(Millis now);
  // The program looks for a key at time now, every byte the terminal had sent read: the escape
  // delay of what is held, with no key decoded before it, runs from the first such moment after
  // the bytes came.
  void Drained(Millis now);
  // When an incomplete sequence held back will be resolved without further bytes, if one is held.
  std::optional<Millis> Deadline() const;
  // The same while the escape delay runs, when a held Escape may still turn out to be the key
  // typed; none while the start of an answer is held for its rest.
  std::optional<Millis> DelayDeadline() const;
  // Drops every key and held byte.
  void Clear();
  // The terminal is a VT52, whose arrows send ESC A to ESC D: those pairs are then the arrows,
  // not an Escape and a letter.
  void TakeVt52Arrows() { vt52_arrows_ = true; }
  // The terminal was asked, at time now, for an answer (the device attributes).
  void ExpectAnswer(Millis now);
  // True while an answer asked for has not come, for at most kAnswerPatience.
  bool AnswerDue(Millis now) const;
  // The terminal's answer to the device attributes query (ESC [ c), once it has come: the
  // numbers it listed, 4 among them when it shows sixel images. Answers are never keys.
  const std::optional<std::vector<int>>& DeviceAttributes() const { return attributes_; }
  // Whether the terminal has answered OK to a kitty graphics query (ESC _ G ... a=q ...).
  bool ShowsKittyImages() const { return kitty_images_; }

 private:
  // Decodes what pending_ holds; flush: the escape delay has passed, so nothing more will
  // complete what is held, unless may_hold and it may begin the answer due.
  void Decode(bool flush, Millis now, bool may_hold = true);
  void ResolveIfDue(Millis now);
  // Whether bytes, arriving at now, are the rest of the sequence cut_ holds.
  bool Continues(std::string_view bytes, Millis now) const;
  void RecordAttributes(std::string_view params);
  // Where the escape delay of the pending bytes runs from; none while the program, which tells
  // of its looks, has not looked since they came.
  std::optional<Millis> DelayStart() const;

  bool utf8_;
  bool vt52_arrows_ = false;
  Millis escape_delay_;
  std::string pending_;     // bytes not yet decoded
  Millis pending_since_{};  // arrival time of the newest pending bytes
  // When the program first looked for a key with nothing more to read and no key before the
  // pending bytes, since they came; the escape delay runs from there.
  std::optional<Millis> drained_since_;
  bool told_of_looks_ = false;  // Drained has been called: the delay runs from the looks only
  std::deque<KeyText> keys_;
  std::optional<std::vector<int>> attributes_;
  bool kitty_images_ = false;
  // The rest of an overlong sequence or string is skipped, until its end or skip_until_.
  enum class Skip { kNone, kSequence, kString } skip_ = Skip::kNone;
  Millis skip_until_{};
  bool late_ = false;  // pending_ starts with a sequence begun before the last delay passed
  // The start of a sequence (or the Escape taken alone) that the delay cut short, kept in case
  // its rest comes within kSequencePatience of cut_since_.
  std::string cut_;
  Millis cut_since_{};
  std::optional<Millis> answer_due_until_;
  bool holding_answer_ = false;  // pending_ may begin the answer due, held past the delay
};

}  // namespace terminal
