// Turns the bytes a terminal sends into the console's key texts.
//
// Pure: bytes and the time they arrived go in, key texts come out. An Escape byte that may begin a
// sequence is held until the escape delay has passed without more bytes; then it is the Escape key.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace terminal {

using KeyText = std::string;
using Millis = std::chrono::milliseconds;

class KeyDecoder {
 public:
  // utf8: the terminal sends UTF-8; typed characters are then mapped to their code page 437
  // codes (characters without one are dropped). Otherwise bytes from 128 up are dropped.
  KeyDecoder(bool utf8, Millis escape_delay);

  // Bytes read from the terminal at time now (any clock that only moves forward).
  void Feed(std::string_view bytes, Millis now);
  // The next complete key text, if any, as of time now.
  std::optional<KeyText> Next(Millis now);
  // When an incomplete sequence held back will be resolved without further bytes, if one is held.
  std::optional<Millis> Deadline() const;
  // Drops every key and held byte.
  void Clear();
  // The terminal's answer to the device attributes query (ESC [ c), once it has come: the
  // numbers it listed, 4 among them when it shows sixel images. Answers are never keys.
  const std::optional<std::vector<int>>& DeviceAttributes() const { return attributes_; }

 private:
  // Decodes what pending_ holds; flush: the escape delay has passed, so nothing more will
  // complete what is held.
  void Decode(bool flush);
  void ResolveIfDue(Millis now);
  void RecordAttributes(std::string_view params);

  bool utf8_;
  Millis escape_delay_;
  std::string pending_;     // bytes not yet decoded
  Millis pending_since_{};  // arrival time of the newest pending bytes
  std::deque<KeyText> keys_;
  std::optional<std::vector<int>> attributes_;
  bool discarding_ = false;  // inside an overlong sequence: its bytes up to the final are skipped
};

}  // namespace terminal
