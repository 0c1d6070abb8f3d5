// dorvantix_bench: measures the real program on a pseudo-terminal of 80 x 25 and prints one line
// per figure. Times are wall-clock from fork; nothing is subtracted. See bench/README.md.
//
//   dorvantix_bench [--runs N] [--quiet MS] <path-to-dorvantix>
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
};

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "dorvantix_bench: %s\n", message.c_str());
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
    } else if (!arg.empty() && arg[0] != '-' && options.program.empty()) {
      options.program = argv[i];
    } else {
      Fail("usage: dorvantix_bench [--runs N] [--quiet MS] <path-to-dorvantix>");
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

// The program's CPU time so far, user and system, in clock ticks.
long CpuTicks(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) Fail("cannot read " + path);
  char buffer[1024];
  const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, file);
  std::fclose(file);
  buffer[n] = '\0';
  // The name field may hold spaces and parentheses; the fields after the last ')' are plain.
  const char* rest = std::strrchr(buffer, ')');
  if (rest == nullptr) Fail("cannot parse " + path);
  char state = 0;
  long utime = 0;
  long stime = 0;
  // state ppid pgrp session tty_nr tpgid flags minflt cminflt majflt cmajflt utime stime
  if (std::sscanf(rest + 1, " %c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld", &state, &utime,
                  &stime) != 3) {
    Fail("cannot parse " + path);
  }
  return utime + stime;
}

void EndWithExit(Session& session, int quiet_ms, int& status, rusage& usage) {
  session.Send("j");
  if (!session.AwaitSettled(kExitQuestion, quiet_ms)) Fail("j did not bring up \"Are you sure ?\"");
  session.Send("y");
  session.Finish(status, usage);
}

std::string DescribeStatus(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "ended oddly";
}

// Runs a command to its end with no terminal and all output dropped; returns the wall time.
double TimeCommand(const std::vector<std::string>& command, const std::string& directory,
                   Environment& environment, std::string* output = nullptr) {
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
  if (waitpid(pid, &status, 0) != pid) Fail(std::string("waitpid: ") + std::strerror(errno));
  const double elapsed = Millis(Clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Fail(command[0] + " failed: " + DescribeStatus(status));
  }
  return elapsed;
}

struct Comparison {
  std::string name;
  std::vector<std::string> command;  // command[0] is the bare name, found on PATH
  std::vector<double> times;
  std::string answer;
};

