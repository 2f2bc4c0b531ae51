#!/usr/bin/env python3
"""Prints a save file of the given level with a correct digest (for scripts/soak)."""
import collections
import hashlib
import json
import sys

level = int(sys.argv[1]) if len(sys.argv) > 1 else 1
record = collections.OrderedDict([
    ("MusicVolume", 1.0), ("SFXVolume", 1.0), ("Haptics", True), ("Level", level), ("PlayerLevel", level),
    ("SubLevel", 0), ("Coins", 10 * level), ("PlayerBaseSpeed", min(50, 11 + level)),
    ("PlayerLevelPrice", 50 * level), ("LastDistanceCovered", 0), ("DistanceToCover", 1000 + 300 * (level - 1)),
    ("RateShowed", False), ("PlayersData", []), ("OstrelAdsCounter", 0), ("OstrelAdsConditionalCounter", 0),
    ("hashOfSaveData", ""),
])
canonical = collections.OrderedDict(record)
canonical.update(MusicVolume=1.0, SFXVolume=1.0, Haptics=True, hashOfSaveData="")
text = json.dumps(canonical, indent=4, separators=(",", ": "))
record["hashOfSaveData"] = hashlib.sha256(text.encode()).hexdigest()
print(json.dumps(record, indent=4, separators=(",", ": ")))
