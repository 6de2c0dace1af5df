#pragma once
// How long a test waits in real time for real I/O (a reply, a stream's
// frames, work handed back from another thread).  The wait ends as soon as
// what it waits for happens, so the bound is one that a machine many times
// slower and busier than a quiet one still meets.

namespace kit::testing {

inline constexpr double kRealWait = 60;

}  // namespace kit::testing
