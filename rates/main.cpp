// SPDX-License-Identifier: GPL-2.0-or-later
// dorvantix-rates: brings the values of CURRENCY.DAT up to date from a published source of
// exchange rates, under the same lock and save rules as the editor of dorvantix.
#include <curl/curl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "console/fatal.hpp"
#include "console/licence.hpp"
#include "currency_file/currency_file.hpp"
#include "currency_file/currency_path.hpp"
#include "currency_file/currency_table.hpp"
#include "rates/download.hpp"
#include "rates/feed.hpp"
#include "rates/refusal.hpp"
#include "rates/update.hpp"

namespace {

namespace fs = std::filesystem;

// Reads the command line, loads the currency file, downloads a feed, plans the new values against
// the loaded records, then saves them and reports. main prepares the process and libcurl, and Run
// does the work in that order, so the values are saved only after the download and the plan have
// succeeded. Options carries the user's choices from ReadOptions to Run. Reports go to stdout;
// refusals and usage errors go to stderr and hand back the exit status that main returns.
constexpr std::string_view kProgram = "dorvantix-rates";
// A refused update or a failure at run time ends with 1 and a wrong command line with 2. The help
// text promises both numbers, so scripts may depend on them.
constexpr int kRefused = 1;
constexpr int kUsage = 2;

// The query sorts by record date, newest first, and asks for 500 rows in one page; %5B and %5D are
// the encoded brackets of page[size]. At about 170 currencies a quarter, the newest quarter comes
// well within the first page.
constexpr std::string_view kTreasuryUrl =
    "https://api.fiscaldata.treasury.gov/services/api/fiscal_service/v1/accounting/od/"
    "rates_of_exchange?fields=record_date,country,currency,country_currency_desc,exchange_rate,"
    "effective_date&sort=-record_date&page%5Bsize%5D=500";
constexpr std::string_view kEcbUrl =
    "https://www.ecb.europa.eu/stats/eurofxref/eurofxref-daily.xml";

struct Options {
  std::string source = "treasury";
  // When set, this address is used whatever source says; the format is then told from the bytes
  // that arrive.
  std::optional<std::string> url;
  std::optional<fs::path> file;
  bool dry_run = false;
  bool force = false;
  std::string ca_file;
  // Both limits are in seconds. The help text repeats the defaults 15 and 60 and has to change
  // with them.
  double connect_timeout = 15;
  double timeout = 60;
};

std::string HelpText() {
  // Printable keeps control characters of the path out of the terminal. An empty path means that
  // there is no home directory to name.
  std::string users = rates::Printable(currency_file::UsersCurrencyFile().string());
  if (users.empty()) users = "(no home directory is known)";
  return "Usage: dorvantix-rates [OPTION]...\n"
         "\n"
         "Brings the currency values of DORVANTIX up to date: it downloads the rates of\n"
         "a source and writes them into the CURRENCY.DAT that dorvantix uses, the one in\n"
         "the current directory when there is one, otherwise the user's own copy\n  " +
         users +
         "\n"
         "(made from the installed copy first when there is none yet). Only the values\n"
         "change: every name, the order and the 162 records stay. Records the source has\n"
         "no rate for keep their value and are named. The file is locked and saved as\n"
         "the editor saves it, so an edit that dorvantix saves meanwhile is kept.\n"
         "\n"
         "Sources (--source):\n"
         "  treasury  the US Treasury's Reporting Rates of Exchange (Bureau of the Fiscal\n"
         "            Service, Fiscal Data): quarterly, about 170 currencies, per US\n"
         "            dollar. A work of the US government, in the public domain in the\n"
         "            US; Fiscal Data offers it free for any use. The default.\n"
         "  ecb       the European Central Bank's euro foreign exchange reference rates:\n"
         "            daily, about 30 currencies, per euro, turned into values per US\n"
         "            dollar through the dollar's rate. The ECB publishes them for\n"
         "            information only, not for transactions, and lets its published\n"
         "            statistics be reused freely with the ECB named as the source.\n"
         "\n"
         "Options:\n"
         "  --source NAME           treasury or ecb\n"
         "  --url URL               a mirror or a saved copy in either source's format\n"
         "                          (https://, http:// or file://) instead of the source\n"
         "  --file PATH             update this file instead\n"
         "  --dry-run               show what would change and write nothing\n"
         "  --force                 take rates that differ from the file's values by more\n"
         "                          than a factor of 10\n"
         "  --ca-file FILE          trust the certificate authorities in FILE instead of\n"
         "                          the system's (certificates are always checked)\n"
         "  --connect-timeout SECS  give up connecting after SECS seconds (15)\n"
         "  --timeout SECS          give up the whole download after SECS seconds (60)\n"
         "  --help                  show this help and end\n"
         "  --version               show the version and the licence and end\n"
         "\n"
         "Exit status: 0 when the file was written, holds the rates already, or (with\n"
         "--dry-run) could be written; 1 when the update is refused (the file keeps its\n"
         "bytes) or its save fails (the message says what the file holds then); 2 for\n"
         "a wrong command line.\n";
}

std::string VersionText() {
  // The version is joined to its neighbours as adjacent string literals, so DORVANTIX_VERSION must
  // itself be a quoted literal.
  return std::string("dorvantix-rates " DORVANTIX_VERSION "\n") + console::kLicenceText;
}

void Say(std::FILE* stream, const std::string& text) {
  // Only for stderr, hence the (void)s: a message that cannot be written has nowhere else to go.
  (void)std::fputs(text.c_str(), stream);
  (void)std::fflush(stream);
}

// Returns the status so that a caller can end with one return statement. The reason is printed as
// given, so paths go through Printable before they get here.
int Refuse(const std::string& reason) {
  Say(stderr, std::string(kProgram) + ": " + reason + "\n");
  return kRefused;
}

// Filters the text itself, because the messages quote arguments just as the user typed them.
int UsageError(const std::string& what) {
  Say(stderr, std::string(kProgram) + ": " + rates::Printable(what) + "; see '" +
                  std::string(kProgram) + " --help'\n");
  return kUsage;
}

bool ReadSeconds(std::string_view text, double& seconds) {
  // The number must use up the whole text: "15s" stops at the s and is refused. "inf" and "nan" do
  // parse, which is why isfinite is asked too. The upper limit is one day. seconds may have been
  // overwritten even when the answer is false.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  return !text.empty() && error == std::errc() && end == text.data() + text.size() &&
         std::isfinite(seconds) && seconds > 0 && seconds <= 86400;
}

// Reads the arguments; the exit status when the program is not to run.
std::optional<int> ReadOptions(int argc, char** argv, Options& options) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    std::string_view name = arguments[at];
    std::optional<std::string_view> value;
    // Only the first equals sign splits, so "--url=copy?a=b" gives the name "--url" and the value
    // "copy?a=b". An argument without the two dashes is left whole.
    if (const std::size_t equals = name.find('='); name.starts_with("--") && equals != name.npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    const bool takes_value = name == "--source" || name == "--url" || name == "--file" ||
                             name == "--ca-file" || name == "--connect-timeout" ||
                             name == "--timeout";
    // The next argument is taken as the value whatever it looks like: "--file --force" names a
    // file called "--force". A value given as "--url=" is empty but present, so nothing further is
    // consumed.
    if (takes_value && !value) {
      if (at + 1 == arguments.size())
        return UsageError("option '" + std::string(name) + "' needs a value");
      value = arguments[++at];
    }
    // Refuses "--force=yes". An unknown option with a value, such as "--other=1", also ends here
    // and not at the last branch.
    if (!takes_value && value) {
      return UsageError("option '" + std::string(name) + "' takes no value");
    }
    // Acts at once: a mistake earlier on the line has already been refused, and later arguments
    // are not looked at.
    if (name == "--help" || name == "--version") {
      const std::string text = name == "--help" ? HelpText() : VersionText();
      // The output is buffered, so a full disk may show only at the flush; without that check the
      // program would end with 0 after losing the text.
      if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        Say(stderr, std::string(kProgram) +
                        ": cannot write to the standard output: " + std::strerror(errno) + "\n");
        return kRefused;
      }
      return 0;
    } else if (name == "--source") {
      // Checked here because Run takes every name other than "ecb" for the Treasury.
      if (*value != "treasury" && *value != "ecb") {
        return UsageError("unknown source '" + std::string(*value) + "' (treasury or ecb)");
      }
      options.source = *value;
    } else if (name == "--url") {
      options.url = *value;
    } else if (name == "--file") {
      if (value->empty()) return UsageError("option '--file' needs a path");
      options.file = fs::path(*value);
    } else if (name == "--ca-file") {
      options.ca_file = *value;
    } else if (name == "--connect-timeout" || name == "--timeout") {
      // The reference picks the field to fill, so both limits go through the same check.
      double& seconds = name == "--timeout" ? options.timeout : options.connect_timeout;
      if (!ReadSeconds(*value, seconds)) {
        return UsageError("option '" + std::string(name) + "' needs a number of seconds");
      }
    } else if (name == "--dry-run") {
      options.dry_run = true;
    } else if (name == "--force") {
      options.force = true;
    } else {
      return UsageError("unexpected argument '" + std::string(name) + "'");
    }
  }
  return std::nullopt;
}

