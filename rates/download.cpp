// SPDX-License-Identifier: GPL-2.0-or-later
#include "rates/download.hpp"

#include <curl/curl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "rates/refusal.hpp"

namespace rates {
namespace {

using Clock = std::chrono::steady_clock;

// What one Fetch shares with its callbacks: libcurl passes its address to Keep and ShowProgress as
// the user pointer. Fetch sets most_bytes before the transfer starts, as the initial 0 would
// refuse any data.
struct Transfer {
  std::string body;
  std::size_t most_bytes = 0;
  bool too_big = false;
  bool progress = false;
  // Tells Fetch that a progress line is on the terminal and must be wiped.
  bool drawn = false;
  // Keeps the finished bar from being drawn again when libcurl calls back after the last byte.
  bool drawn_complete = false;
  Clock::time_point last_drawn{};
};

std::size_t Keep(char* data, std::size_t size, std::size_t count, void* user) {
  Transfer& transfer = *static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  // The body never exceeds most_bytes, so this subtraction cannot wrap, as adding bytes to the
  // size might. With a limit of 1000 and 900 held, 100 more are taken and 101 are refused.
  if (bytes > transfer.most_bytes - transfer.body.size()) {
    // libcurl reports the short count as a plain write error; this flag lets Reason name the true
    // cause.
    transfer.too_big = true;
    return 0;  // anything short of the whole ends the transfer
  }
  transfer.body.append(data, bytes);
  return bytes;
}

std::string Kilobytes(curl_off_t bytes) {
  char text[32];
  // (void) on snprintf and on the writes to stderr in this file: the texts fit their buffers, and a
  // progress line that cannot be drawn is no reason to stop a download.
  (void)std::snprintf(text, sizeof text, "%.1f kB", static_cast<double>(bytes) / 1000);
  return text;
}

// At most ten times a second, on one line that the next drawing overwrites.
int ShowProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  Transfer& transfer = *static_cast<Transfer*>(user);
  const Clock::time_point time = Clock::now();
  // libcurl gives a total of 0 while the size is unknown, which must not count as complete.
  const bool complete = total > 0 && now == total;
  // Draws nothing before the first byte. The finished state skips the 100 ms wait, so that the bar
  // does reach its end, but is drawn only once.
  if (now == 0 || (!complete && time - transfer.last_drawn < std::chrono::milliseconds(100)) ||
      (complete && transfer.drawn_complete)) {
    return 0;
  }
  transfer.drawn_complete = complete;
  transfer.last_drawn = time;
  std::string line = "\rdorvantix-rates: downloading ";
  if (total > 0 && now <= total) {
    constexpr int kWidth = 30;
    // With 450 of 1000 bytes, 13 of the 30 places are filled and 45% is shown.
    const auto filled = static_cast<int>(now * kWidth / total);
    line += '[';
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(kWidth - filled), ' ');
    line += "] ";
    line += std::to_string(now * 100 / total) + "% of " + Kilobytes(total);
  } else {
    line += Kilobytes(now);
  }
  // Erases the rest of the line, where a longer earlier text would still show.
  line += "\x1b[K";
  (void)std::fputs(line.c_str(), stderr);
  (void)std::fflush(stderr);
  transfer.drawn = true;
  // Any other value would make libcurl abort the transfer.
  return 0;
}

struct EasyHandleDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

