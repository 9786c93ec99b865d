// Headless Chromium for the browser tests: a clean profile, no network, bounded in time.
#pragma once

#include <string>
#include <vector>

#include "tests/support/process.hpp"

namespace report_tests {

// The chromium program on PATH, or empty when there is none.
std::string find_chromium();

// Runs `chromium` headless on `url` with `extra` arguments: a fresh profile, no GPU, no
// first-run, sync, update or background traffic, every host name resolving to nothing,
// and --no-sandbox only when running as root (which the sandbox refuses). Ends it after
// two minutes.
test_support::RunResult run_headless(const std::string& chromium, const std::string& url,
                                     const std::vector<std::string>& extra);

// Width and height of a PNG file from its header; {0, 0} when it is not a PNG.
std::pair<unsigned, unsigned> png_size(const std::string& path);

}  // namespace report_tests
