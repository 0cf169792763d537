/*
 * Runs the program in an SDL window. StartWindow creates one WindowSession and enters it in Sys()
 * as keyboard, clock and shell; StopWindow takes it out again and closes SDL. The work is done
 * inside the program's own calls: waiting for a key, testing for one or delaying runs Pump, which
 * turns SDL events into PC key bytes in a queue, and Present, which redraws if the text or
 * graphics changed. A program that computes without such calls has PresentWindow to draw the
 * picture.
 */
#include "window/window_frontend.h"

#include <SDL.h>

#include <algorithm>
#include <cfenv>
#include <chrono>
#include <csignal>
#include <deque>
#include <memory>

#include "display/console.h"
#include "display/graph.h"
#include "platform/services.h"
#include "platform/shell_runner.h"
#include "platform/virtual_clock.h"
#include "sound/audio_speaker.h"
#include "window/window_keys.h"
#include "window/window_picture.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kBaseWidth = 640, kBaseHeight = 480;  // the window at factor 1
constexpr milliseconds kBlinkHalf{267};             // about 1.9 blinks a second
constexpr milliseconds kFrameInterval{16};          // drawing while the program computes
constexpr milliseconds kPollInterval{1};
// The scan code of Alt+F4: ExtendedKeyCode maps 107 to 235, KeyAltF4.
constexpr int kAltF4 = 107;

// The graphics driver's arithmetic may raise floating-point flags, which the program reads
// as faults of its own computations: SDL calls keep the program's floating-point state.
class KeepFloatingPointState {
 public:
  KeepFloatingPointState() { std::fegetenv(&saved_); }
  ~KeepFloatingPointState() { std::fesetenv(&saved_); }
  KeepFloatingPointState(const KeepFloatingPointState&) = delete;
  KeepFloatingPointState& operator=(const KeepFloatingPointState&) = delete;

 private:
  std::fenv_t saved_;
};

// Set while the handler is installed; the handler does nothing but store to this atomic flag, as
// little else is allowed in a signal handler.
std::atomic<bool>* gBreak = nullptr;
void OnInterrupt(int) {
  if (gBreak) gBreak->store(true);
}

// Owns window, renderer and texture; the services hold plain pointers to it, so it must be taken
// out of Sys() before it is destroyed.
class WindowSession : public Keyboard, public Clock, public CommandShell {
 public:
  WindowSession(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {
    lastPoll_ = lastPresent_ = SteadyClock::now();
  }
  ~WindowSession() override {
    // The texture belongs to the renderer and the renderer to the window, hence this order.
    if (texture_) SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
  }
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;

  bool KeyPressed() override {
    if (SteadyClock::now() - lastPoll_ >= kPollInterval) Pump(0);
    PresentThrottled();
    return !keys_.empty();
  }
  // 0 means either no key or the first byte of an extended key, and no events are fetched here.
  Byte PeekChar() override { return keys_.empty() ? 0 : keys_.front(); }
  Byte ReadChar() override {
    WaitKey();
    const Byte c = keys_.front();
    keys_.pop_front();
    return c;
  }
  void WaitForKey() override { WaitKey(); }

  DateTime Now() override { return LocalTimeNow(); }

  void Delay(unsigned ms) override {
    const auto deadline = SteadyClock::now() + milliseconds(ms);
    for (;;) {
      PresentThrottled();
      const auto now = SteadyClock::now();
      if (now >= deadline) return;
      // Sleeps in slices of at most 16 ms so the window keeps drawing and taking keys; rounding up
      // makes a rest of 0.4 ms a wait of 1, not a spin at 0.
      Pump(static_cast<int>(
          std::min(std::chrono::ceil<milliseconds>(deadline - now), kFrameInterval).count()));
    }
  }

  void Run() override {
    keys_.clear();
    RunCommandShell();
    invalid_ = true;
  }

  // Draws the picture now if anything in it changed.
  void Present();

 private:
  void WaitKey() {
    while (keys_.empty()) {
      // Draws before sleeping, so output such as a prompt is visible, and wakes for the next blink
      // change.
      Present();
      Pump(static_cast<int>(UntilBlinkChange().count()));
    }
  }
  void PresentThrottled() {
    if (SteadyClock::now() - lastPresent_ >= kFrameInterval) Present();
  }
  void Pump(int timeoutMs);
  void Handle(const SDL_Event& event);
  bool BlinkOn() const;
  milliseconds UntilBlinkChange() const;
  bool TextBlinks() const;

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0, textureHeight_ = 0;
  WindowPicture picture_;
  std::deque<Byte> keys_;
  SteadyClock::time_point lastPoll_, lastPresent_;
  const SteadyClock::time_point start_ = SteadyClock::now();
  bool invalid_ = true, shownGraphics_ = false, shownBlink_ = false;
  std::uint64_t shownVersion_ = 0;
};

bool WindowSession::BlinkOn() const {
  return ((SteadyClock::now() - start_) / kBlinkHalf) % 2 == 0;
}

milliseconds WindowSession::UntilBlinkChange() const {
  const auto since = std::chrono::duration_cast<milliseconds>(SteadyClock::now() - start_);
  // At 300 ms this gives 267 - 33 + 1 = 235, just past the change at 534; the result is at least
  // 2, so WaitKey never spins.
  return kBlinkHalf - since % kBlinkHalf + milliseconds(1);
}

bool WindowSession::TextBlinks() const {
  const TextConsole& con = Con();
  if (con.CursorVisible()) return true;
  for (int row = 1; row <= TextConsole::kRows; ++row) {
    for (int column = 1; column <= TextConsole::kCols; ++column) {
      if (con.At(column, row).attr & 0x80) return true;
    }
  }
  return false;
}

void WindowSession::Present() {
  const GraphicsCanvas* canvas = Sys().graph;
  const bool graphics = canvas && canvas->Active();
  const std::uint64_t version = graphics ? canvas->Version() : Con().Version();
  const bool blink = BlinkOn();
  // TextBlinks scans the cells and so comes last, reached only when nothing else changed and the
  // blink phase did.
  const bool changed = invalid_ || graphics != shownGraphics_ || version != shownVersion_ ||
                       (!graphics && blink != shownBlink_ && TextBlinks());
  if (!changed) return;
  KeepFloatingPointState keep;
  if (graphics) {
    DrawGraphicsPicture(*canvas, picture_);
  } else {
    DrawTextPicture(Con(), blink, picture_);
  }
  // Graphics and text pictures may differ in size; the logical size then scales the new one to the
  // window by whole factors.
  if (!texture_ || textureWidth_ != picture_.width || textureHeight_ != picture_.height) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 picture_.width, picture_.height);
    textureWidth_ = picture_.width;
    textureHeight_ = picture_.height;
    SDL_RenderSetLogicalSize(renderer_, picture_.width, picture_.height);
    SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
  }
  SDL_UpdateTexture(texture_, nullptr, picture_.pixels.data(),
                    picture_.width * static_cast<int>(sizeof(std::uint32_t)));
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  invalid_ = false;
  shownGraphics_ = graphics;
  shownVersion_ = version;
  shownBlink_ = blink;
  lastPresent_ = SteadyClock::now();
}

