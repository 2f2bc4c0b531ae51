#!/usr/bin/env python3
"""How often the autoplay player wins: plays seeds 1..50 with the headless
race and counts first places. Usage: win_share.py [path/to/sandglide]"""
import json
import subprocess
import sys
import tempfile

program = sys.argv[1] if len(sys.argv) > 1 else "build/release/src/game/sandglide"
wins = 0
margins = []
with tempfile.TemporaryDirectory() as data:
    for seed in range(1, 51):
        run = subprocess.run([program, "--headless", "--race", "--autoplay", "--seed", str(seed), "--json",
                              "--data-dir", data], capture_output=True, text=True, check=True)
        race = json.loads(run.stdout.strip().splitlines()[-1])
        wins += race["playerPlace"] == 1
        rows = race["standings"]
        you = next(r["distanceFeet"] for r in rows if r["name"] == "YOU")
        margins.append(you - max(r["distanceFeet"] for r in rows if r["name"] != "YOU"))
margins.sort()
print(f"player wins {wins} of 50 seeds ({2 * wins}%), goal 30% .. 70%; "
      f"median lead over the best rival {margins[25]} ft")
