#pragma once
// The start-up exchange with the project server: the project record, then
// the ad placements and the mediation keys side by side. The answers
// overwrite the shipped settings in memory and the mediation wrapper starts
// with the keys. Runs on the first frame of the splash scene, once per
// process; with no project server set it asks nothing.
#include <string>

#include "core/component.h"

class Lumo_Initializer : public kiln::Component {
public:
    // The project record as the server sends it; members it leaves out keep
    // the shipped values (the defaults below are only the record's own).
    struct LumoVariables {
        bool TestAds = false;
        bool ShowAds = true;
        bool ShowCrossPromo = false;
        bool EnableLog = false;
        int CampaignType = 0;
        int CampaignOverride = 0;
    };

    void OnFirstFrame() override;

    kiln::Routine FetchProjectData();
    kiln::Routine FetchProjectPlacements();
    kiln::Routine FetchMediationIDs();

    // Tests: lets the next process-wide start run again.
    static void ResetForTests();
    static bool HasRun();

private:
    std::string Url(const char* path) const;
    std::string Suffix() const;
};
