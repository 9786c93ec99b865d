// Writing the report whole or not at all.
#pragma once

#include <string>
#include <string_view>

namespace report {

// Writes `contents` into a fresh file beside `path` (same folder, created exclusively, so
// no other file is ever overwritten half-way), then renames it to `path`, replacing what
// is there. Fails with Fault::output_file naming `path` and the system's reason; the fresh
// file is then removed, and whatever was at `path` stays as it was.
void write_whole_file(const std::string& path, std::string_view contents);

}  // namespace report
