// Tweens in real time, clip playback, animator parameters and transitions.
#include <gtest/gtest.h>

#include "core/entity.h"
#include "core/world.h"
#include "render/animation.h"
#include "render/animator.h"
#include "render/tween.h"

namespace kiln {
namespace {

// Drives small worlds through known stretches of time and reads the result off the entities. Clips
// made by Pop ramp an entity's scale linearly, so its local scale tells how far playback has got,
// and tweens are checked the same way through scale or position. The AnimatorStates fixture builds
// one state graph on such clips, and its tests steer it by setting parameters and then stepping,
// since a transition shows only after a step.
constexpr double kFrame = 1.0 / 60.0;

TEST(Tween, SequencesRunInRealTimeWhileTheGameIsSlowed) {
    World world;
    world.time().timeScale = 0.01f;
    Entity& coin = world.Create("Coin");
    int completions = 0;
    // The two legs take 1.0 + 0.5 = 1.5 s of real time. Were they slowed by the time scale, the
    // first 0.5 s would bring the scale only to about 1.0015, not 1.15.
    Tweens::ScaleTo(coin, 1.3f, 1.0f).AppendScale(1.0f, 0.5f).OnComplete([&] { ++completions; });
    world.Step(kFrame);  // the sequence starts with the next frame
    world.RunFor(0.5);
    EXPECT_NEAR(coin.transform().localScale().x, 1.15f, 0.01f);
    world.RunFor(0.5);
    EXPECT_NEAR(coin.transform().localScale().x, 1.3f, 0.01f);
    world.RunFor(0.25);
    EXPECT_NEAR(coin.transform().localScale().x, 1.15f, 0.01f);
    EXPECT_EQ(completions, 0);
    // Goes just past the end (0.25 + 0.26 > 0.5), so the final value is exact and can be compared
    // without a tolerance.
    world.RunFor(0.26);
    EXPECT_EQ(coin.transform().localScale(), glm::vec3(1.0f));
    EXPECT_EQ(completions, 1);
    world.RunFor(1.0);
    EXPECT_EQ(completions, 1);
}

TEST(Tween, MoveThenScaleChainsCallbacksAndDiesWithItsEntity) {
    World world;
    Entity& a = world.Create("A");
    Entity& b = world.Create("B");
    bool aDone = false, bDone = false;
    // Ends after 0.5 + 0.25 = 0.75 s. The runs of 0.3 and 0.6 s pass that point, and the last 0.2
    // s leaves room for the 0.1 s move started in the callback.
    Tweens::MoveTo(a, {3, 0, 0}, 0.5f).AppendScale(0.0f, 0.25f).OnComplete([&] {
        aDone = true;
        // A callback may start the next sequence.
        Tweens::MoveTo(a, {0, 0, 0}, 0.1f);
    });
    Tweens::MoveTo(b, {3, 0, 0}, 0.5f).OnComplete([&] { bDone = true; });
    world.RunFor(0.3);
    EXPECT_GT(a.transform().position().x, 1.0f);
    // At 0.3 s the 0.5 s move of b is still under way, so its callback must never come.
    world.Destroy(b);
    world.RunFor(0.6);
    EXPECT_TRUE(aDone);
    EXPECT_FALSE(bDone);
    EXPECT_EQ(a.transform().localScale(), glm::vec3(0.0f));
    world.RunFor(0.2);
    EXPECT_EQ(a.transform().position(), glm::vec3(0.0f));
}

TEST(Tween, KilledSequencesStopWithoutTheirCallback) {
    World world;
    Entity& a = world.Create("A");
    bool done = false;
    Tweens::MoveTo(a, {1, 0, 0}, 0.2f).OnComplete([&] { done = true; });
    world.RunFor(0.1);
    Tweens::Kill(a);
    world.RunFor(0.3);
    EXPECT_FALSE(done);
    EXPECT_LT(a.transform().position().x, 1.0f);
}

// Scale runs from 0 at the start to 2 at the end, so at time t it is 2t / length: 1 halfway
// through.
std::shared_ptr<AnimationClip> Pop(std::string name, float length, bool loop = false) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::move(name);
    clip->length = length;
    clip->loop = loop;
    clip->curves.push_back({ClipProperty::Scale, {{0.0f, 0.0f}, {length, 2.0f}}});
    return clip;
}

TEST(Animation, PlayDoesNotRewindARunningClipButStopThenPlayDoes) {
    World world;
    Entity& text = world.Create("Message");
    Animation& anim = text.Add<Animation>();
    anim.AddClip(Pop("pop", 1.0f));
    world.Step(kFrame);
    EXPECT_TRUE(anim.Play());
    world.RunFor(0.5);
    // A second call in mid-run keeps both the time and the start count; only the Stop below makes
    // the next Play begin at 0.
    anim.Play();
    EXPECT_NEAR(anim.time(), 0.5f, 0.02f);
    EXPECT_EQ(anim.startCount(), 1);
    anim.Stop();
    EXPECT_FALSE(anim.isPlaying());
    anim.Play();
    EXPECT_EQ(anim.time(), 0.0f);
    EXPECT_EQ(anim.startCount(), 2);
    // Longer than the 1 s clip, which doesn't loop: it stops and leaves its last value, 2, on the
    // entity.
    world.RunFor(1.2);
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_EQ(text.transform().localScale(), glm::vec3(2.0f));
    EXPECT_FALSE(anim.Play("missing"));
}

TEST(Animator, ParametersKeepTheirKindAndValue) {
    World world;
    Animator& a = world.Create("Racer").Add<Animator>();
    a.SetBool("isGrounded", true);
    a.SetFloat("Speed", 4.5f);
    a.SetInteger("Index", 3);
    EXPECT_TRUE(a.GetBool("isGrounded"));
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 4.5f);
    EXPECT_EQ(a.GetInteger("Index"), 3);
    EXPECT_FALSE(a.GetBool("unknown"));
    a.SetTrigger("Win");
    a.SetTrigger("Win");
    EXPECT_TRUE(a.IsTriggerSet("Win"));
    EXPECT_EQ(a.TriggerCount("Win"), 2);
    a.ResetTrigger("Win");
    EXPECT_FALSE(a.IsTriggerSet("Win"));
}

