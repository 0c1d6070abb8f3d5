// SPDX-License-Identifier: GPL-2.0-or-later
#include "rates/download.hpp"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <string>

#include "rates/refusal.hpp"

namespace rates {
namespace {

using Clock = std::chrono::steady_clock;

// Fetches one URL into memory with libcurl and turns a failure into a Refusal with a readable
// reason. Fetch sets the options and runs the transfer; during it libcurl calls Keep with pieces
// of the body and, when progress is wanted, ShowProgress. Both callbacks get the same Transfer
// through their user pointer, so it must outlive curl_easy_perform. Afterwards Fetch clears a
// drawn progress line, has Reason word an error from the code, libcurl's details and the Transfer,
// and otherwise returns the body.
struct Transfer {
  std::string body;
  std::size_t most_bytes = 0;
  // Tells a size refusal from other causes of CURLE_WRITE_ERROR, the code libcurl gives for both.
  bool too_big = false;
  bool progress = false;
  bool drawn = false;
  // Lets the finished bar be drawn once, since libcurl may go on calling with the same totals.
  bool drawn_complete = false;
  Clock::time_point last_drawn{};
};

std::size_t Keep(char* data, std::size_t size, std::size_t count, void* user) {
  Transfer& transfer = *static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  // The body never exceeds most_bytes, so the subtraction cannot wrap, and comparing with the room
  // left avoids a sum that could overflow. With 100 bytes allowed and 90 kept, a piece of 10 is
  // taken and one of 11 ends the transfer.
  if (bytes > transfer.most_bytes - transfer.body.size()) {
    transfer.too_big = true;
    return 0;  // anything short of the whole ends the transfer
  }
  transfer.body.append(data, bytes);
  return bytes;
}

std::string Kilobytes(curl_off_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f kB", static_cast<double>(bytes) / 1000);
  return text;
}

// At most ten times a second, on one line that the next drawing overwrites.
int ShowProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  Transfer& transfer = *static_cast<Transfer*>(user);
  const Clock::time_point time = Clock::now();
  const bool complete = total > 0 && now == total;
  // A finished transfer skips the 100 ms wait, so the full bar appears even right after another
  // drawing.
  if (now == 0 || (!complete && time - transfer.last_drawn < std::chrono::milliseconds(100)) ||
      (complete && transfer.drawn_complete)) {
    return 0;
  }
  transfer.drawn_complete = complete;
  transfer.last_drawn = time;
  std::string line = "\rdorvantix-rates: downloading ";
  if (total > 0 && now <= total) {
    constexpr int kWidth = 30;
    // Whole-number division rounds down: 500 of 1200 bytes fill 12 of the 30 places and show 41%.
    const auto filled = static_cast<int>(now * kWidth / total);
    line += '[';
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(kWidth - filled), ' ');
    line += "] ";
    line += std::to_string(now * 100 / total) + "% of " + Kilobytes(total);
  } else {
    line += Kilobytes(now);
  }
  // Clears what a longer earlier line would leave to the right.
  line += "\x1b[K";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  transfer.drawn = true;
  return 0;
}

struct EasyHandleDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

std::string Reason(CURLcode code, const char* details, const Transfer& transfer,
                   const Download& download, long status) {
  // libcurl leaves the buffer empty for some errors; the general text for the code is used then.
  const std::string detail = details[0] != '\0' ? details : curl_easy_strerror(code);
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

}  // namespace

std::string Fetch(const Download& download) {
  const std::unique_ptr<CURL, EasyHandleDeleter> handle(curl_easy_init());
  if (!handle) throw Refusal("the download cannot start (libcurl)");
  CURL* curl = handle.get();
  Transfer transfer;
  transfer.most_bytes = download.most_bytes;
  transfer.progress = download.progress;
  char details[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(curl, CURLOPT_URL, download.url.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, details);
  // Keeps libcurl from using signals for its timeouts.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, download.users_url ? "https,http,file" : "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!download.ca_file.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, download.ca_file.c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(download.connect_timeout.count()));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(download.total_timeout.count()));
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(download.most_bytes));
  // Turns a status of 400 or more into CURLE_HTTP_RETURNED_ERROR, so an error page is not taken as
  // a feed.
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  // Compressed answers are welcome; the size bound holds for what they unpack to.
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "dorvantix-rates/" DORVANTIX_VERSION);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Keep);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  if (download.progress) {
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, ShowProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  }
  const CURLcode result = curl_easy_perform(curl);
  // The line is erased before a refusal or the summary is printed, so neither is written after it.
  if (transfer.drawn) {
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
  }
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  if (result != CURLE_OK) throw Refusal(Reason(result, details, transfer, download, status));
  const char* scheme = nullptr;
  curl_easy_getinfo(curl, CURLINFO_SCHEME, &scheme);
  // A file URL has no HTTP status and leaves it 0, so the range is tested for HTTP alone.
  // CURLOPT_FAILONERROR lets through codes below 400, such as a 304, which are refused here.
  const bool over_http =
      scheme != nullptr &&
      (std::string_view(scheme) == "HTTP" || std::string_view(scheme) == "HTTPS" ||
       std::string_view(scheme) == "http" || std::string_view(scheme) == "https");
  if (over_http && (status < 200 || status > 299)) {
    throw Refusal("the server answered with the HTTP status " + std::to_string(status));
  }
  // body is a member, which a plain return would copy.
  return std::move(transfer.body);
}

}  // namespace rates
