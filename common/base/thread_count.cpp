/*
 * Settles thread counts in two stages: the environment's request is capped by the CPUs available,
 * then threads_for_work() shrinks a count to suit the amount of work.
 */
#include "common/base/thread_count.hpp"

#include <sched.h>
#include <strings.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace common {

int usable_cpu_count() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  // Used when the affinity query fails; the library may answer 0 for unknown, hence the floor of
  // 1.
  const unsigned hardware = std::thread::hardware_concurrency();
  return hardware > 0 ? static_cast<int>(hardware) : 1;
}

int capped_thread_count(long long asked) {
  const int cpus = usable_cpu_count();
  if (asked < 1) return 1;
  // Compared as long long, so only a value below cpus is narrowed to int.
  return asked < cpus ? static_cast<int>(asked) : cpus;
}

int default_thread_count() {
  if (const char* text = std::getenv("OMP_NUM_THREADS")) {
    long long value = 0;
    const char* end = text + std::strlen(text);
    // OpenMP allows a list ("4,2") for nested levels; the first entry is this level's.
    const auto [stop, error] = std::from_chars(text, end, value);
    if (error == std::errc::result_out_of_range && text != end && *text != '-')
      return usable_cpu_count();  // more than any count: every CPU
    // "4,2" stops at the comma and gives 4; "4x" and "0" fall through to every usable CPU.
    if (error == std::errc{} && value > 0 && (stop == end || *stop == ','))
      return capped_thread_count(value);
  }
  return usable_cpu_count();
}

bool threads_follow_work() {
  const char* text = std::getenv("OMP_DYNAMIC");
  return text == nullptr || ::strcasecmp(text, "false") != 0;
}

int threads_for_work(double operations, int threads) {
  const double wanted = std::floor(operations / least_operations_per_thread);
  // Negated so that NaN, like a huge quotient, returns here before the cast to int. With 8
  // threads, 5,000,000 operations give floor(2.38), so 2.
  if (!(wanted < threads)) return threads < 1 ? 1 : threads;
  return wanted < 1 ? 1 : static_cast<int>(wanted);
}

}  // namespace common
