/*
 * Checks the program options step by step and puts the accepted values into process-wide settings.
 * The first failing check ends it with false and a message in error; settings applied before that
 * point stay applied.
 */
#include <string>

#include "framework/lumo_settings.h"
#include "game/program_options.h"
#include "mediation/vantor_settings.h"
#include "net/http_client.h"
#include "game/race_content.h"
#include "services/app_info.h"
#include "storage/asset_folder.h"
#include "storage/data_folder.h"
#include "storage/files.h"

bool PrepareRun(const ProgramOptions& options, std::string& error) {
    if (!options.assets.empty()) {
        if (!kiln::files::IsFolder(options.assets)) {
            error = "--assets: not a folder: " + options.assets;
            return false;
        }
        kiln::AppInfo::dataPath = options.assets;
    }
    // An accepted --assets folder has already filled the path, so this is reached only without
    // that option and with no path set earlier. The message lists each candidate folder.
    if (kiln::AppInfo::dataPath.empty()) {
        error = "no assets found next to the program (looked in";
        for (const std::string& place : kiln::AssetFolderCandidates()) error += " " + place;
        error += "); give --assets DIR";
        return false;
    }
    if (!ShippedRaceContent()) {
        error = ShippedRaceContentError();
        return false;
    }
    if (!options.server.empty()) {
        if (!kiln::IsHttpAddress(options.server)) {
            error = "--server: not an http or https address: " + options.server;
            return false;
        }
        // The project server also answers the consent-region question.
        LumoSettings::Instance().ProjectServerURL = options.server;
        VantorSettings::Instance().RegionServiceURL = options.server;
    }
    // Set before the write test below, so that the test is made on the folder the run will use.
    if (!options.dataDir.empty()) kiln::SetPersistentDataPath(options.dataDir);
    std::string why;
    if (!kiln::files::CanWriteIn(kiln::PersistentDataPath(), why)) {
        error = "data folder unusable: " + kiln::PersistentDataPath() + " (" + why + ")";
        return false;
    }
    return true;
}
