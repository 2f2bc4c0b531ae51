#pragma once
#include <string>

#include "core/component.h"
#include "core/weak_ref.h"
#include "mediation/glimmet_events.h"

namespace kiln {
class Entity;
}

// Turns level, scene and house-ad events into analytics events, each with
// its kit log line after it. Lives on the wrapper's object.
class Vantor_GameAnalytics : public kiln::Component,
                             public Ostrel::Glimmet::IAnalyticsBase,
                             public Ostrel::Glimmet::ISceneEvents,
                             public Ostrel::Glimmet::ILevelEvents,
                             public Ostrel::Glimmet::ICrossPromoEvents {
public:
    static constexpr const char* kTemplatePath = "GameAnalytics/GameAnalytics";

    // The analytics service's object, made from its template.
    kiln::Weak<kiln::Entity> GAPrefab;

    // Without the service's template analytics is skipped (false) and
    // events are dropped; the wrapper's start-up goes on.
    bool InitializeAnalytics() override;
    bool ready() const { return ready_; }

    void SceneLoadEvent(const std::string& LevelName) override;
    void SceneLoadEvent(const std::string& LevelName, int LevelIndex) override;
    void LevelStartEvent(const std::string& LevelIndex) override;
    void LevelWinEvent(const std::string& LevelIndex) override;
    void LevelFailedEvent(const std::string& LevelIndex) override;
    void CrossPromoAdDisplayed(Ostrel::Shared::AdTypes adType, const std::string& ApplicationName) override;
    void CrossPromoAdClicked(Ostrel::Shared::AdTypes adType, const std::string& ApplicationName) override;

private:
    void CrossPromoEvent(const char* action, Ostrel::Shared::AdTypes adType, const std::string& ApplicationName);
    bool ready_ = false;
};
