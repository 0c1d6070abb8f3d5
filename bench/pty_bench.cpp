// SPDX-License-Identifier: GPL-2.0-or-later
// dorvantix_bench: measures the real program on a pseudo-terminal of 80 x 25 and prints one line
// per figure. Times are wall-clock from fork; nothing is subtracted. See bench/README.md.
//
//   dorvantix_bench [--runs N] [--quiet MS] [--anchor PATH] <path-to-dorvantix>
//
// Beside the program it measures its anchors in the same run, interleaved run by run: a bare
// ncurses program for the start-up (bare_ncurses, built beside the bench, and bare_ncurses_cxx, the
// same with libstdc++ loaded as the program's is), GNU units for the processor time of a typed key.
#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::duration<double, std::milli>;

constexpr unsigned short kColumns = 80;
constexpr unsigned short kRows = 25;
constexpr std::string_view kMenuPrompt = "Your selection -- >> ";
constexpr std::string_view kExitQuestion = "Are you sure ?";
constexpr int kIdleSeconds = 5;
constexpr int kUnchangedWindowMs = 500;
// Longest wait for any expected text before the run is declared broken.
constexpr int kGiveUpMs = 10000;

struct Options {
  int runs = 20;
  int quiet_ms = 100;
  std::string program;
  std::string anchor = DORVANTIX_BARE_NCURSES;
  std::string runtime_anchor = DORVANTIX_BARE_NCURSES_CXX;
};

// The scratch directory every program runs in; removed on every way out.
std::string g_scratch;

int RemoveEntry(const char* path, const struct stat*, int, FTW*) {
  return std::remove(path);
}

void RemoveScratch() {
  if (!g_scratch.empty()) nftw(g_scratch.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  g_scratch.clear();
}

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "dorvantix_bench: %s\n", message.c_str());
  RemoveScratch();
  std::exit(1);
}

std::optional<int> PositiveNumber(const char* text) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value < 1 || value > 100000) return {};
  return static_cast<int>(value);
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if ((arg == "--runs" || arg == "--quiet") && i + 1 < argc) {
      const auto value = PositiveNumber(argv[++i]);
      if (!value) Fail(std::string("not a positive number: ") + argv[i]);
      (arg == "--runs" ? options.runs : options.quiet_ms) = *value;
    } else if (arg == "--anchor" && i + 1 < argc) {
      options.anchor = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && options.program.empty()) {
      options.program = argv[i];
    } else {
      Fail("usage: dorvantix_bench [--runs N] [--quiet MS] [--anchor PATH] <path-to-dorvantix>");
    }
  }
  if (options.program.empty()) {
    Fail("usage: dorvantix_bench [--runs N] [--quiet MS] <path-to-dorvantix>");
  }
  char* absolute = realpath(options.program.c_str(), nullptr);
  if (absolute == nullptr || access(absolute, X_OK) != 0) {
    Fail("cannot run " + options.program);
  }
  options.program = absolute;
  std::free(absolute);
  return options;
}

// The same small environment for every program measured: nothing of the caller's locale, terminal
// or settings leaks in, and HOME is the scratch directory.
class Environment {
 public:
  explicit Environment(const std::string& home) {
    const char* path = std::getenv("PATH");
    texts_ = {std::string("PATH=") + (path != nullptr ? path : "/usr/bin:/bin"), "HOME=" + home,
              "TERM=xterm-256color", "LC_ALL=C.UTF-8"};
    for (std::string& text : texts_) pointers_.push_back(text.data());
    pointers_.push_back(nullptr);
  }
  char** get() { return pointers_.data(); }

 private:
  std::vector<std::string> texts_;
  std::vector<char*> pointers_;
};

