// Preloaded, stands in for the system's pthread_create: no thread can be had, as under a process
// limit (ulimit -u) or in a container that allows few.
#include <cerrno>

extern "C" int pthread_create(void*, const void*, void* (*)(void*), void*) {
    return EAGAIN;
}
