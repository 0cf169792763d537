// The terminal program's start in a pseudo-terminal that answers like a terminal without
// sixel or kitty graphics: the time from the start to the first byte on the terminal and
// the peak memory of a run that plays no tone (no audio device is opened), ended by SIGTERM
// once it has taken the full screen for the title. Counters, the worst of the runs:
// "first_byte_ms" and "peak_rss_mb" (the child's maximum resident set, from wait4).
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

struct StartFigures {
  double firstByteMs = 0, peakRssMb = 0;
};

// Reads what the program writes, answering the device attributes query, until `text` came
// or a few seconds passed.
bool ReadUntil(int master, std::string& out, const std::string& text) {
  const auto end = SteadyClock::now() + std::chrono::seconds(5);
  bool answered = false;
  while (out.find(text) == std::string::npos && SteadyClock::now() < end) {
    pollfd in{master, POLLIN, 0};
    if (poll(&in, 1, 50) <= 0) continue;
    char buffer[65536];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) return false;
    out.append(buffer, static_cast<std::size_t>(n));
    if (!answered && out.find("\033[c") != std::string::npos) {
      [[maybe_unused]] const ssize_t w = write(master, "\033[?62;22c", 9);
      answered = true;
    }
  }
  return out.find(text) != std::string::npos;
}

StartFigures StartOnce(const fs::path& folder) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const auto start = SteadyClock::now();
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    setenv("HOME", folder.c_str(), 1);
    setenv("QUORVIX_DATA", QUORVIX_SOURCE_DIR "/share/quorvix", 1);
    unsetenv("TMUX");
    unsetenv("STY");
    execl(QUORVIX_BINARY, QUORVIX_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  StartFigures figures;
  pollfd in{master, POLLIN, 0};
  if (poll(&in, 1, 5000) > 0) {
    figures.firstByteMs =
        std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
  }
  std::string out;
  ReadUntil(master, out, "\033[?1049h");  // the full screen is taken: the title comes
  kill(pid, SIGTERM);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  close(master);
  figures.peakRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return figures;
}

void TerminalStart(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / ("quorvix-start-" + std::to_string(getpid()));
  fs::create_directories(folder);
  StartFigures worst;
  for (auto _ : state) {
    const StartFigures f = StartOnce(folder);
    worst.firstByteMs = std::max(worst.firstByteMs, f.firstByteMs);
    worst.peakRssMb = std::max(worst.peakRssMb, f.peakRssMb);
  }
  state.counters["first_byte_ms"] = worst.firstByteMs;
  state.counters["peak_rss_mb"] = worst.peakRssMb;
  fs::remove_all(folder);
}

BENCHMARK(TerminalStart)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
