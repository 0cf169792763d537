#include "terminal/terminal_frontend.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "display/console.h"
#include "pictures/kitty_image.h"
#include "platform/ending_signals.h"
#include "platform/services.h"
#include "platform/shell_runner.h"
#include "platform/virtual_clock.h"
#include "sound/audio_speaker.h"
#include "terminal/key_parser.h"
#include "terminal/terminal_replies.h"
#include "terminal/terminal_screen.h"
#include "text/cp437.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

namespace {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kEscDelay{25};  // a lone Esc byte is the Esc key after this
// The longest wait for the device attributes at start, which every terminal answers after
// the other queries; slow links and busy terminals take a few hundred milliseconds.
constexpr milliseconds kReplyTimeout{1000};
constexpr milliseconds kPollInterval{1};  // key polls read the terminal at most this often
constexpr Byte kCtrlC = 3;
constexpr int kHangupStatus = 128 + SIGHUP;

// What the signal handlers need, in plain memory they may touch.
struct SignalState {
  volatile sig_atomic_t active = 0;     // the terminal is in the program's modes
  volatile sig_atomic_t inShell = 0;    // the command shell has the terminal
  volatile sig_atomic_t suspended = 0;  // stopped by Ctrl+Z, terminal given back
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t continued = 0;
  volatile sig_atomic_t givenBack = 0;  // the screen was given back for a stop
  int wakeRead = -1, wakeWrite = -1;
  std::atomic<bool>* breakPending = nullptr;
  termios shellModes{}, programModes{};
  char restore[512] = {};  // bytes that give the terminal back
  std::size_t restoreLength = 0;
};
SignalState gSignals;

void Wake() {
  if (gSignals.wakeWrite < 0) return;
  const char byte = 0;
  [[maybe_unused]] const ssize_t n = write(gSignals.wakeWrite, &byte, 1);
}

// Gives the terminal back with async-signal-safe calls only.
void EmergencyRestore() {
  if (!gSignals.active) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &gSignals.shellModes);
  [[maybe_unused]] const ssize_t n = write(STDOUT_FILENO, gSignals.restore, gSignals.restoreLength);
}

void Install(int sig, void (*handler)(int), struct sigaction* old = nullptr) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(sig, &action, old);
}

// Any other signal that ends the program: the terminal back, no unfinished file left, and
// the end the signal itself would bring.
void OnFatal(int sig) {
  EmergencyRestore();
  gSignals.active = 0;
  RemoveUnfinishedFiles();
  std::signal(sig, SIG_DFL);
  raise(sig);
}

void OnEnding(int sig) {
  EmergencyRestore();
  RemoveUnfinishedFiles();
  _exit(128 + sig);
}

void OnInterrupt(int) {
  const int saved = errno;
  if (gSignals.breakPending) gSignals.breakPending->store(true);
  Wake();
  errno = saved;
}

void OnResize(int) {
  const int saved = errno;
  gSignals.resized = 1;
  Wake();
  errno = saved;
}

void OnContinue(int) {
  const int saved = errno;
  if (gSignals.active && !gSignals.inShell && !gSignals.suspended) {
    tcsetattr(STDIN_FILENO, TCSANOW, &gSignals.programModes);
  }
  gSignals.continued = 1;
  gSignals.resized = 1;
  Wake();
  errno = saved;
}

void StopLikeDefault() {
  std::signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);  // stops here until SIGCONT
}

void OnStop(int);

void OnStop(int) {
  const int saved = errno;
  const bool giveBack = gSignals.active && !gSignals.inShell;
  if (giveBack) {
    EmergencyRestore();
    gSignals.suspended = 1;
  }
  StopLikeDefault();
  Install(SIGTSTP, OnStop);
  if (giveBack) {
    tcsetattr(STDIN_FILENO, TCSANOW, &gSignals.programModes);
    gSignals.suspended = 0;
    gSignals.givenBack = 1;
    gSignals.continued = 1;
    Wake();
  }
  errno = saved;
}

struct HandledSignal {
  int sig;
  void (*handler)(int);
};
// Signals with a handling of their own; every other ending signal gets OnFatal.
constexpr HandledSignal kHandled[] = {
    {SIGTERM, OnEnding},  {SIGHUP, OnEnding}, {SIGINT, OnInterrupt},
    {SIGWINCH, OnResize}, {SIGTSTP, OnStop},  {SIGCONT, OnContinue},
};

void (*HandlerOf(int sig))(int) {
  for (const HandledSignal& h : kHandled) {
    if (h.sig == sig) return h.handler;
  }
  return OnFatal;
}

