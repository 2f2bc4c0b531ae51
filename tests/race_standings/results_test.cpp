/*
 * Checks how the registry turns landing points into a sorted result list and shows that list as
 * rows under a parent entity. GetLandDistance measures a landing and records it, CompileFakeResult
 * ends the game and fills in the racers that have no result yet, and CompileResult rebuilds the
 * rows from the list. Some tests write to the list directly, to set up ties or fixed distances
 * that a landing would make awkward. The fixture supplies the row parent, the row template and the
 * start of the landing zone.
 */
#include "standings_fixture.h"

#include "ui/text.h"

namespace {

class ResultsTest : public StandingsTest {
protected:
    ResultsTest() {
        parent = &world.Create("Positions");
        registry->PositionParent = parent->weak();
        registry->PositionPrefab = race_templates::StandingsRow();
        // With the zone starting at x = 100, a landing at x = 110 is 10 units in.
        registry->LandStartPoint = {100.0f, 0.0f, 0.0f};
    }
    // The rows now under the parent (those being removed left out).
    std::vector<kiln::Entity*> Rows() const {
        std::vector<kiln::Entity*> out;
        // A removed row stays among the children until the world steps, so counting right after a
        // rebuild would otherwise include the old rows.
        for (kiln::Transform* t : parent->transform().children())
            if (!t->entity().destroyed()) out.push_back(&t->entity());
        return out;
    }
    // Addresses a row's parts by child order: 0 is the place, 1 the name, 2 the distance.
    // Reordering the children in the template breaks these lookups.
    static std::string TextAt(kiln::Entity& row, size_t child) {
        return row.transform().child(child)->entity().Get<kiln::Text>()->text();
    }
    kiln::Entity* parent = nullptr;
};

TEST_F(ResultsTest, LandingDistanceIsFeetFromTheZoneStartPlus100Doubled) {
    // (10 * 3.2808 + 100) * 2 = 265.616.
    EXPECT_NEAR(registry->GetLandDistance({110.0f, 0.0f, 0.0f}, "LUKE"), 265.616f, 1e-3f);
    // An offset of 3 and 4 is 5 units away, so the distance is the straight line from the start
    // point and not just the run along x.
    EXPECT_NEAR(registry->GetLandDistance({103.0f, 4.0f, 0.0f}, "CATAPULT"), (5.0f * 3.2808f + 100.0f) * 2.0f, 1e-3f);
    EXPECT_NEAR(registry->GetLandDistance({100.0f, 0.0f, 0.0f}, "DUSTY"), 200.0f, 1e-4f);
    ASSERT_EQ(registry->Result.size(), 3u);
    EXPECT_EQ(registry->Result[0].Name, "LUKE");
    EXPECT_EQ(registry->Result[2].Name, "DUSTY");
    EXPECT_EQ(Rows().size(), 3u);

    registry->GameEnded = true;  // the player has landed: nothing more is recorded
    // The distance is still worked out and returned; only the list is left alone.
    EXPECT_NEAR(registry->GetLandDistance({120.0f, 0.0f, 0.0f}, "MIRAGE"), (20.0f * 3.2808f + 100.0f) * 2.0f, 1e-3f);
    EXPECT_EQ(registry->Result.size(), 3u);
}

TEST_F(ResultsTest, AtMostEightResultsAreKeptBestFirstAndEqualDistancesKeepTheirOrder) {
    // The offsets run 0, 1, 2, 3 and repeat, so the ten landings hold two 3s, two 2s, three 1s and
    // three 0s. The eight kept are 3, 3, 2, 2, 1, 1, 1 and a single 0.
    for (int i = 0; i < 10; ++i) registry->GetLandDistance({100.0f + static_cast<float>(i % 4), 0.0f, 0.0f}, "R" + std::to_string(i));
    ASSERT_EQ(registry->Result.size(), 8u);
    for (size_t i = 1; i < registry->Result.size(); ++i)
        EXPECT_GE(registry->Result[i - 1].Distance, registry->Result[i].Distance);
    // R3 and R7 share the best distance: the one recorded first stays ahead.
    EXPECT_EQ(registry->Result[0].Name, "R3");
    EXPECT_EQ(registry->Result[1].Name, "R7");
    EXPECT_EQ(Rows().size(), 8u);
}

TEST_F(ResultsTest, PlayerLandingFirstStaysFirstAndEveryRivalIsFilledInWithin200FeetBehind) {
    Graphic("YOU", 0.0f);
    kiln::Entity& gone = Graphic("GONE", 0.0f);
    for (const char* name : {"LUKE", "CATAPULT", "DUSTY", "MIRAGE"}) Graphic(name, 0.0f);
    world.Destroy(gone);
    // A step lets the destruction take effect before the results are compiled.
    Frames(1);
    const float mine = registry->GetLandDistance({110.0f, 0.0f, 0.0f}, "YOU");
    // A rival landing at the same spot later sorts after the player.
    registry->Result.push_back({"LUKE", mine});
    registry->CompileFakeResult();
    EXPECT_TRUE(registry->GameEnded);
    // Six graphics were registered; without GONE five are left, one result each.
    ASSERT_EQ(registry->Result.size(), 5u);  // the destroyed racer is dropped, LUKE is not listed twice
    EXPECT_EQ(registry->Result[0].Name, "YOU");
    EXPECT_EQ(registry->Result[1].Name, "LUKE");
    for (const auto& r : registry->Result) {
        EXPECT_LE(r.Distance, mine) << r.Name;
        EXPECT_GE(r.Distance, mine - 200.0f) << r.Name;
    }
    EXPECT_EQ(Rows().size(), 5u);
}

TEST_F(ResultsTest, RivalsThatLandedBeforeThePlayerKeepTheirDistanceAndSetTheBest) {
    Graphic("YOU", 0.0f);
    Graphic("LUKE", 0.0f);
    Graphic("CATAPULT", 0.0f);
    // 50 units in: (50 * 3.2808 + 100) * 2 = 528.08. The player's 265.616 is more than 200 behind
    // that, so forcing it into the band used for filled-in racers would show.
    registry->GetLandDistance({150.0f, 0.0f, 0.0f}, "LUKE");
    const float luke = registry->Result[0].Distance;
    registry->GetLandDistance({110.0f, 0.0f, 0.0f}, "YOU");
    registry->CompileFakeResult();
    ASSERT_EQ(registry->Result.size(), 3u);
    EXPECT_EQ(registry->Result[0].Name, "LUKE");
    EXPECT_FLOAT_EQ(registry->Result[0].Distance, luke);
    // The player keeps its true distance however far behind; only the
    // racer still under way is filled in behind the best.
    for (const auto& r : registry->Result) {
        if (r.Name == "CATAPULT") {
            EXPECT_GE(r.Distance, luke - 200.0f);
            EXPECT_LE(r.Distance, luke);
        }
        if (r.Name == "YOU") {
            EXPECT_NEAR(r.Distance, 265.616f, 1e-3f);
        }
    }
}

TEST_F(ResultsTest, RowsShowPlaceNameAndWholeFeet) {
    const char* places[] = {"<color=#FCBA29>1st</color>", "<color=#E3E3E3>2nd</color>", "<color=#A66638>3rd</color>",
                            "<color=#727272>4th</color>", "<color=#727272>5th</color>", "<color=#727272>6th</color>",
                            "<color=#727272>7th</color>", "<color=#727272>8th</color>"};
    // The fractions of 800.5 and 265.9 show that feet are cut off and not rounded: the last row
    // must read 265, where rounding would give 266.
    registry->Result = {{"YOU", 900.0f}, {"LUKE", 800.5f}, {"CATAPULT", 700.0f}, {"DUSTY", 600.0f},
                        {"MIRAGE", 500.0f}, {"R6", 400.0f}, {"R7", 300.0f}, {"R8", 265.9f}};
    registry->BallTextures["LUKE"] = "ball_rival_red";
    registry->CompileResult();
    const std::vector<kiln::Entity*> rows = Rows();
    ASSERT_EQ(rows.size(), 8u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(TextAt(*rows[i], 0), places[i]);
        // Child 3 is shown in the first row alone, which here is also the player's.
        EXPECT_EQ(rows[i]->transform().child(3)->entity().activeSelf(), i == 0);
        EXPECT_EQ(rows[i]->transform().localScale(), glm::vec3(1.0f));
    }
    EXPECT_EQ(TextAt(*rows[0], 1), "<color=#55CA4D>YOU</color>");
    EXPECT_EQ(TextAt(*rows[1], 1), "LUKE");
    EXPECT_EQ(TextAt(*rows[1], 2), "800 ft");
    EXPECT_EQ(TextAt(*rows[7], 2), "265 ft");
    EXPECT_EQ(rows[1]->transform().child(4)->entity().Get<kiln::Image>()->texture, "ball_rival_red");

    // Rebuilding replaces the rows.
    registry->CompileResult();
    Frames(1);
    // Counts the raw children, unlike Rows(), so it proves that the old rows are really gone after
    // a step and not merely marked.
    EXPECT_EQ(parent->transform().childCount(), 8u);
}

}  // namespace
