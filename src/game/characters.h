#pragma once
#include <string>
#include <vector>

#include "framework/lumo_enums.h"

// A character the player can race with: a ball look, and how it is unlocked.
struct Character {
    std::string name;
    std::string texture;
    Ostrel::Lumo::ItemPurchaseTypes purchase = Ostrel::Lumo::ItemPurchaseTypes::None;
    int price = 0;
    int level = 0;
    std::string info;
};

// The shipped characters (assets/menus/characters.json), read once. A file
// that cannot be read gives the first character alone, so the menus still
// work.
const std::vector<Character>& ShippedCharacters();
// Reads a characters table; false with the reason on a bad file.
bool LoadCharacters(const std::string& path, std::vector<Character>& out, std::string& error);