std::vector<int> AllHandledSignals() {
  std::vector<int> all = EndingSignals();
  for (const HandledSignal& h : kHandled) {
    if (std::find(all.begin(), all.end(), h.sig) == all.end()) all.push_back(h.sig);
  }
  return all;
}

std::vector<std::pair<int, struct sigaction>> gOldActions;

void InstallSignalHandlers() {
  gOldActions.clear();
  for (int sig : AllHandledSignals()) {
    struct sigaction old {};
    Install(sig, HandlerOf(sig), &old);
    gOldActions.emplace_back(sig, old);
  }
}

void RestoreSignalHandlers() {
  for (const auto& [sig, old] : gOldActions) sigaction(sig, &old, nullptr);
}

// A terminfo string without its padding marks ($<5>).
std::string Capability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  std::string out;
  for (const char* p = value; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      while (*p && *p != '>') ++p;
      if (!*p) break;
      continue;
    }
    out += *p;
  }
  return out;
}

void PrepareEmergencyRestore(GraphicsRendering rendering) {
  std::string bytes = rendering == GraphicsRendering::Kitty ? KittyDeleteAll() : std::string();
  bytes += Capability("sgr0") + Capability("cnorm") + Capability("rmcup");
  const std::size_t n = std::min(bytes.size(), sizeof gSignals.restore);
  std::memcpy(gSignals.restore, bytes.data(), n);
  gSignals.restoreLength = n;
}

// Text goes out as UTF-8; only the character type is changed, so that numbers are still
// written and read with a decimal point.
void UseUtf8Characters() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (!codeset || std::strcmp(codeset, "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// Raw mode with one change: Ctrl+Z still suspends the program as terminal users expect,
// while Ctrl+C and Ctrl+\ arrive as keys; Enter comes as carriage return.
void SetProgramModes() {
  raw();
  noecho();
  nonl();
  termios modes{};
  tcgetattr(STDIN_FILENO, &modes);
  modes.c_lflag |= ISIG;
  modes.c_cc[VINTR] = _POSIX_VDISABLE;
  modes.c_cc[VQUIT] = _POSIX_VDISABLE;
  modes.c_iflag &= ~(ICRNL | INLCR | IGNCR);
  tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  def_prog_mode();
  gSignals.programModes = modes;
}

std::string ReadAvailable(int timeoutMs) {
  pollfd in{STDIN_FILENO, POLLIN, 0};
  if (poll(&in, 1, timeoutMs) <= 0 || !(in.revents & POLLIN)) return {};
  char buffer[4096];
  const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// Sends queries and adds what comes back to `answers` until the device attributes have
// been answered `answers` times in all, or the time-out.
void Ask(std::string_view queries, int deviceAttributeAnswers, std::string& answers) {
  WriteToTerminal(queries);
  const auto deadline = SteadyClock::now() + kReplyTimeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - SteadyClock::now());
    if (left.count() <= 0) break;
    answers += ReadAvailable(static_cast<int>(left.count()));
    if (ParseTerminalReplies(answers).deviceAttributeAnswers >= deviceAttributeAnswers) break;
  }
}

// The graphics queries, the sixel ones only for a terminal that lists sixel.
TerminalReplies QueryTerminal(bool withKitty) {
  std::string answers;
  Ask(GraphicsQueries(withKitty), 1, answers);
  const TerminalReplies first = ParseTerminalReplies(answers);
  if (!first.sixel) return first;
  Ask(SixelQueries(), first.deviceAttributeAnswers + 1, answers);
  return ParseTerminalReplies(answers);
}

GraphicsSetup DetectGraphics(std::string& typed) {
  const char* forced = std::getenv("QUORVIX_GRAPHICS");
  const char* term = std::getenv("TERM");
  const bool linuxConsole = term && std::strncmp(term, "linux", 5) == 0;
  const bool multiplexer = InsideMultiplexer(term, std::getenv("TMUX"), std::getenv("STY"));
  TerminalReplies replies;
  if (!(forced && std::strcmp(forced, "blocks") == 0)) {
    replies = QueryTerminal(!linuxConsole && !multiplexer);
  }
  typed = replies.other;
  GraphicsSetup setup;
  setup.rendering = ChooseRendering(forced, replies);
  setup.shape = linuxConsole ? BlockShape::HalfBlocks : BlockShape::Quadrants;
  setup.sixelLimit = SixelLimit(replies);
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_xpixel > 0 && size.ws_col > 0) {
    setup.cellWidth = size.ws_xpixel / size.ws_col;
    setup.cellHeight = size.ws_ypixel / std::max<int>(size.ws_row, 1);
  } else if (replies.cellWidth > 0) {
    setup.cellWidth = replies.cellWidth;
    setup.cellHeight = replies.cellHeight;
  } else if (replies.areaWidth > 0 && COLS > 0 && LINES > 0) {
    setup.cellWidth = replies.areaWidth / COLS;
    setup.cellHeight = replies.areaHeight / LINES;
  }
  return setup;
}

