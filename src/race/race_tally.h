#pragma once

// What happened to one racer during a race, for the run's summary.
struct RaceTally {
    int perfect = 0;
    int smooth = 0;
    int bad = 0;
    int unjudged = 0;
    int stalls = 0;  // also counted in bad
    int boosts = 0;
    int bestCombo = 1;
};
