// make-sample-data OUT_FOLDER: writes the project server's sample data, the
// table "projects.json" and, per promoted game, "ads/<project>/icon.png",
// "interstitial.png" and "clip.mp4". The checked-in folder
// tools/project-server/data was made by this program.
#include <filesystem>
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "render/png_file.h"
#include "sample/sample_art.h"
#include "sample/sample_clip.h"

namespace {

using Json = nlohmann::ordered_json;
using sample::GameLook;
using sample::Motif;

// One promoted game: the look feeds the painters, while the other members go into the table as
// store links and promo texts.
struct SampleGame {
    GameLook look;
    std::string bundle;
    std::string appleId;
    std::vector<std::string> promo;
};

// The colors in each look are given in member order: sky, ground, accent. The color tags inside
// the promo texts are plain characters here and reach the table unchanged.
std::vector<SampleGame> Games() {
    using kiln::ColorFromBytes;
    return {
        {{5301, "Pebble Tide", Motif::Tide, ColorFromBytes(0x7F, 0xC8, 0xE8), ColorFromBytes(0x1E, 0x6F, 0x9C),
          ColorFromBytes(0xE9, 0xE4, 0xDA)},
         "com.ostrel.pebbletide",
         "1640053010",
         {"Skip a pebble across a hundred tides!", "How many hops can <color=#FCBA29>one</color> stone make?",
          "Calm seas, tricky waves: try Pebble Tide."}},
        {{5302, "Lantern Loop", Motif::Lantern, ColorFromBytes(0x1B, 0x1F, 0x4A), ColorFromBytes(0x30, 0x22, 0x45),
          ColorFromBytes(0xFF, 0xA8, 0x3A)},
         "com.ostrel.lanternloop",
         "1640053024",
         {"Light the night, one loop at a time.", "Guide your lantern through <color=#FCBA29>glowing</color> skies."}},
        {{5303, "Moss Climber", Motif::Moss, ColorFromBytes(0xC9, 0xE8, 0xB0), ColorFromBytes(0x4C, 0x7A, 0x34),
          ColorFromBytes(0x8E, 0xC6, 0x4A)},
         "com.ostrel.mossclimber",
         "1640053031",
         {"Climb the mossy cliffs and never look down!", "A tiny climber with a big <color=#FCBA29>grip</color>.",
          "New cliffs every day in Moss Climber."}},
    };
}

Json Placement(const char* name, const char* type, int use) {
    Json p = Json::object();
    p["Placement"] = name;
    p["PlacementType"] = type;
    p["Use"] = use;
    return p;
}

Json Key(const char* key, const char* platform) {
    Json k = Json::object();
    k["MediationKey"] = key;
    k["Platform"] = platform;
    return k;
}

}  // namespace

// Paints each game's files first and writes the table last, so a failed image or clip returns 1
// with projects.json not yet touched. A wrong argument count returns 2.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make-sample-data OUT_FOLDER\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    // Creates missing parents too and accepts a folder that already exists, so the program can be
    // run again over its own output.
    std::filesystem::create_directories(out / "ads");

    Json table = Json::object();
    // The member names must match what ProjectTable::Load reads. ProjectId, Signature and Record
    // are required there, and without them the whole table is refused. The ordered JSON type keeps
    // members in the order they are assigned, which keeps the written file stable between runs.
    Json project = Json::object();
    project["ProjectId"] = 1207;
    // This game's identity as shipped in its settings; the server knows it too.
    project["Signature"] = "wdl-sg-5c1e0a7b93f24d68be17a2c4f0d9e381";
    Json record = Json::object();
    record["TestAds"] = true;
    record["ShowAds"] = true;
    record["ShowCrossPromo"] = true;
    record["EnableLog"] = true;
    record["CampaignType"] = 0;
    record["CampaignOverride"] = 0;
    project["Record"] = record;
    // The list covers the types CrossPromo, Both and Network, and both values of Use: PauseScreen
    // has 0, the others 1.
    project["Placements"] = Json::array({Placement("MainMenu", "CrossPromo", 1), Placement("LevelComplete", "Both", 1),
                                         Placement("PlayerSelection", "CrossPromo", 1),
                                         Placement("LevelFailed", "Network", 1), Placement("PauseScreen", "Network", 0)});
    // Made-up keys: the bundled server never talks to a real network.
    project["MediationKeys"] = Json::array({Key("sgfake-google-6d1e0b77a2", "Google"),
                                            Key("sgfake-apple-31c9f04e8d", "Apple"),
                                            Key("sgfake-amazon-b85a2d1c6f", "Amazon")});
    Json promotes = Json::array();
    Json games = Json::array();
    // Promotes and Games are filled in the same pass, so every id the project promotes has a game
    // entry to be found by FindGame.
    for (const SampleGame& g : Games()) {
        const int id = g.look.project;
        promotes.push_back(id);
        const std::filesystem::path folder = out / "ads" / std::to_string(id);
        std::filesystem::create_directories(folder);
        std::string error;
        // The calls run in order and stop at the first failure, so error holds the reason of the
        // one that failed.
        if (!kiln::WritePng((folder / "icon.png").string(), sample::PaintIcon(g.look, 192), error) ||
            !kiln::WritePng((folder / "interstitial.png").string(), sample::PaintInterstitial(g.look, 640, 360),
                            error) ||
            !sample::EncodeClip(g.look, (folder / "clip.mp4").string(), 160, 96, 12, 36, error)) {
            std::cerr << "make-sample-data: " << g.look.name << ": " << error << "\n";
            return 1;
        }
        Json game = Json::object();
        game["Project"] = id;
        game["Name"] = g.look.name;
        Json links = Json::object();
        // Three of the links are built from the bundle name; the Apple one needs the store's
        // numeric id instead.
        links["Google"] = "https://play.google.com/store/apps/details?id=" + g.bundle;
        links["Apple"] = "itms-apps://apps.apple.com/app/id" + g.appleId;
        links["Amazon"] = "https://www.amazon.com/gp/mas/dl/android?p=" + g.bundle;
        links["UDP"] = "https://play.google.com/store/apps/details?id=" + g.bundle;
        game["StoreLinks"] = links;
        game["PromoMessages"] = g.promo;
        Json files = Json::array();
        // File links are relative to the ads folder, with no leading slash: game 5301 gets
        // "5301/icon.png", matching the folder created above.
        const std::string base = std::to_string(id) + "/";
        // A braced list of pairs that each start with a string becomes a JSON object, here with
        // the members AdType and FileLink.
        files.push_back(Json{{"AdType", 1}, {"FileLink", base + "icon.png"}});
        files.push_back(Json{{"AdType", 2}, {"FileLink", base + "interstitial.png"}});
        files.push_back(Json{{"AdType", 4}, {"FileLink", base + "clip.mp4"}});
        game["Files"] = files;
        games.push_back(game);
    }
    project["Promotes"] = promotes;
    // The project is copied into the table here, so Promotes and all its other members must be set
    // before this line.
    table["Projects"] = Json::array({project});
    table["Games"] = games;
    table["InConsentRegion"] = false;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the success message is printed.
    std::ofstream(out / "projects.json") << table.dump(2) << "\n";
    std::cout << "make-sample-data: wrote " << out.string() << "\n";
    return 0;
}
