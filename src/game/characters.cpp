/*
 * Reads character tables from JSON and keeps the shipped one for the whole run. LoadCharacters
 * reports failure through its result and the error text; ShippedCharacters calls it on first use,
 * logs a failure and puts one built-in character in its place.
 */
#include "game/characters.h"

#include "data/json_text.h"
#include "device/log.h"
#include "framework/enum_names.h"
#include "services/app_info.h"
#include "storage/files.h"

bool LoadCharacters(const std::string& path, std::vector<Character>& out, std::string& error) {
    std::string text;
    if (!kiln::files::ReadText(path, text)) {
        error = "cannot read " + path;
        return false;
    }
    kiln::json::Json doc;
    if (!kiln::json::Parse(text, doc, &error)) return false;
    // A missing name, texture or purchase throws and ends in the catch below, while price, level
    // and info have defaults. A failure partway leaves the characters read so far in out, so
    // callers must not use it after false.
    try {
        out.clear();
        for (const auto& c : doc.at("characters")) {
            Character ch;
            ch.name = c.at("name").get<std::string>();
            ch.texture = c.at("texture").get<std::string>();
            const auto purchase = EnumFromName<Ostrel::Lumo::ItemPurchaseTypes>(c.at("purchase").get<std::string>());
            if (!purchase) {
                error = "unknown purchase type for " + ch.name;
                return false;
            }
            ch.purchase = *purchase;
            ch.price = c.value("price", 0);
            ch.level = c.value("level", 0);
            ch.info = c.value("info", "");
            if (ch.price < 0) ch.price = 0;
            out.push_back(std::move(ch));
        }
    } catch (const std::exception& e) {
        error = std::string("bad characters table: ") + e.what();
        return false;
    }
    if (out.empty()) {
        error = "no characters";
        return false;
    }
    return true;
}

const std::vector<Character>& ShippedCharacters() {
    static std::vector<Character> characters;
    static bool read = false;
    if (!read) {
        // Set before loading, so a failed read is not tried again on later calls.
        read = true;
        std::string error;
        const std::string path = kiln::files::JoinPath(kiln::AppInfo::dataPath, "menus/characters.json");
        if (!LoadCharacters(path, characters, error)) {
            kiln::LogError("characters: " + error);
            // The assignment also drops entries read before the failure.
            characters = {Character{"SUNNY", "ball_player", Ostrel::Lumo::ItemPurchaseTypes::None, 0, 0, ""}};
        }
    }
    return characters;
}
