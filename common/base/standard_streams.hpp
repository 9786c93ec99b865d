// The three standard streams as a program finds them. One that whoever started the process
// left closed would otherwise be taken by the next file the program opens (a result folder, a
// staged file), so that reading standard input would read that, or the trace would be written
// into a result file.
#pragma once

namespace common {

// Puts /dev/null, opened the wrong way round, on each closed standard stream: its number is
// taken, and using it fails as a closed stream would (EBADF). Idempotent; run_guarded calls it
// first.
void guard_standard_streams();

// Whether standard input was closed when guard_standard_streams ran.
bool standard_input_closed();

}  // namespace common