bool Exists(const fs::path& path) {
  // lstat does not follow links, so a link whose target is gone still counts as there. Any
  // failure, a forbidden folder included, counts as absent.
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

// The file dorvantix would use, and the file whose records the update starts from: the same,
// but on a dry run for a user who has no copy yet. A dry run makes no copy: it names the user's
// copy that a real run would make, and reads the installed copy it would be made from.
struct Files {
  fs::path updated;
  fs::path read;
  // True only when updated is not there yet and read is an installed copy. WhyNotWritable then
  // looks at folders instead of at the file.
  bool to_be_made = false;
};

Files FilesToUpdate(const Options& options) {
  // A path the user names is taken as it is, with no search and no copy made.
  if (options.file) return {*options.file, *options.file};
  if (!options.dry_run) {
    // Must come before the path is asked for, since this step can make the user's copy. That copy
    // stays even if the download is refused later.
    currency_file::UseUsersCurrencyFile();
    return {currency_file::CurrencyFilePath(), currency_file::CurrencyFilePath()};
  }
  const fs::path here(currency_file::kCurrencyFileName);
  const fs::path users = currency_file::UsersCurrencyFile();
  // The search order is the current directory, the user's copy, then the installed ones. Without a
  // home directory the current directory is the answer even when it holds no file, and loading
  // then has to deal with that.
  if (Exists(here) || users.empty()) return {here, here};
  if (Exists(users)) return {users, users};
  for (const fs::path& installed : currency_file::InstalledCurrencyFiles()) {
    if (Exists(installed)) return {users, installed, true};
  }
  return {users, users};
}

// Whether a save could write the file: the editor's read-only rule and the system's permission.
// A copy still to be made could be made where its nearest folder that is there lets this user
// make what is missing.
std::optional<std::string> WhyNotWritable(const fs::path& file, bool to_be_made) {
  struct stat status {};
  if (to_be_made) {
    fs::path folder = file.parent_path();
    // Climbs to the nearest folder that exists: if only /home/a is there, /home/a/x/y takes two
    // steps up. Only a missing folder lets the climb go on. A path that is its own parent, the
    // root or the empty path, ends it, or the loop would never stop.
    while (::stat(folder.c_str(), &status) != 0) {
      if (errno != ENOENT || folder == folder.parent_path())
        return std::string(std::strerror(errno));
      folder = folder.parent_path();
    }
    if (!S_ISDIR(status.st_mode)) return rates::Printable(folder.string()) + " is not a folder";
    // Making an entry in a folder takes both write and search permission on it.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
      return rates::Printable(folder.string()) + ": " + std::strerror(errno);
    }
    return std::nullopt;
  }
  if (::stat(file.c_str(), &status) != 0) return std::string(std::strerror(errno));
  // No write bit for anyone means read-only: 0444 & 0222 is 0, while 0644 & 0222 is 0200. This is
  // asked separately because access would let root through regardless of the bits.
  if (S_ISREG(status.st_mode) && (status.st_mode & 0222) == 0) return "the file is read-only";
  if (::access(file.c_str(), W_OK) != 0) return std::string(std::strerror(errno));
  return std::nullopt;
}

