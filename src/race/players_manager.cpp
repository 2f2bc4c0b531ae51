/*
 * Runs the racer list from the start to the standings. EnablePlayers releases the registered
 * racers, and each frame then puts the crown on the leader and refreshes the progress bar.
 * Landings come in through GetLandDistance, which records a distance and rebuilds the rows;
 * CompileFakeResult closes the list by filling in racers that have no result. Players holds weak
 * references, so the loops test each entry before using it.
 */
#include "race/players_manager.h"

#include <algorithm>

#include "framework/save_data.h"
#include "race/ai_controller.h"
#include "race/ball_graphic_movement.h"
#include "race/ball_manager.h"
#include "ui/rect_transform.h"
#include "ui/text.h"

namespace {

// Racers that start on the first pass; every other one waits a frame.
bool StartsFirst(const std::string& name) { return name == "CATAPULT" || name == "LUKE" || name == "YOU"; }

// Null when the row has no such child or the child carries no text, so callers can skip a column
// the template lacks.
kiln::Text* TextOf(kiln::Entity& row, size_t child) {
    kiln::Transform* t = row.transform().child(child);
    return t ? t->entity().Get<kiln::Text>() : nullptr;
}

}  // namespace

void PlayersManager::OnCreate() {
    // The first manager created keeps the slot; a later one leaves it alone while it is taken.
    if (!Instance) Instance = this;
}

void PlayersManager::OnDestroyed() {
    if (Instance == this) Instance = nullptr;
}

void PlayersManager::OnFrame() {
    GetFirstPosition();
    GetPlayerProgress();
}

void PlayersManager::AddToList(kiln::Entity& player) { Players.push_back(player.weak()); }

BallManager* PlayersManager::BodyOf(const kiln::Entity& graphic) {
    // A graphic with a follower component answers through it, with null while it has no body;
    // otherwise the body must sit on the graphic object itself.
    if (const auto* follow = graphic.Get<BallGraphicMovement>()) return follow->hasBody() ? follow->BM : nullptr;
    return graphic.Get<BallManager>();
}

void PlayersManager::EnablePlayers() {
    const int baseSpeed = SaveData::Instance ? SaveData::Instance->PlayerBaseSpeed : SaveData{}.PlayerBaseSpeed;
    for (const auto& entry : Players) {
        // Drawn before the checks below, so the number of draws depends only on the length of the
        // list, not on which entries are skipped.
        const int r = world().random().Range(-5, 19);
        kiln::Entity* graphic = entry.get();
        BallManager* bm = graphic ? BodyOf(*graphic) : nullptr;
        if (!bm) continue;
        AIController* ai = bm->entity().Get<AIController>();
        // Runs on both passes, so a rival's speeds are set a second time from a fresh draw.
        if (ai) bm->SetBaseSpeeds(r + baseSpeed);
        if (!callcount) {
            if (StartsFirst(graphic->name())) bm->EnableMovement();
        } else {
            bm->EnableMovement();
            if (ai) ai->InvokeInput();
        }
    }
    // Set before the queued call runs, because the flag is what selects the second branch. Nothing
    // here resets it, so another call later goes straight to the second pass.
    if (!callcount) {
        callcount = true;
        CallLater(&PlayersManager::EnablePlayers, 0.0f);
    }
}

