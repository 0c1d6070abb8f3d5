#define SDL_MAIN_HANDLED
#include "window/sdl_console.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <deque>
#include <vector>

#include "console/fatal.hpp"
#include "console/screen.hpp"
#include "window/pixels.hpp"
#include "window/quiet_sound.hpp"
#include "window/sdl_keys.hpp"

namespace window {
namespace {

constexpr Uint64 kBlinkMillis = 250;
constexpr Uint64 kTypeAheadPauseMillis = 400;
// The audio device stays open a while after a sound, so that the tones of a held cursor key do
// not each wait for it to open; then it closes, and with it the audio thread that would keep an
// idle program awake.
constexpr Uint64 kAudioLingerMillis = 1000;
constexpr int kSampleRate = 44100;
constexpr Sint16 kAmplitude = 4000;
// The PC's timer: 1193180 Hz divided by 65536.
constexpr double kTicksPerSecond = 1193180.0 / 65536.0;
// BASIC's BEEP: 800 Hz for a quarter of a second.
constexpr double kBeepHz = 800.0;
constexpr double kBeepSeconds = 0.25;
// Sounds queued beyond this are dropped rather than heard long after their keys.
constexpr double kMostQueuedSeconds = 0.5;

// SDL turns SIGINT and SIGTERM alike into its quit event; the signal is noted on the way, so that
// the run ends with 128 + its number, as on a terminal.
volatile std::sig_atomic_t g_quit_signal = 0;
void (*g_sdl_handlers[NSIG])(int) = {};

void NoteSignal(int number) {
  g_quit_signal = number;
  if (auto sdl = g_sdl_handlers[number]; sdl != nullptr && sdl != SIG_DFL && sdl != SIG_IGN) {
    sdl(number);
  }
}

void NoteSignalsBeforeSdl() {
  for (int number : {SIGINT, SIGTERM}) g_sdl_handlers[number] = std::signal(number, NoteSignal);
}

int QuitStatus() {
  return g_quit_signal != 0 ? 128 + g_quit_signal : kInterruptedStatus;
}

class WindowConsole : public console::KeySource, public console::Presenter, public console::Sound {
 public:
  WindowConsole() = default;
  WindowConsole(const WindowConsole&) = delete;
  WindowConsole& operator=(const WindowConsole&) = delete;
  ~WindowConsole() { Close(); }

  bool Open() {
    // A program that waits for a key all day should not keep the screen saver away.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The picture is scaled on the processor and handed to the window system as it is: a 3D
    // renderer behind the window surface would wake threads of its own at every blink.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    initialised_ = true;
    NoteSignalsBeforeSdl();
    const int scale = StartingScale();
    window_ = SDL_CreateWindow("DORVANTIX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kPictureWidth * scale, kPictureHeight * scale, SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) return false;
    SDL_SetWindowMinimumSize(window_, kPictureWidth, kPictureHeight);
    if (!Show()) return false;
    SDL_StartTextInput();
    return true;
  }

  void Close() {
    if (audio_ != 0) SDL_CloseAudioDevice(audio_);
    audio_ = 0;
    if (source_ != nullptr) SDL_FreeSurface(source_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    source_ = nullptr;
    window_ = nullptr;
    if (initialised_) SDL_Quit();
    initialised_ = false;
  }

  console::KeyText Poll() override {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) Handle(event);
    Tick();
    return TakeKey();
  }

  console::KeyText Wait() override {
    for (;;) {
      if (!keys_.empty()) return TakeKey();
      SDL_Event event;
      const int timeout = MillisToNextTick();
      const int got = timeout < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeout);
      if (got != 0) Handle(event);
      Tick();
    }
  }

  void DiscardTypeAhead() override {
    const Uint64 until = SDL_GetTicks64() + kTypeAheadPauseMillis;
    for (Uint64 now = SDL_GetTicks64(); now < until; now = SDL_GetTicks64()) {
      SDL_Event event;
      const int left = static_cast<int>(until - now);
      const int timeout = MillisToNextTick();
      if (SDL_WaitEventTimeout(&event, timeout < 0 ? left : std::min(left, timeout)) != 0) {
        Handle(event);
      }
      Tick();
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) Handle(event);
    keys_.clear();
  }

