#pragma once
// Names and values of the kits' enumerations, both ways. Each enumeration
// provides, in its own namespace, `constexpr auto EnumEntries(E)` returning an
// array of EnumEntry<E>; the functions below find it by argument lookup.
#include <optional>
#include <string_view>

template <class E>
struct EnumEntry {
    E value;
    std::string_view name;
};

// The member name, or "" for a value that names no member.
template <class E>
constexpr std::string_view EnumName(E value) {
    for (const auto& entry : EnumEntries(E{})) {
        if (entry.value == value) return entry.name;
    }
    return {};
}

// The member of that exact (case-sensitive) name.
template <class E>
constexpr std::optional<E> EnumFromName(std::string_view name) {
    for (const auto& entry : EnumEntries(E{})) {
        if (entry.name == name) return entry.value;
    }
    return std::nullopt;
}

// The member of that integer value.
template <class E>
constexpr std::optional<E> EnumFromValue(int value) {
    for (const auto& entry : EnumEntries(E{})) {
        if (static_cast<int>(entry.value) == value) return entry.value;
    }
    return std::nullopt;
}
