// SPDX-License-Identifier: GPL-2.0-or-later
#include "web/blink_picture.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

// PNG stores its numbers with the highest byte first, so 00 00 01 2C reads as 300. Each byte
// passes through unsigned char because a plain char may be negative, and its sign would then fill
// the higher bits. The caller keeps at + 3 within the text.
std::uint32_t Read32(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
         static_cast<unsigned char>(bytes[at + 3]);
}

// The size must be the exact inflated length: uncompress fails when the buffer is too small, and
// the check of length catches a stream that ends early.
std::string Inflate(const std::string& stream, std::size_t size) {
  std::string out(size, '\0');
  uLongf length = size;
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                       reinterpret_cast<const Bytef*>(stream.data()), stream.size()),
            Z_OK);
  EXPECT_EQ(length, size);
  return out;
}

// Read back with zlib: every chunk's check, the two frames' timing, and their pixels, the first
// clear and the second the cell's; a cell larger than one stored block of 64 KiB too.
TEST(BlinkPicture, PlaysClearThenTheCell) {
  for (const auto& [width, height] : {std::pair{11, 25}, std::pair{160, 120}}) {
    // The cell's rows lie within a wider picture.
    const std::size_t pitch = static_cast<std::size_t>(width) * 4 + 12;
    // The 12 bytes after each row hold the pattern too, so padding taken for pixels would show:
    // for the cell of width 11, a row is 44 bytes of pixels in a pitch of 56.
    std::vector<std::uint8_t> cell(pitch * height);
    for (std::size_t k = 0; k < cell.size(); ++k) cell[k] = static_cast<std::uint8_t>(k * 37 % 251);
    const std::string png = web::BlinkPicture(cell.data(), pitch, width, height, 250);
    ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    std::multimap<std::string, std::string> chunks;
    std::vector<std::string> order;
    // A chunk is its length, type, data and check, four bytes each but the data, hence the step of
    // 12 + length. The check covers type and data but not the length.
    for (std::size_t at = 8; at < png.size();) {
      const std::uint32_t length = Read32(png, at);
      const std::string type = png.substr(at + 4, 4);
      const std::string data = png.substr(at + 8, length);
      const uLong crc = crc32(crc32(0, nullptr, 0),
                              reinterpret_cast<const Bytef*>(png.data() + at + 4), length + 4);
      EXPECT_EQ(Read32(png, at + 8 + length), crc) << type;
      chunks.emplace(type, data);
      order.push_back(type);
      at += 12 + length;
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"IHDR", "acTL", "fcTL", "IDAT", "fcTL", "fdAT", "IEND"}));
    const std::string header = chunks.find("IHDR")->second;
    EXPECT_EQ(Read32(header, 0), static_cast<std::uint32_t>(width));
    EXPECT_EQ(Read32(header, 4), static_cast<std::uint32_t>(height));
    EXPECT_EQ(header.substr(8), std::string("\x08\x06\x00\x00\x00", 5));
    EXPECT_EQ(chunks.find("acTL")->second, std::string("\0\0\0\2\0\0\0\0", 8));
    // The delay follows five numbers of four bytes (sequence, width, height and the two offsets),
    // so it starts at byte 20.
    for (auto [at, end] = chunks.equal_range("fcTL"); at != end; ++at) {
      // 250 / 1000 of a second.
      EXPECT_EQ(at->second.substr(20, 4), std::string("\0\xfa\x03\xe8", 4));
    }
    // Each row has a filter byte before its pixels: 120 rows of 641 bytes make 76920, more than a
    // stored block's 65535.
    const std::size_t raw = static_cast<std::size_t>(height) * (1 + width * 4);
    EXPECT_EQ(Inflate(chunks.find("IDAT")->second, raw), std::string(raw, '\0'));
    const std::string frame = chunks.find("fdAT")->second;
    // The two fcTL chunks take sequence numbers 0 and 1, so the frame's data has 2. That number
    // stands before the zlib stream and is cut off before inflating.
    EXPECT_EQ(Read32(frame, 0), 2u);
    const std::string pixels = Inflate(frame.substr(4), raw);
    for (int y = 0; y < height; ++y) {
      const std::string row =
          pixels.substr(static_cast<std::size_t>(y) * (1 + width * 4), 1 + width * 4);
      EXPECT_EQ(row[0], '\0');
      EXPECT_EQ(row.substr(1), std::string(reinterpret_cast<const char*>(cell.data()) + y * pitch,
                                           static_cast<std::size_t>(width) * 4))
          << "row " << y;
    }
  }
}

}  // namespace
