#pragma once
// What every house-ad unit shares: the promoted game's address and name,
// the images it was handed (freed with the unit), and the reports of its
// display and clicks through the house-ad component that built it.
#include <string>
#include <vector>

#include "core/component.h"
#include "core/weak_ref.h"
#include "framework/shared_enums.h"

namespace Ostrel::OstrelAds {

class OstrelAds;

// A decoded image handed to a unit: the name of its texture.
struct AdImage {
    std::string texture;
    bool empty() const { return texture.empty(); }
};

class HouseAdUnit : public kiln::Component {
public:
    std::string appURL;
    std::string appName;

    // Set by the house-ad component before set-up.
    void AttachTo(OstrelAds& owner);
    // Opens the store page, then reports the click; the unit stays.
    void OpenURL();

    Ostrel::Shared::AdTypes kind() const { return kind_; }
    int clicks() const { return clicks_; }
    OstrelAds* owner() const { return owner_.get(); }
    void OnDestroyed() override;

protected:
    explicit HouseAdUnit(Ostrel::Shared::AdTypes kind) : kind_(kind) {}
    // The unit frees these textures when it goes.
    void Own(const AdImage& image);
    void ReportDisplayed();

private:
    Ostrel::Shared::AdTypes kind_;
    kiln::Weak<OstrelAds> owner_;
    std::vector<std::string> textures_;
    int clicks_ = 0;
};

}  // namespace Ostrel::OstrelAds