std::optional<std::string> FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "/usr/bin:/bin";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string dir(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Minimum(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

// The printable text of terminal output: control sequences and control characters removed, so
// that a prompt is found even where the writer put a sequence between its characters.
class TextOfOutput {
 public:
  void Feed(std::string_view bytes) {
    for (const char c : bytes) Step(static_cast<unsigned char>(c));
  }
  bool Contains(std::string_view text) const { return text_.find(text) != std::string::npos; }
  std::string Tail(std::size_t length) const {
    return text_.substr(text_.size() - std::min(length, text_.size()));
  }
  // Forgets what was seen, so that the next search sees only what comes after.
  void Clear() { text_.clear(); }

 private:
  enum class State { Text, Escape, Csi, String, StringEscape, Charset };

  void Step(unsigned char c) {
    switch (state_) {
      case State::Text:
        if (c == 0x1b) {
          state_ = State::Escape;
        } else if (c >= 0x20 && c != 0x7f) {
          text_ += static_cast<char>(c);
        }
        return;
      case State::Escape:
        if (c == '[') {
          state_ = State::Csi;
        } else if (c == ']' || c == 'P' || c == '_' || c == '^') {
          state_ = State::String;
        } else if (c >= 0x20 && c <= 0x2f) {
          state_ = State::Charset;  // ESC ( B and the like: one more byte
        } else {
          state_ = State::Text;
        }
        return;
      case State::Csi:
        if (c >= 0x40 && c <= 0x7e) state_ = State::Text;
        return;
      case State::String:
        if (c == 0x07) state_ = State::Text;
        if (c == 0x1b) state_ = State::StringEscape;
        return;
      case State::StringEscape:
        state_ = c == '\\' ? State::Text : State::String;
        return;
      case State::Charset:
        state_ = State::Text;
        return;
    }
  }

  State state_ = State::Text;
  std::string text_;
};

// One run of the program on its own pseudo-terminal.
class Session {
 public:
  Session(const std::string& program, const std::string& directory, Environment& environment) {
    winsize size{};
    size.ws_row = kRows;
    size.ws_col = kColumns;
    int slave = -1;
    if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) {
      Fail(std::string("openpty: ") + std::strerror(errno));
    }
    // The clock starts at the fork: opening the terminal is the bench's cost, not the program's.
    started_ = Clock::now();
    pid_ = fork();
    if (pid_ < 0) Fail(std::string("fork: ") + std::strerror(errno));
    if (pid_ == 0) {
      close(master_);
      if (login_tty(slave) != 0) _exit(125);
      if (chdir(directory.c_str()) != 0) _exit(126);
      char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
      execve(program.c_str(), arguments, environment.get());
      _exit(127);
    }
    close(slave);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  pid_t pid() const { return pid_; }
  Clock::time_point started() const { return started_; }
  Clock::time_point first_byte() const { return first_byte_; }
  Clock::time_point last_byte() const { return last_byte_; }
  long bytes() const { return bytes_; }
  // The end of the text seen since the last key, for a report of what went wrong.
  std::string TextTail() const { return text_.Tail(160); }

  // Reads until `text` has shown and then nothing more has come for `quiet_ms`. Returns false if
  // the text did not show in time or the terminal closed first.
  bool AwaitSettled(std::string_view text, int quiet_ms) {
    const Clock::time_point give_up = Clock::now() + std::chrono::milliseconds(kGiveUpMs);
    while (!text_.Contains(text)) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(give_up - Clock::now());
      if (left.count() <= 0 || !ReadFor(static_cast<int>(left.count()))) return false;
    }
    while (ReadFor(quiet_ms)) {
      if (Clock::now() > give_up) return false;
    }
    return !closed_;
  }

  // Reads whatever comes during `ms` milliseconds; returns the number of bytes.
  long DrainFor(int ms) {
    const long before = bytes_;
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
      if (left.count() <= 0) break;
      ReadFor(static_cast<int>(left.count()));
      if (closed_) break;
    }
    return bytes_ - before;
  }

  void Send(std::string_view keys) {
    text_.Clear();
    if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
      Fail(std::string("cannot write to the terminal: ") + std::strerror(errno));
    }
  }

  // Reads until the program closes the terminal, then reaps it.
  void Finish(int& status, rusage& usage) {
    const Clock::time_point give_up = Clock::now() + std::chrono::milliseconds(kGiveUpMs);
    while (!closed_ && Clock::now() < give_up) ReadFor(kGiveUpMs);
    if (!closed_) Fail("the program did not end after j, y");
    if (wait4(pid_, &status, 0, &usage) != pid_)
      Fail(std::string("wait4: ") + std::strerror(errno));
    reaped_ = true;
  }

 private:
  // Waits up to `ms` for output and reads it; false when nothing came or the terminal closed.
  bool ReadFor(int ms) {
    pollfd waiting{master_, POLLIN, 0};
    const int ready = poll(&waiting, 1, ms);
    if (ready < 0 && errno == EINTR) return true;
    if (ready <= 0) return false;
    char buffer[8192];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) {
      // EIO: every process holding the terminal has closed it.
      closed_ = true;
      return false;
    }
    last_byte_ = Clock::now();
    if (bytes_ == 0) first_byte_ = last_byte_;
    bytes_ += n;
    text_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    return true;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  bool reaped_ = false;
  bool closed_ = false;
  Clock::time_point started_;
  Clock::time_point first_byte_;
  Clock::time_point last_byte_;
  long bytes_ = 0;
  TextOfOutput text_;
};

