// The real-time interpreter process ProgInterpRt: the AUTO and MDI interpreters of path 0 over the shared
// blocks that the kernel manager made, until the shell sets the process's stop byte.
#pragma once

// The process's main routine; its result is the exit code.
int IPR_nProcessMain();