void PlayersManager::GetFirstPosition() {
    kiln::Entity* crown = CrownObject.get();
    if (!crown || Players.empty() || world().unseen()) return;  // the crown is only ever seen
    kiln::Entity* leader = nullptr;
    // With racers at x = -3 and -1 none beats 0, and the crown falls to the first live entry. The
    // strict comparison lets the earlier entry win a tie.
    float best = 0.0f;
    kiln::Entity* first = nullptr;
    for (const auto& entry : Players) {
        kiln::Entity* e = entry.get();
        if (!e) continue;
        if (!first) first = e;
        const float x = e->transform().position().x;
        if (x > best) {
            best = x;
            leader = e;
        }
    }
    if (!leader) leader = first;
    if (!leader) return;
    kiln::Transform& t = crown->transform();
    // Reparented only when the leader changes. The local offset and rotation are written every
    // frame, so they hold on whichever graphic carries the crown.
    if (t.parent() != &leader->transform()) t.SetParent(&leader->transform(), false);
    t.SetLocalPosition(kCrownPosition);
    t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void PlayersManager::GetPlayerProgress() {
    // Tests the value stored last frame: with MaxDistance 200, x = 150 fills 0.75, and x = 203 is
    // still stored as it is. The next frame then takes the other branch and pins both to full, so
    // the bar stays full even if the racer moves back.
    if (MaxDistance > CurrentDistance) {
        const kiln::Entity* player = PlayerObj.get();
        if (!player) return;
        CurrentDistance = player->transform().position().x;
        // A run-up of no length (no track yet) shows nothing rather than a NaN.
        kiln::Image* fill = DistanceFill.get();
        if (fill && MaxDistance > 0.0f) fill->SetFillAmount(CurrentDistance / MaxDistance);
    } else {
        CurrentDistance = MaxDistance;
        if (kiln::Image* fill = DistanceFill.get()) fill->SetFillAmount(1.0f);
    }
}

void PlayersManager::Record(const std::string& name, float distance) {
    // Once the list is full, later results are dropped whatever their distance, since this comes
    // before the sort.
    if (Result.size() >= kMaxResults) return;
    Result.push_back({name, distance});
    // Sorted after each insertion, so the front is the best result; equal distances keep their
    // order of arrival.
    std::stable_sort(Result.begin(), Result.end(),
                     [](const EndResult& a, const EndResult& b) { return a.Distance > b.Distance; });
}

float PlayersManager::GetLandDistance(const glm::vec3& playerPos, const std::string& name) {
    // A landing exactly at LandStartPoint gives 200; one 100 m away gives (328.08 + 100) * 2 =
    // 856.16.
    const float d = (glm::distance(LandStartPoint, playerPos) * kFeetPerMetre + 100.0f) * 2.0f;
    // After the end the caller still gets its distance, but the standings stay as they are.
    if (GameEnded) return d;
    Record(name, d);
    CompileResult();
    return d;
}

void PlayersManager::CompileFakeResult() {
    GameEnded = true;
    CleanUpList();
    // Copied before the loop, because Record reorders Result. With a best of 900 the filled-in
    // distances lie between 700 and 900.
    const float best = Result.empty() ? 0.0f : Result.front().Distance;
    ClearRows();
    bool anyRacer = false;
    for (const auto& player : Players) {
        kiln::Entity* e = player.get();
        if (!e) continue;
        anyRacer = true;
        const float x = world().random().Range(best - 200.0f, best);
        // Matched by name, so racers sharing a name count as one here.
        const bool listed = std::any_of(Result.begin(), Result.end(),
                                        [&](const EndResult& r) { return r.Name == e->name(); });
        if (!listed) Record(e->name(), x);
    }
    // The rows once, for the whole list: rows laid out per racer would all
    // go again within the frame, before anything drew them.
    if (anyRacer) CompileResult();
}

void PlayersManager::ClearRows() {
    kiln::Entity* parent = PositionParent.get();
    if (!parent) return;
    for (kiln::Transform* row : parent->transform().children()) {
        // CompileFakeResult clears the rows and CompileResult clears them again in the same call;
        // the test keeps a row from being destroyed twice.
        if (!row->entity().destroyed()) world().Destroy(row->entity());
    }
}

std::string PlayersManager::PlaceText(int place) {
    // The default serves places 4 to 8. With at most kMaxResults rows, endings such as 21st do not
    // come up.
    const char* prefix = "<color=#727272>";
    const char* suffix = "th</color>";
    if (place == 1) {
        prefix = "<color=#FCBA29>";
        suffix = "st</color>";
    } else if (place == 2) {
        prefix = "<color=#E3E3E3>";
        suffix = "nd</color>";
    } else if (place == 3) {
        prefix = "<color=#A66638>";
        suffix = "rd</color>";
    }
    return prefix + std::to_string(place) + suffix;
}

std::string PlayersManager::NameText(const std::string& name) {
    return name == "YOU" ? "<color=#55CA4D>" + name + "</color>" : name;
}

std::string PlayersManager::DistanceText(float feet) { return std::to_string(static_cast<int>(feet)) + " ft"; }

void PlayersManager::CompileResult() {
    CleanUpList();
    ClearRows();
    kiln::Entity* parent = PositionParent.get();
    // Without a parent or a template only the rows are left out; the results stay recorded.
    if (!parent || !PositionPrefab) return;
    for (size_t i = 0; i < Result.size(); ++i) {
        const EndResult& r = Result[i];
        kiln::Entity& row = world().Spawn(PositionPrefab, &parent->transform());
        row.transform().SetLocalScale(glm::vec3(1.0f));
        // Rows stack downwards by their own height.
        if (auto* rt = row.Get<kiln::RectTransform>()) rt->anchoredPosition.y = -static_cast<float>(i) * rt->sizeDelta.y;
        if (kiln::Text* t = TextOf(row, 1)) t->SetText(NameText(r.Name));
        if (kiln::Text* t = TextOf(row, 2)) t->SetText(DistanceText(r.Distance));
        if (kiln::Text* t = TextOf(row, 0)) t->SetText(PlaceText(static_cast<int>(i) + 1));
        if (kiln::Transform* marker = row.transform().child(3)) marker->entity().SetActive(i == 0);
        if (kiln::Transform* ball = row.transform().child(4)) {
            auto it = BallTextures.find(r.Name);
            kiln::Image* img = ball->entity().Get<kiln::Image>();
            if (img && it != BallTextures.end()) img->texture = it->second;
            // A racer with no entry in BallTextures has the image hidden instead of showing the
            // template's own texture.
            ball->entity().SetActive(img && it != BallTextures.end());
        }
    }
}

void PlayersManager::CleanUpList() {
    // A dead reference tests false and is removed; the survivors keep their registration order.
    std::erase_if(Players, [](const kiln::Weak<kiln::Entity>& p) { return !p; });
}
