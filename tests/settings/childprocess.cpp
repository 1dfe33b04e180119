#include "tests/settings/childprocess.h"

#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

pid_t forkChild() {
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have ended before the request was made.
        if (::getppid() != parent)
            ::_exit(1);
    }
    return child;
}
