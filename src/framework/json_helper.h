#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "data/json_record.h"

// JSON arrays travel as an object with the single member "Data".
class JsonHelper {
public:
    template <class T>
    struct Wrapper {
        std::vector<T> Data;

        template <class Self, class Visit>
        static void Fields(Self& self, Visit&& visit) {
            visit("Data", self.Data);
        }
    };

    // The "Data" array of json; empty when json is not such an object.
    template <class T>
    static std::vector<T> FromJson(std::string_view json) {
        Wrapper<T> wrapper;
        kiln::json::OverwriteRecord(json, wrapper);
        return std::move(wrapper.Data);
    }

    template <class T>
    static std::string ToJson(const std::vector<T>& array, bool prettyPrint = false) {
        Wrapper<T> wrapper{array};
        return kiln::json::WriteRecord(wrapper, prettyPrint);
    }
};