// The program's keyboard, clock and command shell in the terminal.
class TerminalSession : public Keyboard, public Clock, public CommandShell {
 public:
  TerminalSession(SCREEN* screen, const GraphicsSetup& setup, std::string typed)
      : screen_(screen), view_(setup), pending_(std::move(typed)) {
    lastByte_ = lastPoll_ = SteadyClock::now();
  }

  SCREEN* Screen() const { return screen_; }
  TerminalScreen& View() { return view_; }

  bool KeyPressed() override {
    if (!pending_.empty() || SteadyClock::now() - lastPoll_ >= kPollInterval) Pump(0);
    view_.PresentThrottled();
    return !keys_.empty();
  }
  Byte PeekChar() override { return keys_.empty() ? 0 : keys_.front(); }
  Byte ReadChar() override {
    WaitKey();
    const Byte c = keys_.front();
    keys_.pop_front();
    return c;
  }
  void WaitForKey() override { WaitKey(); }

  DateTime Now() override { return LocalTimeNow(); }
  void Delay(unsigned ms) override;

  void Run() override;

 private:
  void WaitKey();
  void Pump(int timeoutMs);
  void ReadInput();
  void Decode();
  void HandleEvents();
  void Resume();
  int EscapeWaitMs() const;

  SCREEN* screen_;
  TerminalScreen view_;
  std::string pending_;  // terminal bytes not yet turned into keys
  std::deque<Byte> keys_;
  SteadyClock::time_point lastByte_, lastPoll_;
};

int TerminalSession::EscapeWaitMs() const {
  const auto since = std::chrono::duration_cast<milliseconds>(SteadyClock::now() - lastByte_);
  return static_cast<int>(std::max<long long>(1, (kEscDelay - since).count() + 1));
}

void TerminalSession::WaitKey() {
  while (keys_.empty()) {
    if (gSignals.breakPending && gSignals.breakPending->exchange(false)) {
      keys_.push_back(kCtrlC);  // SIGINT while waiting: the break key
      break;
    }
    view_.Present();
    Pump(pending_.empty() ? -1 : EscapeWaitMs());
  }
}

void TerminalSession::Delay(unsigned ms) {
  const auto deadline = SteadyClock::now() + milliseconds(ms);
  for (;;) {
    view_.PresentThrottled();
    const auto now = SteadyClock::now();
    if (now >= deadline) return;
    auto wait = std::chrono::ceil<milliseconds>(deadline - now);
    if (view_.Dirty()) wait = std::min(wait, std::max(milliseconds(1), view_.UntilNextFrame()));
    if (!pending_.empty()) wait = std::min(wait, milliseconds(EscapeWaitMs()));
    Pump(static_cast<int>(wait.count()));
  }
}

void TerminalSession::Pump(int timeoutMs) {
  HandleEvents();
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {gSignals.wakeRead, POLLIN, 0}};
  const int ready = poll(fds, 2, timeoutMs);
  lastPoll_ = SteadyClock::now();
  if (ready > 0) {
    if (fds[1].revents & POLLIN) {
      char drain[64];
      while (read(gSignals.wakeRead, drain, sizeof drain) > 0) {
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) ReadInput();
  }
  HandleEvents();
  Decode();
}

void TerminalSession::ReadInput() {
  char buffer[4096];
  const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
  if (n > 0) {
    pending_.append(buffer, static_cast<std::size_t>(n));
    lastByte_ = SteadyClock::now();
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    Terminate(kHangupStatus);  // the terminal is gone
  }
}

void TerminalSession::Decode() {
  if (pending_.empty()) return;
  const bool complete = SteadyClock::now() - lastByte_ >= kEscDelay;
  const ParsedKeys parsed = ParseTerminalKeys(pending_, complete);
  keys_.insert(keys_.end(), parsed.keys.begin(), parsed.keys.end());
  pending_.erase(0, parsed.used);
}