  void Present(const console::Frame& frame) override {
    frame_ = frame;
    cursor_on_ = true;
    next_blink_ = SDL_GetTicks64() + kBlinkMillis;
    Render(frame_, true, picture_);
    converted_ = false;
    Show();
  }

  void Beep() override { Play(kBeepHz, kBeepSeconds); }

  void Tone(double frequency_hz, double ticks) override {
    Play(frequency_hz, ticks / kTicksPerSecond);
  }

 private:
  static int StartingScale() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    // Room for the window's frame and title.
    const int scale = std::min(usable.w / kPictureWidth, (usable.h - 64) / kPictureHeight);
    return std::clamp(scale, 1, 2);
  }

  bool Blinking() const {
    return window_ != nullptr && frame_.mode == console::DisplayMode::TextScreen;
  }

  // Milliseconds until the cursor blinks or the audio device may close; -1 when neither is due.
  int MillisToNextTick() const {
    Uint64 due = 0;
    if (Blinking()) due = next_blink_;
    if (audio_ != 0) due = due == 0 ? audio_until_ : std::min(due, audio_until_);
    if (due == 0) return -1;
    const Uint64 now = SDL_GetTicks64();
    return due <= now ? 0 : static_cast<int>(due - now);
  }

  void Tick() {
    const Uint64 now = SDL_GetTicks64();
    if (Blinking() && now >= next_blink_) {
      cursor_on_ = !cursor_on_;
      next_blink_ = now + kBlinkMillis;
      RenderTextCell(frame_, frame_.cursor_row, frame_.cursor_column, cursor_on_, picture_);
      ShowCell(frame_.cursor_row, frame_.cursor_column);
    }
    if (audio_ != 0 && now >= audio_until_) {
      if (SDL_GetQueuedAudioSize(audio_) == 0) {
        SDL_CloseAudioDevice(audio_);
        audio_ = 0;
      } else {
        // A device that plays slower than it should: look again later, not at once.
        audio_until_ = now + 100;
      }
    }
  }

