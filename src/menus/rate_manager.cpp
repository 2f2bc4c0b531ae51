/*
 * Opens the page held in androidAppStoreUrl through the engine's URL call.
 */
#include "menus/rate_manager.h"

#include "services/open_url.h"

void RateManager::rateGame() { kiln::OpenURL(androidAppStoreUrl); }