// What /proc tells about a running program; a figure the kernel does not keep stays -1.
struct ProcessFigures {
  long cpu_ticks = -1;       // utime + stime, in clock ticks
  long long on_cpu_ns = -1;  // time on a CPU, nanoseconds (schedstat)
  long wakeups = -1;         // voluntary context switches: each return from a blocking wait
  long write_calls = -1;     // write system calls so far
  long peak_rss_kib = -1;    // VmHWM: the peak resident set of the program's own image
};

std::string ReadProcFile(pid_t pid, const char* name) {
  const std::string path = "/proc/" + std::to_string(pid) + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) return {};
  std::string text;
  char buffer[1024];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  std::fclose(file);
  return text;
}

// The number after "key:" in a /proc file of "key: value" lines.
long FieldOf(const std::string& text, const std::string& key) {
  const std::size_t at = text.find("\n" + key + ":");
  const std::size_t start = text.compare(0, key.size() + 1, key + ":") == 0 ? 0 : at;
  if (start == std::string::npos) return -1;
  return std::strtol(text.c_str() + text.find(':', start) + 1, nullptr, 10);
}

ProcessFigures FiguresOf(pid_t pid) {
  ProcessFigures figures;
  const std::string stat = ReadProcFile(pid, "stat");
  // The name field may hold spaces and parentheses; the fields after the last ')' are plain.
  const std::size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) Fail("cannot read /proc/" + std::to_string(pid) + "/stat");
  char state = 0;
  long utime = 0;
  long stime = 0;
  // state ppid pgrp session tty_nr tpgid flags minflt cminflt majflt cmajflt utime stime
  if (std::sscanf(stat.c_str() + name_end + 1,
                  " %c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld", &state, &utime,
                  &stime) != 3) {
    Fail("cannot parse /proc/" + std::to_string(pid) + "/stat");
  }
  figures.cpu_ticks = utime + stime;
  const std::string schedstat = ReadProcFile(pid, "schedstat");
  if (!schedstat.empty()) figures.on_cpu_ns = std::strtoll(schedstat.c_str(), nullptr, 10);
  const std::string status = ReadProcFile(pid, "status");
  figures.wakeups = FieldOf(status, "voluntary_ctxt_switches");
  figures.peak_rss_kib = FieldOf(status, "VmHWM");
  figures.write_calls = FieldOf(ReadProcFile(pid, "io"), "syscw");
  return figures;
}

template <typename T>
std::string Difference(T before, T after, double scale, const char* format) {
  if (before < 0 || after < 0) return "not kept by this kernel";
  char text[64];
  std::snprintf(text, sizeof text, format, static_cast<double>(after - before) * scale);
  return text;
}

// Leaves through the menu; returns the figures of the last moment before the answer.
ProcessFigures EndWithExit(Session& session, int quiet_ms, int& status, rusage& usage) {
  session.Send("j");
  if (!session.AwaitSettled(kExitQuestion, quiet_ms)) Fail("j did not bring up \"Are you sure ?\"");
  const ProcessFigures last = FiguresOf(session.pid());
  session.Send("y");
  session.Finish(status, usage);
  return last;
}

// The bytes each key of `keys` brings, one key at a time, each read until the output has been
// quiet for `quiet_ms`.
// With cpu_us, the processor time each key took too (schedstat, microseconds).
std::vector<long> BytesPerKey(Session& session, const std::vector<std::string>& keys, int quiet_ms,
                              std::vector<double>* cpu_us = nullptr) {
  std::vector<long> counts;
  long long before = FiguresOf(session.pid()).on_cpu_ns;
  for (const std::string& key : keys) {
    session.Send(key);
    counts.push_back(session.DrainFor(quiet_ms));
    const long long after = FiguresOf(session.pid()).on_cpu_ns;
    if (cpu_us != nullptr && before >= 0)
      cpu_us->push_back(static_cast<double>(after - before) / 1e3);
    before = after;
  }
  return counts;
}