std::string Reason(CURLcode code, const char* details, const Transfer& transfer,
                   const Download& download, long status) {
  // libcurl may leave the buffer empty on an error; its general text for the code is used then.
  std::string detail = details[0] != '\0' ? details : curl_easy_strerror(code);
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
      if (!download.users_url) return "the source or a redirect is not https: " + detail;
      return "a --url is taken as https, http or file, and a redirect as https alone: " + detail;
    case CURLE_URL_MALFORMAT:
      return "the URL is malformed: " + detail;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return "cannot find the host (DNS): " + detail;
    case CURLE_COULDNT_CONNECT:
      return "cannot connect (no network, or no server there): " + detail;
    case CURLE_OPERATION_TIMEDOUT:
      return "no complete answer in the time allowed: " + detail;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
      return "the secure connection failed (the certificate is checked): " + detail;
    // An answer that is too large can end in two ways: libcurl stops it by its announced size, or
    // Keep does so while counting. Both give the same message.
    case CURLE_FILESIZE_EXCEEDED:
      return "the answer is larger than the " + std::to_string(download.most_bytes) +
             " bytes a feed may take";
    case CURLE_WRITE_ERROR:
      if (transfer.too_big) {
        return "the answer is larger than the " + std::to_string(download.most_bytes) +
               " bytes a feed may take";
      }
      return detail;
    case CURLE_PARTIAL_FILE:
      return "the answer was cut short: " + detail;
    case CURLE_HTTP_RETURNED_ERROR:
      return "the server answered with the HTTP error " + std::to_string(status);
    case CURLE_FILE_COULDNT_READ_FILE:
      return "cannot read the file: " + detail;
    case CURLE_TOO_MANY_REDIRECTS:
      return "too many redirects: " + detail;
    default:
      return "the download failed: " + detail;
  }
}

// Each option is checked: one that this libcurl refuses (the https-only protocols among them)
// ends the download before it starts.
template <typename Value>
void Set(CURL* curl, CURLoption option, Value value, std::string_view name) {
  // curl_easy_setopt takes its value as a variadic argument, so Value must be exactly the type the
  // option expects; that is why callers write 1L and cast to long or curl_off_t.
  if (const CURLcode code = curl_easy_setopt(curl, option, value); code != CURLE_OK) {
    throw Refusal("libcurl refuses the option " + std::string(name) + ": " +
                  curl_easy_strerror(code));
  }
}

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// libcurl opens a file:// URL or a --ca-file as it finds it, and a FIFO or a device there would
// hold the program for ever, past every timeout: only a regular file is taken.
void RequireRegularFile(const std::string& path, std::string_view what) {
  struct stat status {};
  // stat looks at the file without opening it, so a FIFO does not block here, and it follows
  // symbolic links, so a link to a regular file passes.
  if (::stat(path.c_str(), &status) != 0) {
    throw Refusal("cannot read " + std::string(what) + ": " + std::strerror(errno));
  }
  if (!S_ISREG(status.st_mode)) {
    throw Refusal(std::string(what) + " is not a regular file");
  }
}

// Lets libcurl's own parser split the URL and checks the path only when the scheme is file; other
// URLs pass through untouched.
void RequireRegularFileUrl(const std::string& url) {
  const std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  if (!parsed) throw Refusal("the download cannot start (libcurl)");
  // A URL libcurl cannot parse is refused by the download itself, with libcurl's reason.
  if (curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return;
  char* scheme = nullptr;
  if (curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) return;
  const bool file = std::string_view(scheme) == "file";
  // The string is libcurl's allocation and is freed only after the comparison that reads it.
  curl_free(scheme);
  if (!file) return;
  char* path = nullptr;
  // Decoded because stat needs the name on disk: "/a%20b" stands for "/a b".
  if (curl_url_get(parsed.get(), CURLUPART_PATH, &path, CURLU_URLDECODE) != CURLUE_OK) {
    throw Refusal("the URL is malformed: " + url);
  }
  // Copied so that libcurl's string can be freed before the check, which may throw.
  const std::string decoded = path;
  curl_free(path);
  RequireRegularFile(decoded, "the file of the URL");
}

}  // namespace

