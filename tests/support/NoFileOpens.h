#pragma once
// A module that cannot be opened, as a program meets it: from the call on,
// this process's every open of a file fails as if it were not readable
// (a seccomp filter answers EACCES), so the loader cannot open a module.
// Files already open, pipes and sockets keep working, and so do the
// sanitizers' checks.  For a death test's child that runs the code afresh
// (the "threadsafe" style starts the program again, so no module was loaded
// before); it ends with _Exit, skipping the leak check's files.

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>

namespace kit::testsupport {

// False when the filter could not be set.
inline bool forbidFileOpens() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_open, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EACCES & SECCOMP_RET_DATA)),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

}  // namespace kit::testsupport
