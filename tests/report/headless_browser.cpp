/*
 * Finds a chromium program, runs it under a time limit with a profile of its own, and measures a
 * PNG from its first bytes. No state is kept between calls. The path the search returns is what
 * the run takes as its program, so a caller has to check it for empty first.
 */
#include "tests/report/headless_browser.hpp"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace report_tests {

std::string find_chromium() {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "/usr/bin:/bin";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    std::string dir(rest.substr(0, colon));
    // An empty entry in PATH means the current directory: ":/bin" tries ./chromium, then
    // /bin/chromium.
    const std::string candidate = (dir.empty() ? "." : dir) + "/chromium";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return "";
}

test_support::RunResult run_headless(const std::string& chromium, const std::string& url,
                                     const std::vector<std::string>& extra) {
  test_support::ScratchDir profile;
  // If the browser outlives the first signal at 120 seconds, timeout kills it ten seconds later.
  std::vector<std::string> args = {"timeout",
                                   "--kill-after=10",
                                   "120",
                                   chromium,
                                   "--headless",
                                   "--disable-gpu",
                                   "--no-first-run",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--hide-scrollbars",
                                   "--host-resolver-rules=MAP * ~NOTFOUND",
                                   "--user-data-dir=" + profile.path()};
  if (::geteuid() == 0) args.push_back("--no-sandbox");
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back(url);
  return test_support::run_program(args);
}

std::pair<unsigned, unsigned> png_size(const std::string& path) {
  const auto contents = test_support::read_file_if_exists(path);
  // The signature takes 8 bytes, the first chunk's length and type 8 more, width and height 4
  // each: 24 in all.
  if (!contents || contents->size() < 24 || contents->compare(0, 8, "\x89PNG\r\n\x1a\n") != 0)
    return {0, 0};
  // Big-endian: bytes 00 00 03 20 give 800. The unsigned cast keeps a byte of 0x80 or more from
  // being sign-extended over the higher bits.
  auto word = [&](std::size_t at) {
    unsigned value = 0;
    for (std::size_t i = 0; i < 4; ++i)
      value = value << 8 | static_cast<unsigned char>((*contents)[at + i]);
    return value;
  };
  return {word(16), word(20)};
}

}  // namespace report_tests
