// How many threads a run may use: the CPUs it may run on, and what the user asks within them.
#pragma once

namespace common {

// The CPUs this process may run on (its affinity mask), at least 1.
int usable_cpu_count();

// `asked` threads brought within [1, usable_cpu_count()]: asking for more threads than the
// process has CPUs gives it every CPU, never more threads than CPUs.
int capped_thread_count(long long asked);

// The threads a run uses unless told otherwise: OMP_NUM_THREADS when it holds a positive
// integer (the convention of this field's tools), else every usable CPU; capped as above.
int default_thread_count();

// Whether each phase of a run may use fewer threads than it was given when its work is too
// small to pay for more: true unless OMP_DYNAMIC says false (OpenMP's switch for the same
// choice), in which case every phase uses every thread it was given.
bool threads_follow_work();

// The threads worth using for `operations` of work (about a nanosecond each: a value read and
// compared or added), at most `threads`: one per least_operations_per_thread, at least 1. A
// thread's start or wake-up costs tens of microseconds, far more on a busy machine; a few
// milliseconds of work pay for it many times.
constexpr double least_operations_per_thread = 1 << 21;
int threads_for_work(double operations, int threads);

}  // namespace common
