// SPDX-License-Identifier: GPL-2.0-or-later
#include "terminal/trace.hpp"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace terminal {
namespace {

// Event lines are built in a fixed stack buffer and passed to a sink, which either writes them to
// the trace's descriptor or appends them to a string. Both routes share the same two line writers,
// so a line returned as a string has the format of one in the file. A single global pointer holds
// the running trace: StartTraceFromEnvironment fills it, StopTrace empties it, and ActiveTrace
// hands it to the places that trace. Times count from the moment the Trace was constructed.
Trace* g_trace = nullptr;

long long MonotonicMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// A line built in a buffer of its own and handed on in pieces as it fills: no allocation.
class LineOut {
 public:
  using Sink = void (*)(void* target, const char* data, std::size_t size);
  LineOut(Sink sink, void* target) : sink_(sink), target_(target) {}
  // A copy would carry the same unsent bytes, and both destructors would send them.
  LineOut(const LineOut&) = delete;
  LineOut& operator=(const LineOut&) = delete;
  ~LineOut() { Flush(); }

  void Put(char c) {
    if (used_ == sizeof buffer_) Flush();
    buffer_[used_++] = c;
  }
  void Text(std::string_view text) {
    for (const char c : text) Put(c);
  }
  // Digits are found lowest first and put out backwards. The loop runs at least once, so 0 gives
  // "0", and a minimum width pads with zeros: 120 with six digits gives 000120. The minimum must
  // not exceed the 24 places of the array.
  void Number(unsigned long long number, int at_least_digits = 1) {
    char digits[24];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + number % 10);
      number /= 10;
    } while (number != 0 || count < at_least_digits);
    while (count > 0) Put(digits[--count]);
  }
  void Seconds(long long microseconds) {
    // A negative time becomes zero, since the cast to unsigned would turn it into a huge number.
    const auto value = static_cast<unsigned long long>(microseconds < 0 ? 0 : microseconds);
    Number(value / 1000000);
    Put('.');
    Number(value % 1000000, 6);
  }
  void Quoted(std::string_view bytes) {
    constexpr char kDigits[] = "0123456789abcdef";
    Put('"');
    for (const char c : bytes) {
      // Plain char may be signed: without the cast a byte such as 0xe2 could be negative and index
      // outside kDigits.
      const auto byte = static_cast<unsigned char>(c);
      if (byte == '"' || byte == '\\') {
        Put('\\');
        Put(c);
      } else if (byte >= 0x20 && byte < 0x7f) {
        Put(c);
      } else {
        Put('\\');
        Put('x');
        Put(kDigits[byte >> 4]);
        Put(kDigits[byte & 15]);
      }
    }
    Put('"');
  }
  void Flush() {
    if (used_ > 0) sink_(target_, buffer_, used_);
    // Emptying the buffer lets the destructor flush again after an explicit Flush without sending
    // anything twice.
    used_ = 0;
  }

 private:
  Sink sink_;
  void* target_;
  char buffer_[1024];
  std::size_t used_ = 0;
};

void WriteEventLine(LineOut& out, long long microseconds, std::string_view kind,
                    std::string_view bytes) {
  out.Seconds(microseconds);
  out.Put(' ');
  out.Text(kind);
  out.Put(' ');
  out.Number(bytes.size());
  out.Put(' ');
  out.Quoted(bytes);
  out.Put('\n');
}

// Unlike an event's line, this one has no length before the quoted value.
void WriteDecisionLine(LineOut& out, long long microseconds, std::string_view name,
                       std::string_view value) {
  out.Seconds(microseconds);
  out.Text(" terminfo ");
  out.Text(name);
  out.Put(' ');
  out.Quoted(value);
  out.Put('\n');
}

void ToFile(void* target, const char* data, std::size_t size) {
  const int fd = *static_cast<int*>(target);
  while (size > 0) {
    // The system call itself: the terminal edition sees every write to the terminal, and the
    // trace's own must not be taken for one.
    const long written = syscall(SYS_write, fd, data, size);
    // A signal that interrupts the write only repeats it; any other failure drops the rest of this
    // piece silently, and a short write goes on from where it stopped.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

void ToString(void* target, const char* data, std::size_t size) {
  static_cast<std::string*>(target)->append(data, size);
}

}  // namespace

Trace::Trace(int fd) : fd_(fd), start_microseconds_(MonotonicMicroseconds()) {}

Trace::~Trace() {
  close(fd_);
}

void Trace::Bytes(std::string_view kind, std::string_view bytes) {
  const int saved_errno = errno;
  LineOut out(ToFile, &fd_);
  WriteEventLine(out, MonotonicMicroseconds() - start_microseconds_, kind, bytes);
  // The flush has to come before errno is put back: left to the destructor, the write would run
  // afterwards and could change errno under the caller.
  out.Flush();
  errno = saved_errno;
}

void Trace::Decision(std::string_view name, std::string_view value) {
  const int saved_errno = errno;
  LineOut out(ToFile, &fd_);
  WriteDecisionLine(out, MonotonicMicroseconds() - start_microseconds_, name, value);
  out.Flush();
  errno = saved_errno;
}

Trace* ActiveTrace() {
  return g_trace;
}

bool StartTraceFromEnvironment(std::string& error) {
  const char* path = std::getenv("DORVANTIX_TRACE");
  // No name given counts as success, with error left untouched.
  if (path == nullptr || *path == '\0') return true;
  // It holds what the user typed: the user's alone, and never a file made for it by another.
  const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = std::string("cannot make the trace file ") + path + ": " + std::strerror(errno) +
            "; running without a trace";
    return false;
  }
  // An earlier trace ends only once the new file is open, so a failed open leaves it running.
  StopTrace();
  g_trace = new Trace(fd);
  return true;
}

void StopTrace() {
  delete g_trace;
  g_trace = nullptr;
}

std::string TraceLine(long long microseconds, std::string_view kind, std::string_view bytes) {
  std::string line;
  {
    // The inner block ends the LineOut, whose destructor moves the last buffered bytes into the
    // string before it is returned.
    LineOut out(ToString, &line);
    WriteEventLine(out, microseconds, kind, bytes);
  }
  return line;
}

std::string DecisionLine(long long microseconds, std::string_view name, std::string_view value) {
  std::string line;
  {
    LineOut out(ToString, &line);
    WriteDecisionLine(out, microseconds, name, value);
  }
  return line;
}

}  // namespace terminal
