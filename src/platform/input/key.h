#pragma once
#include <cstdint>

namespace kiln {

// Keyboard keys the game reads, by the symbol printed on the key.
enum class Key : uint8_t {
    Unknown,
    Escape, Space, Return, Backspace, Tab, Delete,
    Left, Right, Up, Down,
    LeftShift, RightShift, LeftAlt, RightAlt, LeftCtrl, RightCtrl,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count,
};

}  // namespace kiln