// What a save that failed leaves, in words.
std::string_view WhatItHolds(currency_file::Holds holds) {
  // There is no default, so a compiler can warn when a new enumerator is not handled. Whatever is
  // not matched gets the most cautious answer.
  switch (holds) {
    case currency_file::Holds::OldBytes:
      return "it keeps its bytes";
    case currency_file::Holds::NewBytes:
      return "it holds the new values";
    case currency_file::Holds::MayBeDamaged:
      break;
  }
  return "it may be damaged";
}

// The file's records must split at an underscore, as every list splits them; a record that does
// not (an empty line in the file moves every later field) is refused before anything is written.
void RequireUnderscores(const currency_file::CurrencyTable& table) {
  // Record numbers start at 1, which leaves 0 free to mean that every record has its underscore.
  if (const int number = currency_file::FirstRecordWithoutUnderscore(table); number != 0) {
    throw rates::Refusal("record " + std::to_string(number) + " has no underscore in its name");
  }
}

// The report on stdout; a report that cannot be written is a failure of the run.
bool Report(const std::string& text) {
  return std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
}

int ReportLost() {
  // Reads errno as the failed write left it, so it has to be called straight after Report.
  return Refuse(std::string("cannot write the report to the standard output: ") +
                std::strerror(errno));
}

std::chrono::milliseconds Milliseconds(double seconds) {
  // Rounds up so that a tiny limit does not become zero, which libcurl's timeout options take as a
  // request for the default: 0.0001 seconds gives 1 millisecond.
  return std::chrono::milliseconds(static_cast<long long>(std::ceil(seconds * 1000)));
}

