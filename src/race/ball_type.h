#pragma once

// The racer kind. Exactly one racer of a race is the Player.
enum class BallType { Player = 0, AI = 1 };