int RemoveEntry(const char* path, const struct stat*, int, FTW*) {
  return std::remove(path);
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);

  char scratch_template[] = "/tmp/dorvantix-bench-XXXXXX";
  const char* tmpdir = mkdtemp(scratch_template);
  if (tmpdir == nullptr) Fail(std::string("mkdtemp: ") + std::strerror(errno));
  const std::string scratch = tmpdir;
  Environment environment(scratch);

  // 1. Start-up, N times; each run ends through the menu and must end with status 0.
  std::vector<double> startups;
  std::vector<double> first_bytes;
  long first_frame_bytes_min = 0;
  long first_frame_bytes_max = 0;
  long maxrss_kib = 0;
  for (int run = 0; run < options.runs; ++run) {
    Session session(options.program, scratch, environment);
    if (!session.AwaitSettled(kMenuPrompt, options.quiet_ms)) {
      Fail("run " + std::to_string(run + 1) + ": the main menu did not appear");
    }
    startups.push_back(Millis(session.last_byte() - session.started()).count());
    first_bytes.push_back(Millis(session.first_byte() - session.started()).count());
    first_frame_bytes_min =
        run == 0 ? session.bytes() : std::min(first_frame_bytes_min, session.bytes());
    first_frame_bytes_max = std::max(first_frame_bytes_max, session.bytes());
    int status = 0;
    rusage usage{};
    EndWithExit(session, options.quiet_ms, status, usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      Fail("run " + std::to_string(run + 1) + ": " + DescribeStatus(status));
    }
    maxrss_kib = std::max(maxrss_kib, usage.ru_maxrss);
  }

  std::vector<Comparison> comparisons = {
      {"units", {"units", "-t", "10 feet", "meters"}, {}, {}},
      {"qalc", {"qalc", "-t", "10 ft to m"}, {}, {}},
  };
  for (Comparison& comparison : comparisons) {
    const auto found = FindOnPath(comparison.command[0]);
    if (!found) continue;
    comparison.command[0] = *found;
    for (int run = 0; run < options.runs; ++run) {
      comparison.times.push_back(TimeCommand(comparison.command, scratch, environment,
                                             run == 0 ? &comparison.answer : nullptr));
    }
  }

  // 2-4. One more run, held at the menu: idle CPU, an unchanged frame, then the way out.
  Session session(options.program, scratch, environment);
  if (!session.AwaitSettled(kMenuPrompt, options.quiet_ms)) Fail("the main menu did not appear");
  const long ticks_before = CpuTicks(session.pid());
  const long idle_bytes = session.DrainFor(kIdleSeconds * 1000);
  const long ticks_after = CpuTicks(session.pid());
  session.Send("k");
  const long unchanged_bytes = session.DrainFor(kUnchangedWindowMs);
  int status = 0;
  rusage usage{};
  EndWithExit(session, options.quiet_ms, status, usage);
  maxrss_kib = std::max(maxrss_kib, usage.ru_maxrss);

  nftw(scratch.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);

  const double ms_per_tick = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  const double idle_cpu_ms = static_cast<double>(ticks_after - ticks_before) * ms_per_tick;
  const double peak_mib = static_cast<double>(maxrss_kib) / 1024.0;
  const bool exit_ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;

  std::printf("dorvantix bench: %s\n", options.program.c_str());
  std::printf("terminal %ux%u, TERM=xterm-256color, LC_ALL=C.UTF-8, %d runs, quiet period %d ms\n",
              kColumns, kRows, options.runs, options.quiet_ms);
  std::printf("start-up to finished menu   median %8.2f ms   min %8.2f ms\n", Median(startups),
              Minimum(startups));
  std::printf("first byte of the frame     median %8.2f ms   min %8.2f ms\n", Median(first_bytes),
              Minimum(first_bytes));
  const Comparison* units = nullptr;
  for (const Comparison& comparison : comparisons) {
    if (comparison.times.empty()) {
      std::printf("%-27s not installed (apt-get install -y units qalc)\n", comparison.name.c_str());
      continue;
    }
    if (comparison.name == "units") units = &comparison;
    const std::string label = comparison.name + " one conversion";
    std::printf("%-27s median %8.2f ms   min %8.2f ms   (answer: %s)\n", label.c_str(),
                Median(comparison.times), Minimum(comparison.times),
                Trimmed(comparison.answer).c_str());
  }
  if (units != nullptr) {
    const double ratio = Median(startups) / Median(units->times);
    const bool met = ratio < 0.5;
    std::printf("start-up / units (median)   %8.2f          aim < 0.50: %s\n", ratio,
                met ? "met" : "MISSED");
  } else {
    std::printf("start-up / units (median)   not measured: units is not installed\n");
  }
  std::printf("CPU while idle %d s          %8.0f ms         aim 0: %s\n", kIdleSeconds,
              idle_cpu_ms, ticks_after == ticks_before ? "met" : "MISSED");
  std::printf("bytes while idle %d s        %8ld\n", kIdleSeconds, idle_bytes);
  if (first_frame_bytes_min == first_frame_bytes_max) {
    std::printf("bytes for the first frame   %8ld\n", first_frame_bytes_max);
  } else {
    std::printf("bytes for the first frame   %8ld to %ld\n", first_frame_bytes_min,
                first_frame_bytes_max);
  }
  std::printf("bytes for an unchanged frame%8ld          aim 0: %s\n", unchanged_bytes,
              unchanged_bytes == 0 ? "met" : "MISSED");
  std::printf("peak memory (ru_maxrss)     %8.2f MiB        aim < 6 MiB: %s\n", peak_mib,
              peak_mib < 6.0 ? "met" : "MISSED");
  std::printf("exit after j, y             %s\n", DescribeStatus(status).c_str());
  return exit_ok ? 0 : 1;
}