std::string RangeOf(const std::vector<long>& values) {
  const auto [fewest, most] = std::minmax_element(values.begin(), values.end());
  return *fewest == *most ? std::to_string(*most)
                          : std::to_string(*fewest) + " to " + std::to_string(*most);
}

std::string DescribeStatus(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "ended oddly";
}

// Runs a command to its end with no terminal; returns the wall time. Its output is kept in
// `output` when given, else dropped; `maxrss_kib` grows to its peak memory.
double TimeCommand(const std::vector<std::string>& command, const std::string& directory,
                   Environment& environment, long& maxrss_kib, std::string* output) {
  int pipe_ends[2] = {-1, -1};
  if (output != nullptr && pipe(pipe_ends) != 0) Fail("pipe failed");
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) Fail(std::string("fork: ") + std::strerror(errno));
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(output != nullptr ? pipe_ends[1] : null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    if (chdir(directory.c_str()) != 0) _exit(126);
    std::vector<char*> arguments;
    for (const std::string& part : command) arguments.push_back(const_cast<char*>(part.c_str()));
    arguments.push_back(nullptr);
    execve(arguments[0], arguments.data(), environment.get());
    _exit(127);
  }
  if (output != nullptr) {
    close(pipe_ends[1]);
    char buffer[512];
    ssize_t n = 0;
    while ((n = read(pipe_ends[0], buffer, sizeof buffer)) > 0) {
      output->append(buffer, static_cast<std::size_t>(n));
    }
    close(pipe_ends[0]);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) Fail(std::string("wait4: ") + std::strerror(errno));
  const double elapsed = Millis(Clock::now() - start).count();
  maxrss_kib = std::max(maxrss_kib, usage.ru_maxrss);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Fail(command[0] + " failed: " + DescribeStatus(status));
  }
  return elapsed;
}

struct Comparison {
  std::string name;
  std::vector<std::string> command;  // command[0]: the bare name until found on PATH
  std::vector<double> times;
  std::string answer;
  long maxrss_kib = 0;
};

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  return text;
}

// One line of the report: a label, a figure, and where there is an aim, whether it was met.
void Line(const char* label, const std::string& figure, const char* aim = nullptr,
          bool met = true) {
  if (aim == nullptr) {
    std::printf("%-34s %s\n", label, figure.c_str());
  } else {
    std::printf("%-34s %-30s aim %s: %s\n", label, figure.c_str(), aim, met ? "met" : "MISSED");
  }
}