void TerminalSession::HandleEvents() {
  if (gSignals.continued) {
    gSignals.continued = 0;
    Resume();
  }
  if (gSignals.resized) {
    gSignals.resized = 0;
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) {
      view_.Resize(size.ws_row, size.ws_col, size.ws_xpixel, size.ws_ypixel);
    }
  }
}

// After a stop (the modes are back already): the full screen is taken again where the
// shell left the cursor, if it was given back, and everything is repainted.
void TerminalSession::Resume() {
  if (gSignals.givenBack) {
    gSignals.givenBack = 0;
    WriteToTerminal(Capability("smcup"));
    vidattr(A_NORMAL);
  }
  view_.Invalidate();
}

void TerminalSession::Run() {
  keys_.clear();  // typed for the shell, while the program was getting ready for it
  pending_.clear();
  view_.Present();
  view_.ClearPixelGraphics();
  def_prog_mode();
  endwin();
  const TextConsole& con = Con();
  std::string line = con.RowText(con.CursorRow());
  line.erase(line.find_last_not_of(' ') + 1);
  if (!line.empty()) WriteToTerminal(Cp437ToUtf8(line) + "\r\n");  // the shell starts below it
  gSignals.inShell = 1;
  RunCommandShell();
  gSignals.inShell = 0;
  reset_prog_mode();
  doupdate();
  gSignals.resized = 1;  // the terminal may have changed size meanwhile
  view_.Invalidate();
}

TerminalSession* gSession = nullptr;
FrontendSpeaker* gSpeaker = nullptr;
bool gRestoring = false;

void OpenWakePipe() {
  int fds[2];
  if (pipe(fds) != 0) return;
  for (int fd : fds) {
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  gSignals.wakeRead = fds[0];
  gSignals.wakeWrite = fds[1];
}

void CloseWakePipe() {
  for (int* fd : {&gSignals.wakeRead, &gSignals.wakeWrite}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

void InstallServices(TerminalSession& session) {
  Services& sys = Sys();
  sys.keyboard = &session;
  sys.clock = &session;
  sys.speaker = gSpeaker;
  sys.shell = &session;
  sys.restoreScreen = [] {
    gRestoring = true;
    StopTerminal();
    gRestoring = false;
  };
  Con().onBell = [] { beep(); };
}

void RemoveServices(TerminalSession& session) {
  Services& sys = Sys();
  if (sys.keyboard == &session) sys.keyboard = nullptr;
  if (sys.clock == &session) sys.clock = nullptr;
  if (sys.speaker == gSpeaker) sys.speaker = nullptr;
  if (sys.shell == &session) sys.shell = nullptr;
  Con().onBell = nullptr;
  if (!gRestoring) sys.restoreScreen = nullptr;
}

}  // namespace

bool StartTerminal(std::string& error) {
  if (gSession) return true;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "standard input and output must be a terminal";
    return false;
  }
  UseUtf8Characters();
  // The audio device is opened for the first tone only (AudioSpeaker::Open keeps standard
  // error quiet meanwhile): a run without one never loads the audio system.
  if (!gSpeaker) {
    gSpeaker = new FrontendSpeaker(FrontendSpeaker::Opener([] { return AudioSpeaker::Open(); }),
                                   [] { beep(); });
  }
  tcgetattr(STDIN_FILENO, &gSignals.shellModes);
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (!screen) {
    const char* term = std::getenv("TERM");
    error = std::string("unknown terminal type \"") + (term ? term : "") + "\"";
    return false;
  }
  set_term(screen);
  SetProgramModes();
  typeahead(-1);  // always finish a screen update, even with keys waiting
  set_escdelay(static_cast<int>(kEscDelay.count()));
  if (has_colors()) {
    start_color();
    use_default_colors();
  }
  std::string typed;
  const GraphicsSetup setup = DetectGraphics(typed);
  PrepareEmergencyRestore(setup.rendering);
  gSession = new TerminalSession(screen, setup, std::move(typed));
  gSignals.breakPending = &Sys().breakPending;
  OpenWakePipe();
  gSignals.active = 1;
  InstallSignalHandlers();
  InstallServices(*gSession);
  static const bool atExit = std::atexit([] { StopTerminal(); }) == 0;
  (void)atExit;
  return true;
}

void StopTerminal() {
  if (!gSession) return;
  TerminalSession* session = gSession;
  gSession = nullptr;
  RemoveServices(*session);
  session->View().ClearPixelGraphics();
  endwin();
  gSignals.active = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &gSignals.shellModes);
  RestoreSignalHandlers();
  CloseWakePipe();
  gSignals.breakPending = nullptr;
  delscreen(session->Screen());
  delete session;
}
