#pragma once

#include <cerrno>

// Repeats a system call that a signal interrupted (-1 with EINTR). Not for close, which has
// released the descriptor even when it reports EINTR.
template <class Call> auto retryInterrupted(Call call) {
    for (;;) {
        auto result = call();
        if (result >= 0 || errno != EINTR)
            return result;
    }
}
