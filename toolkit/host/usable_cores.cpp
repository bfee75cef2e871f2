/*
 * Counts the cores the calling thread may run on.
 */
#include "toolkit/host/usable_cores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
  // hardware_concurrency may return 0 when the number is unknown, hence the floor.
  return static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
}
