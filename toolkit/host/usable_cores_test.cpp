#include "toolkit/host/usable_cores.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <thread>

// The count follows the calling thread's affinity: a thread bound to one
// core counts one, and unbound it counts what its affinity allows.
TEST(UsableCores, FollowTheAffinity) {
  int counted = 0, bound = 0, allowed = 0;
  std::thread([&] {
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
    allowed = CPU_COUNT(&all);
    counted = UsableCores();
    int first = 0;
    while (!CPU_ISSET(first, &all)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    bound = UsableCores();
  }).join();
  EXPECT_EQ(counted, allowed);
  EXPECT_GE(counted, 1);
  EXPECT_EQ(bound, 1);
}
