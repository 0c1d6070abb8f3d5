// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzzes the key decoder: any bytes, split anywhere, arriving at any pace, give only well-formed
// key texts, and never more keys than bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "terminal/key_decoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const bool utf8 = (data[0] & 1) != 0;
  terminal::KeyDecoder decoder(utf8, terminal::Millis{25});
  terminal::Millis now{0};
  // With the device attributes asked for, the start of their answer may be held for its rest.
  if ((data[0] & 2) != 0) decoder.ExpectAnswer(now);
  // As the terminal does: the escape delay runs from the program's looks for a key.
  const bool looks = (data[0] & 4) != 0;
  if (looks) decoder.Drained(now);
  if ((data[0] & 8) != 0) decoder.TakeVt52Arrows();
  std::size_t keys = 0;
  std::size_t i = 1;
  while (i < size) {
    // Each chunk: one byte of length and pace, then the bytes themselves.
    const std::size_t length = std::min<std::size_t>(1 + (data[i] & 15), size - i - 1);
    now += terminal::Millis{(data[i] >> 4) * 4};
    ++i;
    decoder.Feed(std::string_view(reinterpret_cast<const char*>(data + i), length), now);
    i += length;
    while (auto key = decoder.Next(now)) {
      ++keys;
      const bool single = key->size() == 1 && (*key)[0] != '\0';
      const bool extended = key->size() == 2 && (*key)[0] == '\0';
      if (!single && !extended) std::abort();
    }
    if (looks) decoder.Drained(now);
  }
  if (looks) decoder.Drained(now);
  now += terminal::kAnswerPatience + terminal::Millis{1000};
  while (decoder.Next(now)) ++keys;
  if (decoder.Deadline()) std::abort();
  if (keys > size) std::abort();
  return 0;
}
