#pragma once
#include <string>

#include "core/component.h"
#include "framework/callback_list.h"

// The record of whether the player has liked the studio's page; kept in the
// preference store, alive for the whole run.
class FBLikeToUnlock : public kiln::Component {
public:
    static inline FBLikeToUnlock* instance = nullptr;

    std::string facebookURL;
    std::string likedPrefKey = "FACEBOOKLIKED";
    // Seconds since 1970-01-01 UTC, as an int.
    std::string likedDatePrefsString = "FACEBOOKLIKEDDATE";
    CallbackList CustomOnLike;
    double currentTime = 0.0;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

    bool Liked() const;
    void SetPageLiked();
    void LikePage() {}
    // Whole seconds since 1970-01-01 UTC.
    int GetCurrentTime() const;

private:
    kiln::Routine TraceSinceLike();
};