std::string Format(const char* format, double a, double b = 0) {
  char text[96];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// Where the scratch directory goes: where the user keeps temporary files.
std::string MakeScratch() {
  const char* temporary = std::getenv("TMPDIR");
  std::string scratch_template = temporary != nullptr && *temporary != '\0' ? temporary : "/tmp";
  scratch_template += "/dorvantix-bench-XXXXXX";
  const char* made = mkdtemp(scratch_template.data());
  if (made == nullptr) Fail("mkdtemp in " + scratch_template + ": " + std::strerror(errno));
  return made;
}

void AwaitMenu(Session& session, const Options& options, const std::string& what) {
  if (!session.AwaitSettled(kMenuPrompt, options.quiet_ms)) {
    Fail(what + "the main menu did not appear; last text seen: " + session.TextTail());
  }
}

struct StartUps {
  std::vector<double> to_menu;
  std::vector<double> first_bytes;
  std::vector<long> frame_bytes;
  long maxrss_kib = 0;
  // The bare ncurses program's start-up to its menu, run by run between the program's.
  std::vector<double> anchor_to_menu;
  // The same program with libstdc++ loaded, run by run after it.
  std::vector<double> runtime_anchor_to_menu;
};

void StartOnce(const std::string& program, const std::string& what, const Options& options,
               const std::string& scratch, Environment& environment, std::vector<double>& to_menu,
               StartUps* figures) {
  Session session(program, scratch, environment);
  AwaitMenu(session, options, what);
  to_menu.push_back(Millis(session.last_byte() - session.started()).count());
  if (figures != nullptr) {
    figures->first_bytes.push_back(Millis(session.first_byte() - session.started()).count());
    figures->frame_bytes.push_back(session.bytes());
  }
  int status = 0;
  rusage usage{};
  EndWithExit(session, options.quiet_ms, status, usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail(what + DescribeStatus(status));
  if (figures != nullptr) figures->maxrss_kib = std::max(figures->maxrss_kib, usage.ru_maxrss);
}

// 1. Start-up, N times, each run followed by one of each bare ncurses program; each run leaves
// through the menu and must end with status 0.
StartUps MeasureStartUps(const Options& options, const std::string& scratch,
                         Environment& environment) {
  StartUps figures;
  const bool anchor = access(options.anchor.c_str(), X_OK) == 0;
  const bool runtime_anchor = access(options.runtime_anchor.c_str(), X_OK) == 0;
  for (int run = 1; run <= options.runs; ++run) {
    const std::string what = "run " + std::to_string(run) + ": ";
    StartOnce(options.program, what, options, scratch, environment, figures.to_menu, &figures);
    if (anchor) {
      StartOnce(options.anchor, "bare ncurses " + what, options, scratch, environment,
                figures.anchor_to_menu, nullptr);
    }
    if (runtime_anchor) {
      StartOnce(options.runtime_anchor, "bare ncurses with libstdc++ " + what, options, scratch,
                environment, figures.runtime_anchor_to_menu, nullptr);
    }
  }
  return figures;
}

// Then each comparison N times, back to back, as the program was run.
std::vector<Comparison> MeasureComparisons(const Options& options, const std::string& scratch,
                                           Environment& environment) {
  std::vector<Comparison> comparisons = {
      {"units", {"units", "-t", "10 feet", "meters"}, {}, {}, 0},
      {"qalc", {"qalc", "-t", "10 ft to m"}, {}, {}, 0},
  };
  for (Comparison& comparison : comparisons) {
    const auto found = FindOnPath(comparison.command[0]);
    if (!found) continue;  // not installed
    comparison.command[0] = *found;
    for (int run = 1; run <= options.runs; ++run) {
      comparison.times.push_back(TimeCommand(comparison.command, scratch, environment,
                                             comparison.maxrss_kib,
                                             run == 1 ? &comparison.answer : nullptr));
    }
  }
  return comparisons;
}

struct AtMenu {
  ProcessFigures at_menu;
  ProcessFigures after_idle;
  ProcessFigures after_k;
  ProcessFigures before_exit;
  long idle_bytes = 0;
  long unchanged_bytes = 0;
  int status = 0;
  long maxrss_kib = 0;
};

// 2-4. One more run, held at the menu: idle, an unchanged frame, then the way out.
AtMenu MeasureAtMenu(const Options& options, const std::string& scratch, Environment& environment) {
  AtMenu figures;
  Session session(options.program, scratch, environment);
  AwaitMenu(session, options, "");
  figures.at_menu = FiguresOf(session.pid());
  figures.idle_bytes = session.DrainFor(kIdleSeconds * 1000);
  figures.after_idle = FiguresOf(session.pid());
  session.Send("k");
  figures.unchanged_bytes = session.DrainFor(kUnchangedWindowMs);
  figures.after_k = FiguresOf(session.pid());
  rusage usage{};
  figures.before_exit = EndWithExit(session, options.quiet_ms, figures.status, usage);
  figures.maxrss_kib = usage.ru_maxrss;
  return figures;
}

struct ConversionFrames {
  std::vector<long> highlight_bytes;
  std::vector<long> digit_bytes;
  std::vector<double> digit_cpu_us;
  std::vector<double> highlight_cpu_us;
  // GNU units at its prompt, run beside: a digit typed (readline echoes it), and a line: the unit
  // asked for typed at "You want:" and its answer.
  std::vector<double> units_digit_cpu_us;
  std::vector<double> units_line_cpu_us;
};

// GNU units on the same terminal, interactive: the digits of "You have:" one at a time, then a
// line that converts, a few times.
void MeasureUnitsKeys(const Options& options, const std::string& scratch, Environment& environment,
                      ConversionFrames& figures) {
  const auto units = FindOnPath("units");
  if (!units) return;
  Session session(*units, scratch, environment);
  for (int round = 0; round < 5; ++round) {
    if (!session.AwaitSettled("You have: ", options.quiet_ms)) Fail("units shows no prompt");
    BytesPerKey(session, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}, options.quiet_ms,
                &figures.units_digit_cpu_us);
    session.Send(" feet\r");
    if (!session.AwaitSettled("You want: ", options.quiet_ms)) Fail("units asks for no unit");
    BytesPerKey(session, {"meters\r"}, options.quiet_ms, &figures.units_line_cpu_us);
  }
}

// 5. The frames of one conversion: the highlight moved about the From list of Distance, then
// digits typed at the amount prompt.
ConversionFrames MeasureConversionFrames(const Options& options, const std::string& scratch,
                                         Environment& environment) {
  Session picker(options.program, scratch, environment);
  AwaitMenu(picker, options, "");
  picker.Send("i");
  if (!picker.AwaitSettled("Distance", options.quiet_ms)) {
    Fail("i did not open the conversions menu");
  }
  picker.Send("1");
  if (!picker.AwaitSettled("Quarters", options.quiet_ms)) Fail("1 did not open the From list");
  const std::string right = "\033[C", left = "\033[D", down = "\033[B", up = "\033[A";
  ConversionFrames figures;
  figures.highlight_bytes =
      BytesPerKey(picker, {right, down, left, down, right, right, up, left, left, down, down},
                  options.quiet_ms, &figures.highlight_cpu_us);
  picker.Send("\r");
  if (!picker.AwaitSettled("To", options.quiet_ms)) Fail("Enter did not open the To list");
  picker.Send("\r");
  if (!picker.AwaitSettled("?", options.quiet_ms)) Fail("Enter did not bring the amount prompt");
  figures.digit_bytes = BytesPerKey(picker, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"},
                                    options.quiet_ms, &figures.digit_cpu_us);
  MeasureUnitsKeys(options, scratch, environment, figures);
  return figures;
}

// The figures, a line each, with the aim where there is one; true when every aim is met by the
// exit's status.
bool Report(const Options& options, const StartUps& starts,
            const std::vector<Comparison>& comparisons, const AtMenu& menu,
            const ConversionFrames& conversion) {
  const double ms_per_tick = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  const double idle_cpu_ms =
      static_cast<double>(menu.after_idle.cpu_ticks - menu.at_menu.cpu_ticks) * ms_per_tick;
  const long maxrss_kib = std::max(starts.maxrss_kib, menu.maxrss_kib);
  const double peak_mib = static_cast<double>(maxrss_kib) / 1024.0;
  const bool exit_ok = WIFEXITED(menu.status) && WEXITSTATUS(menu.status) == 0;

  std::printf("dorvantix bench: %s\n", options.program.c_str());
  std::printf("pty 80x25, TERM=xterm-256color, LC_ALL=C.UTF-8, %d runs, quiet period %d ms\n\n",
              options.runs, options.quiet_ms);

  const double startup = Median(starts.to_menu);
  Line("start-up to finished menu",
       Format("median %7.2f ms  min %7.2f ms", startup, Minimum(starts.to_menu)));
  Line("  first byte of the frame",
       Format("median %7.2f ms  min %7.2f ms", Median(starts.first_bytes),
              Minimum(starts.first_bytes)));
  const Comparison* units = nullptr;
  for (const Comparison& comparison : comparisons) {
    const std::string label = comparison.name + " one conversion";
    if (comparison.times.empty()) {
      Line(label.c_str(), "not installed (apt-get install -y units qalc)");
      continue;
    }
    if (comparison.name == "units") units = &comparison;
    Line(label.c_str(), Format("median %7.2f ms  min %7.2f ms", Median(comparison.times),
                               Minimum(comparison.times)) +
                            "  answer \"" + Trimmed(comparison.answer) + "\"");
  }
  if (units != nullptr) {
    const double ratio = startup / Median(units->times);
    Line("start-up / units (medians)", Format("%.2f", ratio), "< 0.50", ratio < 0.5);
  } else {
    Line("start-up / units (medians)", "not measured: units is not installed");
  }
  if (!starts.anchor_to_menu.empty()) {
    const double bare = Median(starts.anchor_to_menu);
    Line("bare ncurses start-up to its menu",
         Format("median %7.2f ms  min %7.2f ms", bare, Minimum(starts.anchor_to_menu)));
    Line("start-up / bare ncurses (medians)", Format("%.2f", startup / bare));
  } else {
    Line("start-up / bare ncurses (medians)", "not measured: no " + options.anchor);
  }
  if (!starts.runtime_anchor_to_menu.empty()) {
    const double bare = Median(starts.runtime_anchor_to_menu);
    Line("  the same with libstdc++ loaded",
         Format("median %7.2f ms  min %7.2f ms", bare, Minimum(starts.runtime_anchor_to_menu)));
    const double ratio = startup / bare;
    Line("start-up / bare with libstdc++", Format("%.2f", ratio), "<= 1.20", ratio <= 1.2);
  } else {
    Line("start-up / bare with libstdc++", "not measured: no " + options.runtime_anchor);
  }

  Line("CPU while idle 5 s (utime+stime)", Format("%.0f ms", idle_cpu_ms), "0",
       menu.after_idle.cpu_ticks == menu.at_menu.cpu_ticks);
  Line("  time on a CPU (schedstat)",
       Difference(menu.at_menu.on_cpu_ns, menu.after_idle.on_cpu_ns, 1e-6, "%.3f ms"));
  Line("  wake-ups while idle",
       Difference(menu.at_menu.wakeups, menu.after_idle.wakeups, 1, "%.0f"));
  Line("  bytes written while idle", std::to_string(menu.idle_bytes));

  const auto [fewest, most] =
      std::minmax_element(starts.frame_bytes.begin(), starts.frame_bytes.end());
  Line("bytes for the first frame", *fewest == *most
                                        ? std::to_string(*most)
                                        : std::to_string(*fewest) + " to " + std::to_string(*most));
  Line("  write calls up to the menu", menu.at_menu.write_calls < 0
                                           ? "not kept by this kernel"
                                           : std::to_string(menu.at_menu.write_calls));
  Line("bytes for an unchanged frame (k)", std::to_string(menu.unchanged_bytes), "0",
       menu.unchanged_bytes == 0);
  Line("  write calls for it",
       Difference(menu.after_idle.write_calls, menu.after_k.write_calls, 1, "%.0f"));
  const long most_digit =
      *std::max_element(conversion.digit_bytes.begin(), conversion.digit_bytes.end());
  Line("bytes for a typed digit", RangeOf(conversion.digit_bytes), "<= 16", most_digit <= 16);
  const long most_highlight =
      *std::max_element(conversion.highlight_bytes.begin(), conversion.highlight_bytes.end());
  Line("bytes for a moved highlight", RangeOf(conversion.highlight_bytes), "<= 80",
       most_highlight <= 80);
  const double digit_us = Median(conversion.digit_cpu_us);
  Line("processor per typed digit",
       Format("median %.1f us  min %.1f us", digit_us, Minimum(conversion.digit_cpu_us)));
  Line("processor per moved highlight",
       Format("median %.1f us  min %.1f us", Median(conversion.highlight_cpu_us),
              Minimum(conversion.highlight_cpu_us)));
  if (!conversion.units_line_cpu_us.empty()) {
    const double units_digit = Median(conversion.units_digit_cpu_us);
    const double units_line = Median(conversion.units_line_cpu_us);
    Line("  units per typed digit (readline)", Format("median %.1f us", units_digit));
    Line("  units per line (a conversion)", Format("median %.1f us", units_line));
    const double ratio = digit_us / units_line;
    Line("digit / units per line (medians)", Format("%.2f", ratio), "<= 1.50", ratio <= 1.5);
    Line("digit / units per digit (medians)", Format("%.2f", digit_us / units_digit));
  } else {
    Line("digit / units per line (medians)", "not measured: units is not installed");
  }

  Line("peak memory (ru_maxrss)", Format("%.2f MiB", peak_mib), "< 6 MiB", peak_mib < 6.0);
  Line("  its own peak (VmHWM)",
       menu.before_exit.peak_rss_kib < 0
           ? "not kept by this kernel"
           : Format("%.2f MiB", static_cast<double>(menu.before_exit.peak_rss_kib) / 1024.0));
  for (const Comparison& comparison : comparisons) {
    if (comparison.times.empty()) continue;
    const std::string label = "  " + comparison.name + " for comparison";
    Line(label.c_str(), Format("%.2f MiB", static_cast<double>(comparison.maxrss_kib) / 1024.0));
  }
  Line("exit after j, y", DescribeStatus(menu.status), "0", exit_ok);
  return exit_ok;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  const std::string scratch = MakeScratch();
  g_scratch = scratch;
  Environment environment(scratch);
  const StartUps starts = MeasureStartUps(options, scratch, environment);
  const std::vector<Comparison> comparisons = MeasureComparisons(options, scratch, environment);
  const AtMenu menu = MeasureAtMenu(options, scratch, environment);
  const ConversionFrames conversion = MeasureConversionFrames(options, scratch, environment);
  RemoveScratch();
  return Report(options, starts, comparisons, menu, conversion) ? 0 : 1;
}
