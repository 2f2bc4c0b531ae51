#pragma once
// Records of the house-ad server's answers; JSON member names are the
// field names.
#include <cstdint>
#include <string>
#include <vector>

namespace Ostrel::OstrelAds {

// One promoted project.
struct CrossPromoId {
    int32_t Project = 0;

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("Project", self.Project);
    }
};

// One promotional text of a project.
struct PromoText {
    int32_t Project = 0;
    std::string PromoMessage;

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("Project", self.Project);
        visit("PromoMessage", self.PromoMessage);
    }
};

// A promoted project with all its texts.
struct CrossPromoData {
    int32_t Project = 0;
    std::vector<std::string> PromoMessage;

    explicit CrossPromoData(int32_t project) : Project(project) {}
};

// One ad file: the promoted game's name, its project, the kind of file
// (1 icon image, 2 interstitial image, 4 video), its path relative to the
// ad folder (first segment: the project's number) and the store address
// opened on a click.
struct CrossPromoURL {
    std::string Name;
    int32_t Project = 0;
    int32_t AdType = 0;
    std::string FileLink;
    std::string DownloadLink;

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("Name", self.Name);
        visit("Project", self.Project);
        visit("AdType", self.AdType);
        visit("FileLink", self.FileLink);
        visit("DownloadLink", self.DownloadLink);
    }
};

}  // namespace Ostrel::OstrelAds