// Checks the local files, sets the options, runs the transfer to its end and returns the body, or
// throws a Refusal with the reason. libcurl keeps pointers to transfer and details, so both must
// live until curl_easy_perform returns.
std::string Fetch(const Download& download) {
  if (!download.ca_file.empty()) RequireRegularFile(download.ca_file, "the --ca-file");
  if (download.users_url) RequireRegularFileUrl(download.url);
  const std::unique_ptr<CURL, EasyHandleDeleter> handle(curl_easy_init());
  if (!handle) throw Refusal("the download cannot start (libcurl)");
  CURL* curl = handle.get();
  Transfer transfer;
  transfer.most_bytes = download.most_bytes;
  transfer.progress = download.progress;
  char details[CURL_ERROR_SIZE] = "";
  Set(curl, CURLOPT_URL, download.url.c_str(), "CURLOPT_URL");
  Set(curl, CURLOPT_ERRORBUFFER, details, "CURLOPT_ERRORBUFFER");
  Set(curl, CURLOPT_NOSIGNAL, 1L, "CURLOPT_NOSIGNAL");
  // Only a URL the user gave may be http or file.
  Set(curl, CURLOPT_PROTOCOLS_STR, download.users_url ? "https,http,file" : "https",
      "CURLOPT_PROTOCOLS_STR");
  // Holds for a user's URL as well, so no redirect can lead to a local file or to plain http.
  Set(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https", "CURLOPT_REDIR_PROTOCOLS_STR");
  Set(curl, CURLOPT_FOLLOWLOCATION, 1L, "CURLOPT_FOLLOWLOCATION");
  Set(curl, CURLOPT_MAXREDIRS, 5L, "CURLOPT_MAXREDIRS");
  Set(curl, CURLOPT_SSL_VERIFYPEER, 1L, "CURLOPT_SSL_VERIFYPEER");
  Set(curl, CURLOPT_SSL_VERIFYHOST, 2L, "CURLOPT_SSL_VERIFYHOST");
  if (!download.ca_file.empty())
    Set(curl, CURLOPT_CAINFO, download.ca_file.c_str(), "CURLOPT_CAINFO");
  Set(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(download.connect_timeout.count()),
      "CURLOPT_CONNECTTIMEOUT_MS");
  Set(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(download.total_timeout.count()),
      "CURLOPT_TIMEOUT_MS");
  // Stops an answer early when its size is announced; Keep enforces the limit on the bytes that
  // actually arrive.
  Set(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(download.most_bytes),
      "CURLOPT_MAXFILESIZE_LARGE");
  // Turns statuses from 400 up into an error, so that an error page is not taken for the feed.
  Set(curl, CURLOPT_FAILONERROR, 1L, "CURLOPT_FAILONERROR");
  // Compressed answers are welcome; the size bound holds for what they unpack to.
  Set(curl, CURLOPT_ACCEPT_ENCODING, "", "CURLOPT_ACCEPT_ENCODING");
  Set(curl, CURLOPT_USERAGENT, "dorvantix-rates/" DORVANTIX_VERSION, "CURLOPT_USERAGENT");
  Set(curl, CURLOPT_WRITEFUNCTION, Keep, "CURLOPT_WRITEFUNCTION");
  Set(curl, CURLOPT_WRITEDATA, &transfer, "CURLOPT_WRITEDATA");
  if (download.progress) {
    // libcurl leaves the progress callback uncalled unless this is switched to 0.
    Set(curl, CURLOPT_NOPROGRESS, 0L, "CURLOPT_NOPROGRESS");
    Set(curl, CURLOPT_XFERINFOFUNCTION, ShowProgress, "CURLOPT_XFERINFOFUNCTION");
    Set(curl, CURLOPT_XFERINFODATA, &transfer, "CURLOPT_XFERINFODATA");
  }
  const CURLcode result = curl_easy_perform(curl);
  // Wipes the progress line first, so that later output starts on an empty line.
  if (transfer.drawn) {
    (void)std::fputs("\r\x1b[K", stderr);
    (void)std::fflush(stderr);
  }
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  if (result != CURLE_OK) throw Refusal(Reason(result, details, transfer, download, status));
  const char* scheme = nullptr;
  curl_easy_getinfo(curl, CURLINFO_SCHEME, &scheme);
  const bool over_http =
      scheme != nullptr &&
      (std::string_view(scheme) == "HTTP" || std::string_view(scheme) == "HTTPS" ||
       std::string_view(scheme) == "http" || std::string_view(scheme) == "https");
  // Catches what CURLOPT_FAILONERROR lets through, such as a 304. A file URL has no HTTP status,
  // so it is not held to this range.
  if (over_http && (status < 200 || status > 299)) {
    throw Refusal("the server answered with the HTTP status " + std::to_string(status));
  }
  // A member of a local is not moved implicitly on return, so without std::move the whole body
  // would be copied.
  return std::move(transfer.body);
}

}  // namespace rates
