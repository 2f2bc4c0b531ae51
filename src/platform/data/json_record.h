#pragma once
// JSON records: a struct names its fields once, in declaration order, and is
// then written and overwritten by those names.
//
//   struct Score {
//       int points = 0;
//       std::string who;
//       template <class Self, class Visit>
//       static void Fields(Self& self, Visit&& visit) {
//           visit("points", self.points);
//           visit("who", self.who);
//       }
//   };
//
// Supported field types: bool, integers, float, double, std::string, enums
// (by value), std::vector and std::optional of these, and nested records.
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "data/json_text.h"

namespace kiln::json {

namespace detail {
struct NoVisit {
    template <class F>
    void operator()(const char*, F&) const {}
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
}  // namespace detail

template <class T>
concept Record = requires(T& t, const T& c, detail::NoVisit v) {
    T::Fields(t, v);
    T::Fields(c, v);
};

template <class T>
Json ToJson(const T& value);

// Overwrites value from j when j has a fitting type; otherwise leaves value
// as it was and returns false. Records take each present member in turn.
template <class T>
bool FromJson(const Json& j, T& value);

template <class T>
Json ToJson(const T& value) {
    if constexpr (Record<T>) {
        Json object = Json::object();
        T::Fields(value, [&object](const char* name, const auto& field) { object[name] = ToJson(field); });
        return object;
    } else if constexpr (std::is_same_v<T, bool>) {
        return Json(value);
    } else if constexpr (std::is_enum_v<T>) {
        return Json(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_integral_v<T>) {
        return Json(value);
    } else if constexpr (std::is_same_v<T, float>) {
        return FloatToJson(value);
    } else if constexpr (std::is_same_v<T, double>) {
        return DoubleToJson(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return Json(value);
    } else if constexpr (detail::IsVector<T>::value) {
        Json array = Json::array();
        for (const auto& element : value) array.push_back(ToJson(element));
        return array;
    } else if constexpr (detail::IsOptional<T>::value) {
        return value ? ToJson(*value) : Json(nullptr);
    } else {
        static_assert(sizeof(T) == 0, "this field type has no JSON form");
    }
}

template <class T>
bool FromJson(const Json& j, T& value) {
    if constexpr (Record<T>) {
        if (!j.is_object()) return false;
        T::Fields(value, [&j](const char* name, auto& field) {
            auto it = j.find(name);
            if (it != j.end()) FromJson(*it, field);
        });
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return false;
        value = j.get<bool>();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        U raw{};
        if (!FromJson(j, raw)) return false;
        value = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        if (j.is_number_unsigned()) {
            auto n = j.get<uint64_t>();
            if (!std::in_range<T>(n)) return false;
            value = static_cast<T>(n);
            return true;
        }
        if (!j.is_number_integer()) return false;
        auto n = j.get<int64_t>();
        if (!std::in_range<T>(n)) return false;
        value = static_cast<T>(n);
        return true;
    } else if constexpr (std::is_same_v<T, float>) {
        if (!j.is_number()) return false;
        value = FloatFromJson(j);
        return true;
    } else if constexpr (std::is_same_v<T, double>) {
        if (!j.is_number()) return false;
        value = DoubleFromJson(j);
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return false;
        value = j.get<std::string>();
        return true;
    } else if constexpr (detail::IsVector<T>::value) {
        if (!j.is_array()) return false;
        T elements;
        elements.reserve(j.size());
        for (const auto& item : j) {
            typename T::value_type element{};
            FromJson(item, element);
            elements.push_back(std::move(element));
        }
        value = std::move(elements);
        return true;
    } else if constexpr (detail::IsOptional<T>::value) {
        if (j.is_null()) {
            value.reset();
            return true;
        }
        typename T::value_type inner{};
        if (value) inner = *value;
        if (!FromJson(j, inner)) return false;
        value = std::move(inner);
        return true;
    } else {
        static_assert(sizeof(T) == 0, "this field type has no JSON form");
    }
}

// The record as JSON text, members in declaration order.
template <Record T>
std::string WriteRecord(const T& record, bool pretty) {
    return Dump(ToJson(record), pretty);
}

// Overwrites record from text: present members replace their fields, missing
// members keep them, unknown members are ignored, and a member of the wrong
// type is skipped. Returns false (record untouched) when text is not a JSON
// object; the reason goes to error when given.
template <Record T>
bool OverwriteRecord(std::string_view text, T& record, std::string* error = nullptr) {
    Json parsed;
    if (!Parse(text, parsed, error)) return false;
    if (!parsed.is_object()) {
        if (error) *error = "the text is not a JSON object";
        return false;
    }
    return FromJson(parsed, record);
}

// A new record from text, starting from its defaults.
template <Record T>
std::optional<T> ReadRecord(std::string_view text, std::string* error = nullptr) {
    T record{};
    if (!OverwriteRecord(text, record, error)) return std::nullopt;
    return record;
}

}  // namespace kiln::json
