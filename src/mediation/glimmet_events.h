/*
 * Declares pure interfaces for analytics start-up and for scene, level and house-ad events, so
 * that callers can report without knowing who implements them.
 */
#pragma once
#include <string>

#include "framework/shared_enums.h"

// The monetisation kit's event vocabulary.
namespace Ostrel::Glimmet {

class IAnalyticsBase {
public:
    // Virtual, so an implementer can be deleted through the interface.
    virtual ~IAnalyticsBase() = default;
    virtual bool InitializeAnalytics() = 0;
};

class ISceneEvents {
public:
    virtual ~ISceneEvents() = default;
    virtual void SceneLoadEvent(const std::string& LevelName) = 0;
    virtual void SceneLoadEvent(const std::string& LevelName, int LevelIndex) = 0;
};

class ILevelEvents {
public:
    virtual ~ILevelEvents() = default;
    // The level's index travels as text in all three events, so numeric callers must convert it
    // first.
    virtual void LevelStartEvent(const std::string& LevelIndex) = 0;
    virtual void LevelWinEvent(const std::string& LevelIndex) = 0;
    virtual void LevelFailedEvent(const std::string& LevelIndex) = 0;
};

class ICrossPromoEvents {
public:
    virtual ~ICrossPromoEvents() = default;
    virtual void CrossPromoAdDisplayed(Ostrel::Shared::AdTypes adType, const std::string& ApplicationName) = 0;
    virtual void CrossPromoAdClicked(Ostrel::Shared::AdTypes adType, const std::string& ApplicationName) = 0;
};

}  // namespace Ostrel::Glimmet
