#include "device/background_priority.h"

#if defined(__linux__)
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace kiln {

void LowerThisThreadsPriority() {
#if defined(__linux__)
    // On Linux a nice value belongs to the thread. Ten steps below the game
    // thread gives it about a tenth of a core they share; a refusal leaves
    // the thread as it was, which is only slower for the game.
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
    // A new thread starts with the game thread's priority and, on the game
    // thread's core, with a turn of a few milliseconds taken from it: the
    // rest of that turn is given back now.
    sched_yield();
#endif
}

}  // namespace kiln
