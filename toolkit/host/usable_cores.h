// How many cores this process may run on: the processors of its CPU
// affinity (as `nproc` counts them), so that a program started under
// `taskset` or in a container limited to some cores starts no more
// workers than it can run at once.
#pragma once

// At least 1; the processors online where the affinity cannot be read.
int UsableCores();