void WindowSession::Pump(int timeoutMs) {
  KeepFloatingPointState keep;
  SDL_Event event;
  // Waits for the first event only; the rest of the queue is taken without waiting.
  if (SDL_WaitEventTimeout(&event, std::max(0, timeoutMs))) {
    Handle(event);
    while (SDL_PollEvent(&event)) Handle(event);
  }
  lastPoll_ = SteadyClock::now();
}

void WindowSession::Handle(const SDL_Event& event) {
  std::string bytes;
  switch (event.type) {
    case SDL_KEYDOWN:
      bytes = PcKeysOfKeyPress(event.key.keysym.scancode, event.key.keysym.mod);
      break;
    case SDL_TEXTINPUT:
      bytes = PcKeysOfText(event.text.text, SDL_GetModState());
      break;
    case SDL_QUIT:
      // Closing the window types Alt+F4 and leaves the ending to the program. The brace list keeps
      // the leading 0, at which a C string would end.
      bytes = std::string{'\0', static_cast<char>(kAltF4)};
      break;
    case SDL_WINDOWEVENT:
      invalid_ = true;  // exposed, resized, restored: draw again
      break;
    default:
      break;
  }
  keys_.insert(keys_.end(), bytes.begin(), bytes.end());
}

// The largest whole factor at which the window fits nine tenths of the display.
int StartFactor() {
  SDL_Rect bounds{};
  if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) return 1;
  // A usable area of 2560 by 1400 allows 3 across and 2 down, so 2.
  const int factor = std::min(bounds.w * 9 / 10 / kBaseWidth, bounds.h * 9 / 10 / kBaseHeight);
  return std::max(1, factor);
}

std::unique_ptr<WindowSession> gSession;
std::unique_ptr<FrontendSpeaker> gSpeaker;
void (*gOldInterrupt)(int) = SIG_DFL;

}  // namespace

bool StartWindow(std::string& error) {
  if (gSession) return true;
  KeepFloatingPointState keep;
  // Keeps SDL from taking over SIGINT, which OnInterrupt handles; it must precede the start of
  // video.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  const int factor = StartFactor();
  SDL_Window* window =
      SDL_CreateWindow("Quorvix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       kBaseWidth * factor, kBaseHeight * factor, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  if (!renderer) {
    // The error text is taken before the cleanup, whose SDL calls could replace it.
    error = std::string("cannot open a window: ") + SDL_GetError();
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_SetWindowMinimumSize(window, kBaseWidth, kBaseHeight);
  SDL_StartTextInput();
  gSession = std::make_unique<WindowSession>(window, renderer);
  gSpeaker = std::make_unique<FrontendSpeaker>(AudioSpeaker::Open(), nullptr);
  Services& sys = Sys();
  sys.keyboard = gSession.get();
  sys.clock = gSession.get();
  sys.shell = gSession.get();
  sys.speaker = gSpeaker.get();
  sys.restoreScreen = [] { StopWindow(); };
  // The flag is set before the handler goes in, and StopWindow removes the handler before clearing
  // it.
  gBreak = &sys.breakPending;
  gOldInterrupt = std::signal(SIGINT, OnInterrupt);
  gSession->Present();
  return true;
}

void StopWindow() {
  if (!gSession) return;
  KeepFloatingPointState keep;
  Services& sys = Sys();
  if (sys.keyboard == gSession.get()) sys.keyboard = nullptr;
  if (sys.clock == gSession.get()) sys.clock = nullptr;
  if (sys.shell == gSession.get()) sys.shell = nullptr;
  if (sys.speaker == gSpeaker.get()) sys.speaker = nullptr;
  std::signal(SIGINT, gOldInterrupt);
  gBreak = nullptr;
  // The session destroys its window and renderer, which must happen while video is still running.
  gSession.reset();
  gSpeaker.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void PresentWindow() {
  if (gSession) gSession->Present();
}
