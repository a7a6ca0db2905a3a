// Loaded into the program with LD_PRELOAD: CLOCK_MONOTONIC cannot be read,
// as on a system without it.  SNOWMAN_CLOCK_FAILS says when: "always", or
// "every_second" read, so that a hold finds its deadline and then loses
// the clock while it waits.  Or, with SNOWMAN_CLOCK_STEP_MS, it reads in
// steps of that many milliseconds, as a clock that counts ticks does.
// Every other clock is read as usual.
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <time.h>

#include <cstring>

extern "C" int clock_gettime(clockid_t clock, timespec* now) {
  using Reader = int (*)(clockid_t, timespec*);
  static Reader real = [] {
    Reader found = nullptr;
    void* symbol = dlsym(RTLD_NEXT, "clock_gettime");
    std::memcpy(&found, &symbol, sizeof found);
    return found;
  }();
  static unsigned long reads = 0;
  if (clock == CLOCK_MONOTONIC) {
    const char* when = getenv("SNOWMAN_CLOCK_FAILS");
    ++reads;
    if (when != nullptr && (std::strcmp(when, "always") == 0 ||
                            (std::strcmp(when, "every_second") == 0 && reads % 2 == 0))) {
      errno = EINVAL;
      return -1;
    }
    if (const char* step = getenv("SNOWMAN_CLOCK_STEP_MS")) {
      const long step_ns = atol(step) * 1000000L;
      const int status = real(clock, now);
      if (status == 0 && step_ns > 0) now->tv_nsec -= now->tv_nsec % step_ns;
      return status;
    }
  }
  return real(clock, now);
}