int Run(const Options& options) {
  const Files files = FilesToUpdate(options);
  const fs::path& file = files.updated;
  const std::string shown = rates::Printable(file.string());
  currency_file::CurrencyTable table;
  try {
    // Loaded before the download, so a file that cannot be read is refused without using the
    // network.
    table = currency_file::LoadCurrencyTable(files.read);
  } catch (const console::Fatal& error) {
    return Refuse("cannot read " + rates::Printable(files.read.string()) + ": " + error.Message());
  }
  rates::Download download;
  download.url =
      options.url ? *options.url : std::string(options.source == "ecb" ? kEcbUrl : kTreasuryUrl);
  // Tied to the option alone, so the built-in addresses stay under the stricter https rule.
  download.users_url = options.url.has_value();
  download.ca_file = options.ca_file;
  download.connect_timeout = Milliseconds(options.connect_timeout);
  download.total_timeout = Milliseconds(options.timeout);
  // Progress is for a terminal; a log or a pipe on stderr gets none.
  download.progress = ::isatty(STDERR_FILENO) == 1;
  rates::Feed feed;
  rates::Plan plan;
  try {
    // Costs nothing, so it comes before the download. Up to the end of this block no value has
    // been saved, which is what lets the message below say that the file is unchanged.
    RequireUnderscores(table);
    feed = rates::ReadFeed(rates::Fetch(download));
    plan = rates::PlanUpdate(table, feed, options.force);
  } catch (const rates::Refusal& refusal) {
    return Refuse(std::string(refusal.what()) + "; " + shown + " is unchanged");
  }
  if (options.dry_run) {
    // The changes are shown before the permission check, so the user sees them even when the run
    // then ends with 1.
    if (!Report(rates::Summary(feed, plan, file, {}, true))) return ReportLost();
    if (const auto why = WhyNotWritable(file, files.to_be_made)) {
      return Refuse(shown + " could not be written: " + *why);
    }
    if (!Report(files.to_be_made ? "Dry run: nothing written; " + shown + " would be made from " +
                                       rates::Printable(files.read.string()) + ".\n"
                                 : std::string("Dry run: nothing written.\n"))) {
      return ReportLost();
    }
    return 0;
  }
  std::vector<std::string> saved_meanwhile;
  // With nothing to change, no save is started and the file is left alone.
  if (!plan.changes.empty()) {
    currency_file::SaveOutcome outcome;
    try {
      outcome = currency_file::SaveCurrencyChanges(
          table,
          [&](currency_file::CurrencyTable& current) {
            // current is the table as the save finds it, which another program may have altered
            // since the plan was made, so the rule is checked again before any value is set.
            RequireUnderscores(current);
            saved_meanwhile = rates::ApplyPlan(plan, current);
          },
          file);
    } catch (const rates::Refusal& refusal) {
      return Refuse(std::string(refusal.what()) + "; " + shown + " is unchanged");
    } catch (const console::Fatal& error) {
      // Raised before the save began to change anything.
      return Refuse("cannot save " + shown + ": " + error.Message() + "; it keeps its bytes");
    }
    // A save that fails part way comes back as an outcome, not as an exception, and holds tells
    // which bytes are left.
    if (!outcome.Saved()) {
      return Refuse("cannot save " + shown + ": " +
                    std::string(currency_file::FileErrorMessage(outcome.error)) + "; " +
                    std::string(WhatItHolds(outcome.holds)));
    }
  }
  // The values are already saved here, so a lost report gives status 1 although the file was
  // updated. Equal counts mean that every planned change was skipped, or that none was planned: 3
  // of 3 skipped is "Nothing to write", 1 of 3 is "Written".
  if (!Report(rates::Summary(feed, plan, file, saved_meanwhile, false)) ||
      !Report(plan.changes.size() == saved_meanwhile.size() ? "Nothing to write.\n"
                                                            : "Written.\n")) {
    return ReportLost();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A write past the file size limit fails as one on a full disk does, with what the file holds
  // told, instead of ending the program half way through a save.
  // (void): signal fails only for a signal number that does not exist.
  (void)::signal(SIGXFSZ, SIG_IGN);
  Options options;
  // Comes before libcurl is started, so help and usage errors can return with nothing to clean up.
  if (const auto ended = ReadOptions(argc, argv, options)) return *ended;
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return Refuse("libcurl cannot start");
  int status = kRefused;
  try {
    // Exceptions that Run does not handle itself are caught here, so that they become a message
    // and a status and the cleanup below still happens.
    status = Run(options);
  } catch (const std::exception& error) {
    status = Refuse(std::string("unexpected failure: ") + error.what());
  }
  curl_global_cleanup();
  return status;
}
