#!/usr/bin/env python3
"""The race's figures over seeds 1..50 of the headless race: how often the
autoplay player wins (one data folder for the whole run, so levels grow as a
player's would), the share of race frames with the player's ball and with
ground in the camera's view, how often autoplay lands farther than never
touching (each seed from a fresh level-1 save), and how often the player's
racer crashes under autoplay, no touch, the touch held all race and random
touches (fresh saves; autoplay also in the growing save), with the hardest
hit of each against the crash threshold.
Usage: race_shares.py [path/to/sandglide]"""
import json
import subprocess
import sys
import tempfile

program = sys.argv[1] if len(sys.argv) > 1 else "build/release/src/game/sandglide"
seeds = range(1, 51)


def race(seed, data, autoplay=True, touch=None):
    args = [program, "--headless", "--race", "--seed", str(seed), "--json", "--data-dir", data]
    if autoplay:
        args.append("--autoplay")
    if touch:
        args.append(touch)
    run = subprocess.run(args, capture_output=True, text=True, check=True)
    return json.loads(run.stdout.strip().splitlines()[-1])


wins = frames = ball_out = ground_out = 0
worst = []
crashes = {"autoplay, growing save": [], "autoplay": [], "no touch": [], "touch held": [], "random touch": []}
hardest = {k: 0.0 for k in crashes}


def count(kind, seed, r):
    if r["outcome"] == "loss":
        crashes[kind].append(seed)
    hardest[kind] = max(hardest[kind], r["hardestHit"])


with tempfile.TemporaryDirectory() as data:
    for seed in seeds:
        r = race(seed, data)
        wins += r["playerPlace"] == 1
        frames += r["frames"]
        ball_out += r["ballOutOfViewFrames"]
        ground_out += r["groundOutOfViewFrames"]
        worst.append((r["ballOutOfViewFrames"], r["groundOutOfViewFrames"], seed))
        count("autoplay, growing save", seed, r)
beats = 0
losses = []
for seed in seeds:
    with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
        played, idle = race(seed, a), race(seed, b, autoplay=False)
        count("autoplay", seed, played)
        count("no touch", seed, idle)
        if played["distanceFeet"] > idle["distanceFeet"]:
            beats += 1
        else:
            losses.append((seed, played["distanceFeet"], idle["distanceFeet"]))
    for kind, flag in (("touch held", "--hold-touch"), ("random touch", "--random-touch")):
        with tempfile.TemporaryDirectory() as c:
            count(kind, seed, race(seed, c, autoplay=False, touch=flag))
worst.sort(reverse=True)
n = len(seeds)
print(f"player wins {wins} of {n} seeds ({100 * wins / n:.0f}%), goal 30% .. 70%")
print(f"ball in view {100 * (1 - ball_out / frames):.2f}% of {frames} frames (goal >= 99%), "
      f"ground in view {100 * (1 - ground_out / frames):.2f}% (goal >= 95%)")
print(f"autoplay lands farther than no touch on {beats} of {n} seeds ({100 * beats / n:.0f}%), goal >= 90%")
print("most frames out of view (ball, ground, seed):", worst[:5])
print("no-touch wins (seed, autoplay ft, no-touch ft):", losses[:8])
for kind, seeds_lost in crashes.items():
    print(f"crashes, {kind}: {len(seeds_lost)} of {n} seeds ({100 * len(seeds_lost) / n:.0f}%), "
          f"hardest hit {hardest[kind]:.1f} m/s; seeds {seeds_lost[:10]}")
