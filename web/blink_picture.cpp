// SPDX-License-Identifier: GPL-2.0-or-later
#include "web/blink_picture.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace web {
namespace {

std::uint32_t Crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> values{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      values[n] = c;
    }
    return values;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char byte : bytes) {
    crc = table[(crc ^ static_cast<unsigned char>(byte)) & 0xFFu] ^ (crc >> 8);
  }
  return crc ^ 0xFFFFFFFFu;
}

void Put32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFFu);
}

void Put16(std::string& out, std::uint32_t value) {
  out += static_cast<char>((value >> 8) & 0xFFu);
  out += static_cast<char>(value & 0xFFu);
}

void Chunk(std::string& out, std::string_view type, std::string_view data) {
  Put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typed = out.size();
  out += type;
  out += data;
  Put32(out, Crc32(std::string_view(out).substr(typed)));
}

// The rows, each led by filter type 0, as a zlib stream of stored blocks: the cell is small,
// and the browser's decoding is the only reader.
std::string Zlib(std::string_view raw) {
  std::string out = "\x78\x01";
  std::size_t at = 0;
  do {
    const std::size_t length = std::min<std::size_t>(raw.size() - at, 65535);
    const bool last = at + length == raw.size();
    out += static_cast<char>(last ? 1 : 0);
    out += static_cast<char>(length & 0xFFu);
    out += static_cast<char>(length >> 8);
    out += static_cast<char>(~length & 0xFFu);
    out += static_cast<char>((~length >> 8) & 0xFFu);
    out += raw.substr(at, length);
    at += length;
  } while (at < raw.size());
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const char byte : raw) {
    a = (a + static_cast<unsigned char>(byte)) % 65521;
    b = (b + a) % 65521;
  }
  Put32(out, b << 16 | a);
  return out;
}

// A frame's control: the whole picture, shown for millis, its pixels replacing the frame before.
std::string FrameControl(std::uint32_t sequence, int width, int height, int millis) {
  std::string data;
  Put32(data, sequence);
  Put32(data, static_cast<std::uint32_t>(width));
  Put32(data, static_cast<std::uint32_t>(height));
  Put32(data, 0);
  Put32(data, 0);
  Put16(data, static_cast<std::uint32_t>(millis));
  Put16(data, 1000);
  data += '\0';  // nothing done with the frame after it is shown
  data += '\0';  // its pixels replace what is there
  return data;
}

}  // namespace

std::string BlinkPicture(const std::uint8_t* rgba, std::size_t pitch, int width, int height,
                         int millis) {
  const auto row_bytes = static_cast<std::size_t>(width) * 4;
  std::string clear;
  std::string cell;
  for (int y = 0; y < height; ++y) {
    clear += '\0';
    clear.append(row_bytes, '\0');
    cell += '\0';
    cell.append(reinterpret_cast<const char*>(rgba + static_cast<std::size_t>(y) * pitch),
                row_bytes);
  }
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  Put32(header, static_cast<std::uint32_t>(width));
  Put32(header, static_cast<std::uint32_t>(height));
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, red green blue alpha, no interlace
  Chunk(png, "IHDR", header);
  std::string animation;
  Put32(animation, 2);  // frames
  Put32(animation, 0);  // played without end
  Chunk(png, "acTL", animation);
  Chunk(png, "fcTL", FrameControl(0, width, height, millis));
  Chunk(png, "IDAT", Zlib(clear));
  Chunk(png, "fcTL", FrameControl(1, width, height, millis));
  std::string frame;
  Put32(frame, 2);
  frame += Zlib(cell);
  Chunk(png, "fdAT", frame);
  Chunk(png, "IEND", "");
  return png;
}

}  // namespace web
