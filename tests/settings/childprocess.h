#pragma once

#include <sys/types.h>

// fork(), with the child killed when the test program ends, so that a test that fails or hangs
// leaves no child behind, a stopped one neither.
pid_t forkChild();