  void Handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        throw console::Ended{QuitStatus()};
      case SDL_KEYDOWN: {
        const KeyPress press = KeyOfPress(event.key.keysym.sym, event.key.keysym.mod);
        if (press.kind == KeyPress::Kind::Interrupt) throw console::Ended{kInterruptedStatus};
        if (press.kind == KeyPress::Kind::Key) keys_.push_back(press.key);
        break;
      }
      case SDL_TEXTINPUT:
        for (console::KeyText& key : KeysOfText(event.text.text)) keys_.push_back(std::move(key));
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw console::Ended{kInterruptedStatus};
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          Show();
        }
        break;
      default:
        break;
    }
  }

  console::KeyText TakeKey() {
    if (keys_.empty()) return {};
    console::KeyText key = std::move(keys_.front());
    keys_.pop_front();
    return key;
  }

  // The picture in the window surface's own pixel format, so that showing it only scales.
  bool Convert(const SDL_Surface& surface) {
    if (source_ == nullptr || source_->format->format != surface.format->format) {
      if (source_ != nullptr) SDL_FreeSurface(source_);
      source_ = SDL_CreateRGBSurfaceWithFormat(
          0, kPictureWidth, kPictureHeight, surface.format->BitsPerPixel, surface.format->format);
      if (source_ == nullptr) return false;
      SDL_SetSurfaceBlendMode(source_, SDL_BLENDMODE_NONE);
      converted_ = false;
    }
    if (!converted_) {
      converted_ = SDL_ConvertPixels(kPictureWidth, kPictureHeight, SDL_PIXELFORMAT_RGB24,
                                     picture_.rgb.data(), kPictureWidth * 3,
                                     source_->format->format, source_->pixels, source_->pitch) == 0;
    }
    return converted_;
  }

  // Whole factors only, the picture centred: every PC pixel stays the same size.
  static SDL_Rect PictureArea(const SDL_Surface& surface) {
    const int scale = std::max(1, std::min(surface.w / kPictureWidth, surface.h / kPictureHeight));
    return {(surface.w - kPictureWidth * scale) / 2, (surface.h - kPictureHeight * scale) / 2,
            kPictureWidth * scale, kPictureHeight * scale};
  }

  bool Show() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || !Convert(*surface)) return false;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_Rect area = PictureArea(*surface);
    SDL_BlitScaled(source_, nullptr, surface, &area);
    return SDL_UpdateWindowSurface(window_) == 0;
  }

  // Shows one cell again, as the cursor blinks: the rest of the window is left as it is.
  void ShowCell(int row, int column) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || source_ == nullptr ||
        source_->format->format != surface->format->format) {
      Show();
      return;
    }
    SDL_Rect cell{(column - 1) * 8, (row - 1) * kTextCellHeight, 8, kTextCellHeight};
    const std::size_t first =
        (static_cast<std::size_t>(cell.y) * kPictureWidth + static_cast<std::size_t>(cell.x)) * 3;
    auto* target = static_cast<std::uint8_t*>(source_->pixels) +
                   static_cast<std::size_t>(cell.y) * static_cast<std::size_t>(source_->pitch) +
                   static_cast<std::size_t>(cell.x) * source_->format->BytesPerPixel;
    SDL_ConvertPixels(cell.w, cell.h, SDL_PIXELFORMAT_RGB24, picture_.rgb.data() + first,
                      kPictureWidth * 3, source_->format->format, target, source_->pitch);
    const SDL_Rect area = PictureArea(*surface);
    const int scale = area.w / kPictureWidth;
    SDL_Rect shown{area.x + cell.x * scale, area.y + cell.y * scale, cell.w * scale,
                   cell.h * scale};
    SDL_BlitScaled(source_, &cell, surface, &shown);
    SDL_UpdateWindowSurfaceRects(window_, &shown, 1);
  }

  bool OpenAudio() {
    if (audio_ != 0) return true;
    if (audio_failed_) return false;
    QuietSoundLibraries();
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      audio_failed_ = true;
      return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    SDL_AudioSpec obtained{};
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (audio_ == 0) {
      // No sound device: the program runs on in silence.
      audio_failed_ = true;
      return false;
    }
    SDL_PauseAudioDevice(audio_, 0);
    return true;
  }

  // A square wave, as the PC speaker gives it.
  void Play(double frequency_hz, double seconds) {
    if (frequency_hz <= 0 || seconds <= 0 || !OpenAudio()) return;
    const Uint32 queued = SDL_GetQueuedAudioSize(audio_);
    if (queued > static_cast<Uint32>(kMostQueuedSeconds * kSampleRate * sizeof(Sint16))) return;
    const auto count = static_cast<std::size_t>(std::lround(seconds * kSampleRate));
    std::vector<Sint16> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
      const double phase = std::fmod(static_cast<double>(i) * frequency_hz / kSampleRate, 1.0);
      samples[i] = phase < 0.5 ? kAmplitude : static_cast<Sint16>(-kAmplitude);
    }
    SDL_QueueAudio(audio_, samples.data(), static_cast<Uint32>(count * sizeof(Sint16)));
    const Uint64 playing_millis =
        (queued / sizeof(Sint16) + count) * 1000 / static_cast<Uint64>(kSampleRate);
    audio_until_ = SDL_GetTicks64() + playing_millis + kAudioLingerMillis;
  }

  bool initialised_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Surface* source_ = nullptr;
  bool converted_ = false;
  console::Frame frame_;
  Picture picture_;
  bool cursor_on_ = true;
  Uint64 next_blink_ = 0;
  std::deque<console::KeyText> keys_;
  SDL_AudioDeviceID audio_ = 0;
  bool audio_failed_ = false;
  Uint64 audio_until_ = 0;
};

}  // namespace

int RunInWindow(const std::function<int(console::Screen&)>& program) {
  WindowConsole window;
  if (!window.Open()) {
    std::fprintf(stderr, "dorvantix-window: cannot open a window: %s\n", SDL_GetError());
    return kNoWindowStatus;
  }
  int status = 0;
  try {
    console::Screen screen(window, window, &window);
    status = program(screen);
  } catch (const console::Ended& end) {
    status = end.status;
  }
  window.Close();
  return status;
}

}  // namespace window
