// SPDX-License-Identifier: GPL-2.0-or-later
// The trace a user sends with a report: its lines as written, and the whole Overview road on a
// pseudo-terminal with DORVANTIX_TRACE set, the trace read back against what the terminal saw and
// what was typed. A trace file that cannot be made safely leaves the program running without one.
#include "terminal/trace.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/keys.hpp"
#include "support/program_on_pty.hpp"
#include "support/waiting_program.hpp"

namespace {

using Clock = std::chrono::steady_clock;

TEST(TraceLine, EveryByteOutsidePrintableAsciiIsEscapedAndTheLineReadsBack) {
  struct Case {
    long long microseconds;
    std::string kind, bytes, line;
  };
  const std::vector<Case> cases = {
      {12345678, "out", "\033[7;5H", "12.345678 out 6 \"\\x1b[7;5H\"\n"},
      {5, "in", std::string("\0P", 2), "0.000005 in 2 \"\\x00P\"\n"},
      {1000000, "key", "\r", "1.000000 key 1 \"\\x0d\"\n"},
      {0, "out", "say \"\\\" \x7f\xc3\xa9",
       "0.000000 out 11 \"say \\\"\\\\\\\" \\x7f\\xc3\\xa9\"\n"},
      {7, "out", "", "0.000007 out 0 \"\"\n"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(terminal::TraceLine(test.microseconds, test.kind, test.bytes), test.line);
  }
  EXPECT_EQ(terminal::DecisionLine(120, "colours", "256"), "0.000120 terminfo colours \"256\"\n");
  // A write longer than the writer's buffer is one line still.
  const std::string long_write(5000, '\033');
  const std::string line = terminal::TraceLine(1, "out", long_write);
  EXPECT_EQ(line.size(), std::string("0.000001 out 5000 \"\"\n").size() + 5000 * 4);
  EXPECT_EQ(line.find('\n'), line.size() - 1);
}

// One line of a trace read back.
struct Event {
  double seconds = 0;
  std::string kind;
  std::string name;   // of a terminfo line
  std::string bytes;  // unescaped
};

std::string Unescaped(const std::string& quoted) {
  std::string bytes;
  for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
    if (quoted[i] != '\\') {
      bytes += quoted[i];
    } else if (quoted[i + 1] == 'x') {
      bytes += static_cast<char>(std::stoi(quoted.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      bytes += quoted[++i];
    }
  }
  return bytes;
}

std::vector<Event> ReadTrace(const std::filesystem::path& path) {
  std::vector<Event> events;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    Event event;
    std::string second;
    fields >> event.seconds >> event.kind >> second;
    const std::size_t quote = line.find('"');
    EXPECT_NE(quote, std::string::npos) << line;
    if (quote == std::string::npos) continue;
    event.bytes = Unescaped(line.substr(quote));
    if (event.kind == "terminfo") {
      event.name = second;
    } else {
      EXPECT_EQ(std::stoul(second), event.bytes.size()) << line;
    }
    events.push_back(event);
  }
  return events;
}

// The Overview road: the conversions, Distance, a unit across and one seven rows down, 10 of it,
// the result's pause, back to the main menu and out.
struct Key {
  std::string sent;
  console::KeyText decoded;
};

std::vector<Key> OverviewRoad() {
  const Key right{"\033[C", console::ExtendedKey(console::scan::kRight)};
  const Key down{"\033[B", console::ExtendedKey(console::scan::kDown)};
  const auto text = [](const char* keys) {
    std::vector<Key> out;
    for (const char* c = keys; *c != '\0'; ++c) out.push_back({{*c}, {*c}});
    return out;
  };
  std::vector<Key> road = text("i1");
  road.push_back(right);
  road.push_back({"\r", "\r"});
  for (int i = 0; i < 7; ++i) road.push_back(down);
  for (const auto& part : {text("\r10\rx0jy")}) road.insert(road.end(), part.begin(), part.end());
  return road;
}

class TracedRun {
 public:
  TracedRun(const std::filesystem::path& directory, const std::filesystem::path& trace)
      : program_("xterm-256color", directory, {}, {"DORVANTIX_TRACE=" + trace.string()}) {}
  bool Started() const { return program_.Started(); }
  // Everything the program writes until it waits for a key, kept.
  void ReadUntilWaiting() {
    for (const auto until = Clock::now() + std::chrono::seconds(20);
         testing_support::kSeesWaits && Clock::now() < until;) {
      seen_ += program_.ReadSome(20);
      if (program_.WaitsForAKey()) break;
    }
    // Where the waits cannot be seen, a second without output stands for one.
    const int quiet_ms = testing_support::kSeesWaits ? 50 : 1000;
    for (std::string more; !(more = program_.ReadSome(quiet_ms)).empty();) seen_ += more;
  }
  void Send(const std::string& bytes) { program_.Send(bytes); }
  // Reads to the program's end, and its status.
  int ReadToEnd() {
    for (std::string more; !(more = program_.ReadSome(5000)).empty();) seen_ += more;
    return program_.Wait();
  }
  const std::string& Seen() const { return seen_; }

 private:
  testing_support::ProgramOnPty program_;
  std::string seen_;
};

TEST(Trace, TheOverviewRoadsTraceHoldsEveryByteTheTerminalSawAndEveryKeyTyped) {
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("dorvantix-trace-" + std::to_string(getpid()));
  std::filesystem::create_directories(directory);
  const std::filesystem::path trace = directory / "dorvantix.trace";
  const std::vector<Key> road = OverviewRoad();
  std::string typed;
  std::string seen;
  {
    TracedRun run(directory, trace);
    ASSERT_TRUE(run.Started());
    run.ReadUntilWaiting();
    for (const Key& key : road) {
      run.Send(key.sent);
      typed += key.sent;
      if (&key != &road.back()) run.ReadUntilWaiting();
    }
    EXPECT_EQ(run.ReadToEnd(), 0);
    seen = run.Seen();
  }
  ASSERT_NE(seen.find("Conversions"), std::string::npos) << "the road did not run";

  struct stat status {};
  ASSERT_EQ(lstat(trace.c_str(), &status), 0) << "no trace was written";
  EXPECT_EQ(status.st_mode & 0777, 0600u) << "the trace holds what was typed: the user's alone";

  std::string out;
  std::string in;
  std::vector<console::KeyText> keys;
  std::map<std::string, std::string> decisions;
  double last = 0;
  for (const Event& event : ReadTrace(trace)) {
    EXPECT_GE(event.seconds, last) << "times go forward";
    last = event.seconds;
    if (event.kind == "out") out += event.bytes;
    if (event.kind == "in") in += event.bytes;
    if (event.kind == "key") keys.push_back(event.bytes);
    if (event.kind == "terminfo") decisions[event.name] = event.bytes;
  }
  // Byte for byte, curses' own writes among them.
  EXPECT_TRUE(out == seen) << "the trace has " << out.size() << " bytes out, the terminal saw "
                           << seen.size();
  EXPECT_TRUE(in == typed) << "the trace has " << in.size() << " bytes in, " << typed.size()
                           << " were typed";
  std::vector<console::KeyText> expected;
  for (const Key& key : road) expected.push_back(key.decoded);
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(decisions["type"], "xterm-256color");
  EXPECT_EQ(decisions["colours"], "256");
  EXPECT_EQ(decisions["charset"], "UTF-8");
  EXPECT_EQ(decisions["alternate-screen"], "smcup");
  EXPECT_EQ(decisions["size"], "80x25");
  std::filesystem::remove_all(directory);
}

// A trace is never written through a link or over a file that is there (another user may have
// put either in the way): one line says so, and the program runs as ever.
TEST(Trace, AFileInTheWayIsLeftAloneAndTheProgramRunsWithoutATrace) {
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("dorvantix-trace-way-" + std::to_string(getpid()));
  std::filesystem::create_directories(directory);
  const std::filesystem::path trace = directory / "dorvantix.trace";
  const std::filesystem::path target = directory / "target";
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "a link to a file not there" : "a file there");
    std::filesystem::remove(trace);
    std::filesystem::remove(target);
    if (link) {
      std::filesystem::create_symlink(target, trace);
    } else {
      std::ofstream(trace) << "the user's own\n";
    }
    TracedRun run(directory, trace);
    ASSERT_TRUE(run.Started());
    run.ReadUntilWaiting();
    run.Send("j");
    run.ReadUntilWaiting();
    run.Send("y");
    EXPECT_EQ(run.ReadToEnd(), 0);
    const std::string line = "dorvantix: cannot make the trace file " + trace.string() +
                             ": File exists; running "
                             "without a trace\r\n";
    EXPECT_EQ(run.Seen().find(line), 0u) << run.Seen().substr(0, 200);
    EXPECT_NE(run.Seen().find("Conversions"), std::string::npos) << "the menu should show";
    EXPECT_FALSE(std::filesystem::exists(target)) << "the link was followed";
    if (!link) {
      std::ifstream in(trace);
      std::string kept;
      std::getline(in, kept);
      EXPECT_EQ(kept, "the user's own");
    }
  }
  std::filesystem::remove_all(directory);
}

}  // namespace
