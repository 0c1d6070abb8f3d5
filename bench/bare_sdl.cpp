// SPDX-License-Identifier: GPL-2.0-or-later
// The anchor of window_key_bench: a bare SDL2 program that shows a 640 x 400 frame in its window
// surface and, at every key, fills it anew and presents it. It waits for events and does nothing
// else.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdint>

int main() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 2;
  SDL_Window* window =
      SDL_CreateWindow("bare SDL2", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 400, 0);
  if (window == nullptr) return 2;
  std::uint8_t shade = 0;
  const auto show = [&] {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, shade, 85, 170));
    SDL_UpdateWindowSurface(window);
  };
  show();
  for (SDL_Event event; SDL_WaitEvent(&event) != 0;) {
    if (event.type == SDL_QUIT) break;
    if (event.type == SDL_KEYDOWN) {
      shade = static_cast<std::uint8_t>(shade + 40);
      show();
    } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
      show();
    }
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
