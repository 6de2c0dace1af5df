#pragma once
// This thread's processor time: what the work measured took of it, however
// busy the machine (threads working beside it do not count).

#include <time.h>

namespace benchsupport {

inline double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

}  // namespace benchsupport
