// SPDX-License-Identifier: GPL-2.0-or-later
#include "terminal/kitty_image.hpp"

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace terminal {
namespace {

// The image's number among the program's own: the query's and the page's.
constexpr int kQueryImage = 31;
constexpr int kPageImage = 1;
// The protocol's largest piece of payload in one escape sequence.
constexpr std::size_t kChunk = 4096;

std::string Base64(const unsigned char* data, std::size_t size) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((size + 2) / 3 * 4);
  for (std::size_t i = 0; i < size; i += 3) {
    const std::uint32_t a = data[i];
    const std::uint32_t b = i + 1 < size ? data[i + 1] : 0;
    const std::uint32_t c = i + 2 < size ? data[i + 2] : 0;
    const std::uint32_t triple = (a << 16) | (b << 8) | c;
    out += kDigits[(triple >> 18) & 63];
    out += kDigits[(triple >> 12) & 63];
    out += i + 1 < size ? kDigits[(triple >> 6) & 63] : '=';
    out += i + 2 < size ? kDigits[triple & 63] : '=';
  }
  return out;
}

}  // namespace

std::string KittyQuery() {
  // One black pixel, sent directly: the smallest image there is.
  return "\033_Gi=" + std::to_string(kQueryImage) + ",s=1,v=1,a=q,t=d,f=24;AAAA\033\\";
}

std::string KittyImageOf(const TwoColourImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
    return {};
  }
  std::vector<unsigned char> rgba;
  rgba.reserve(image.pixels.size() * 4);
  for (const std::uint8_t pixel : image.pixels) {
    const unsigned char level = pixel == 1 ? 255 : 0;
    const unsigned char alpha = pixel == kUnpainted ? 0 : 255;
    rgba.insert(rgba.end(), {level, level, level, alpha});
  }
  // Compressed, as the protocol allows: the page is mostly black, and a megabyte shrinks to a few
  // kilobytes.
  uLongf packed_size = compressBound(static_cast<uLong>(rgba.size()));
  std::vector<unsigned char> packed(packed_size);
  if (compress2(packed.data(), &packed_size, rgba.data(), static_cast<uLong>(rgba.size()), 6) !=
      Z_OK) {
    return {};
  }
  const std::string payload = Base64(packed.data(), packed_size);
  // Shown at once (a=T), quietly (q=2: no answer to read), the cursor not moved (C=1).
  std::string out;
  for (std::size_t at = 0; at < payload.size(); at += kChunk) {
    const bool last = at + kChunk >= payload.size();
    out += "\033_G";
    if (at == 0) {
      out += "a=T,f=32,o=z,q=2,C=1,i=" + std::to_string(kPageImage) +
             ",s=" + std::to_string(image.width) + ",v=" + std::to_string(image.height) + ',';
    }
    out += last ? "m=0;" : "m=1;";
    out += payload.substr(at, kChunk);
    out += "\033\\";
  }
  return out;
}

std::string KittyDeleteAll() {
  return "\033_Ga=d,d=A,q=2\033\\";
}

}  // namespace terminal