class AnimatorStates : public ::testing::Test {
protected:
    void SetUp() override {
        auto c = std::make_shared<AnimatorController>();
        idle = c->AddState("Idle", Pop("idle", 1.0f, true));
        air = c->AddState("Air", Pop("air", 0.5f));
        win = c->AddState("Win", Pop("win", 0.5f));
        using M = AnimatorCondition::Mode;
        c->AddTransition(idle, air, {{"isGrounded", M::IfNot}});
        c->AddTransition(air, idle, {{"isGrounded", M::If}, {"Speed", M::Greater, 2.0f}});
        // Reachable from whichever state is current, so a trigger left set could fire it again;
        // taking the transition therefore uses the trigger up.
        c->AddTransition(AnimatorTransition::kAnyState, win, {{"Win", M::If}});
        // Has no conditions: the end of the 0.5 s clip is what lets the state go.
        c->AddTransition(win, idle).hasExitTime = true;
        animator = &world.Create("Racer").Add<Animator>();
        animator->controller = c;
        // An unset bool reads as false, which would satisfy the IfNot condition and send Idle
        // straight to Air.
        animator->SetBool("isGrounded", true);
    }
    World world;
    Animator* animator = nullptr;
    int idle = 0, air = 0, win = 0;
};

TEST_F(AnimatorStates, ConditionsOnParametersMoveBetweenStates) {
    world.Step(kFrame);
    EXPECT_TRUE(animator->IsInState("Idle"));
    animator->SetBool("isGrounded", false);
    world.Step(kFrame);
    EXPECT_TRUE(animator->IsInState("Air"));
    animator->SetBool("isGrounded", true);
    animator->SetFloat("Speed", 2.0f);  // not greater: stays
    world.Step(kFrame);
    EXPECT_TRUE(animator->IsInState("Air"));
    animator->SetFloat("Speed", 2.5f);
    world.Step(kFrame);
    EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(AnimatorStates, ATriggerIsConsumedByTheTransitionItFiresAndExitTimeReturns) {
    world.Step(kFrame);
    animator->SetTrigger("Win");
    world.Step(kFrame);
    EXPECT_TRUE(animator->IsInState("Win"));
    EXPECT_FALSE(animator->IsTriggerSet("Win"));
    world.RunFor(0.3);
    EXPECT_TRUE(animator->IsInState("Win"));
    world.RunFor(0.3);
    EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(AnimatorStates, ClipPlaybackPosesTheEntity) {
    world.Step(kFrame);
    world.RunFor(0.5 - kFrame);
    EXPECT_NEAR(animator->transform().localScale().x, 1.0f, 0.05f);  // half of the looping idle pop
    // 1.25 s in all wraps to 0.25 s of the 1 s loop, hence a scale of 0.5.
    world.RunFor(0.75);
    EXPECT_NEAR(animator->transform().localScale().x, 0.5f, 0.05f);
}

TEST_F(AnimatorStates, AWorldNothingDrawsLeavesTheEntityUnposed) {
    world.SetUnseen(true);
    // SetUp stored true, so reading false at the end shows that this write was kept although no
    // state was ever entered.
    animator->SetBool("isGrounded", false);
    world.RunFor(0.75);
    EXPECT_EQ(animator->transform().localScale().x, 1.0f);
    EXPECT_EQ(animator->currentState(), -1);
    EXPECT_FALSE(animator->GetBool("isGrounded")) << "its parameters are still kept";
}

}  // namespace
}  // namespace kiln
