// SPDX-License-Identifier: GPL-2.0-or-later
// The window edition's icon files for the desktop, drawn by the window's own renderer
// (picture/icon.hpp): PNG pictures with alpha at the icon theme's sizes and a scalable SVG.
//
// Usage: make_icon FOLDER SIZE...  writes FOLDER/SIZExSIZE/apps/dorvantix.png for each size and
// FOLDER/scalable/apps/dorvantix.svg.
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "picture/icon.hpp"

namespace {

bool WritePng(const std::filesystem::path& file, const picture::Icon& icon) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(icon.side);
  png.height = static_cast<png_uint_32>(icon.side);
  png.format = PNG_FORMAT_RGBA;
  const bool written =
      png_image_write_to_file(&png, file.c_str(), 0, icon.rgba.data(), 0, nullptr) != 0;
  png_image_free(&png);
  return written;
}

bool WriteText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

std::filesystem::path Folder(const char* top, const std::string& size) {
  std::filesystem::path folder = std::filesystem::path(top) / size / "apps";
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: make_icon FOLDER SIZE...\n";
    return 2;
  }
  const picture::Icon icon = picture::DrawnIcon();
  for (int i = 2; i < argc; ++i) {
    const int side = std::atoi(argv[i]);
    if (side < 16 || side > 1024) {
      std::cerr << "make_icon: not an icon size: " << argv[i] << "\n";
      return 2;
    }
    const auto file =
        Folder(argv[1], std::to_string(side) + "x" + std::to_string(side)) / "dorvantix.png";
    if (!WritePng(file, picture::ScaledIcon(icon, side))) {
      std::cerr << "make_icon: cannot write " << file.string() << "\n";
      return 1;
    }
  }
  const auto svg = Folder(argv[1], "scalable") / "dorvantix.svg";
  if (!WriteText(svg, picture::IconSvg(icon))) {
    std::cerr << "make_icon: cannot write " << svg.string() << "\n";
    return 1;
  }
  return 0;
}
