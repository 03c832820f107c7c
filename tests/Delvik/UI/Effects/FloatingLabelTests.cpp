/*
 * Checks the labels that float up from a point on the screen when an effect happens: their text,
 * colour and icon, their life of one second, their stacking, and what pausing or destroying does
 * to them. Each test asks the shared labels object for an effect and then reads the result from
 * that object's children, since a running label is a child and a finished one is gone. Time moves
 * only when a test steps the world, so labels asked for without a step between them belong to the
 * same frame.
 */
#include "Delvik/UI/WidgetsFixture.h"

#include "Delvik/Systems/Managers/GameManager.h"
#include "engine/Core/Template.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/Text.h"

using namespace Delvik::UI::Effects::FloatingLabel::Scripts;

namespace {

class FloatingLabelTest : public Testing::WidgetsTest {
protected:
    FloatingLabelTest() {
        labels = &Delvik::Scene::BuildFloatingLabel(canvas->sceneObject());
        // A nonzero offset with different x and y shows that it is added to the requested point: a
        // label asked for at (100, 200) starts at (110, 220), which is where 110 and 220 in the
        // tests below come from.
        labels->offset = {10.0f, 20.0f, 0.0f};
    }
    // The newest label is taken to be the last child, so this must be read straight after the call
    // that made it. It gives null when no label is alive, and TextOf and ImageOf do not check for
    // that.
    Engine::SceneObject* Latest() const {
        const auto& o = labels->sceneObject();
        return o.childCount() ? &o.child(o.childCount() - 1) : nullptr;
    }
    Engine::Text* TextOf(Engine::SceneObject* copy) const {
        return copy->GetComponentInChildren<Engine::Text>(true);
    }
    Engine::Image* ImageOf(Engine::SceneObject* copy) const {
        return copy->GetComponentInChildren<Engine::Image>(true);
    }

    FloatingLabel* labels = nullptr;
};

TEST_F(FloatingLabelTest, EachTypeIsDressedInItsTextColourAndIcon) {
    struct Case {
        EffectType type;
        float value;
        std::string text;
        glm::vec3 colour;
        enum { Gold, Diamond, Hidden } image;
    };
    // The two gold rows show that whole amounts carry no decimals (5 gives "+5") while fractions
    // keep theirs (2.5 gives "+2.5"). The last two rows show that the value is ignored: 99 still
    // reads "CRIT" and 0 still reads "x2".
    const Case cases[] = {
        {EffectType::ExtraGold, 5.0f, "+5", {1.0f, 0.92156863f, 0.015686275f}, Case::Gold},
        {EffectType::ExtraGold, 2.5f, "+2.5", {1.0f, 0.92156863f, 0.015686275f}, Case::Gold},
        {EffectType::ExtraDiamond, 1.0f, "+1", {0.0f, 1.0f, 1.0f}, Case::Diamond},
        {EffectType::CriticalHit, 99.0f, "CRIT", {1.0f, 0.0f, 0.0f}, Case::Hidden},
        {EffectType::DoubleClick, 0.0f, "x2", {1.0f, 1.0f, 1.0f}, Case::Hidden},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        labels->ShowFloatingEffect({100.0f, 200.0f, 0.0f}, c.type, c.value);
        auto* copy = Latest();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(TextOf(copy)->text(), c.text);
        // The cut to three components leaves alpha out, because the first fade step has already
        // lowered it by the time the call returns.
        EXPECT_EQ(glm::vec3(TextOf(copy)->color()), c.colour);
        auto* image = ImageOf(copy);
        switch (c.image) {
            case Case::Gold:
                EXPECT_EQ(image->sprite(), labels->goldIcon);
                break;
            case Case::Diamond:
                EXPECT_EQ(image->sprite(), labels->diamondIcon);
                break;
            case Case::Hidden:
                EXPECT_FALSE(image->enabled());
                break;
        }
    }
}

// The label loses alpha at 1 per second and climbs 2 units per second. After half a second it is
// therefore near alpha 0.5 and y = 220 + 2 * 0.5 = 221, while x stays at 110.
TEST_F(FloatingLabelTest, ALabelRisesAndFadesForOneSecondOfGameTimeThenGoes) {
    world.Step();  // a frame's time step for the call's first step
    labels->ShowFloatingEffect({100.0f, 200.0f, 0.0f}, EffectType::ExtraGold, 5.0f);
    auto* copy = Latest();
    auto* rect = copy->GetComponent<Engine::RectTransform>();
    // The first step runs in the call: one frame in already.
    EXPECT_NEAR(TextOf(copy)->alpha(), 1.0f - Testing::TestWorld::FrameDelta, 1e-4f);
    EXPECT_NEAR(rect->position().y, 220.0f, 0.1f);
    world.StepSeconds(0.5);
    EXPECT_NEAR(TextOf(copy)->alpha(), 0.5f - Testing::TestWorld::FrameDelta, 0.02f);
    EXPECT_NEAR(rect->position().x, 110.0f, 1e-3f);
    EXPECT_NEAR(rect->position().y, 221.0f, 0.05f);
    // The icon loses any tint: white, fading with the text.
    EXPECT_EQ(glm::vec3(ImageOf(copy)->color()), glm::vec3(1.0f));
    EXPECT_NEAR(ImageOf(copy)->alpha(), TextOf(copy)->alpha(), 1e-5f);
    // Together with the half second above this makes 1.1 s, just past the one second of life, so
    // the copy must have been removed and not merely faded out.
    world.StepSeconds(0.6);
    EXPECT_EQ(labels->sceneObject().childCount(), 0u);
}

// One hit can ask for two labels at one point ("CRIT", then "+1" as the block breaks): they stack
// instead of covering one another. Labels elsewhere, or in a later frame, start where they are asked.
TEST_F(FloatingLabelTest, LabelsStartedTogetherAtOnePointStackUpward) {
    world.Step();
    auto startY = [&] { return Latest()->GetComponent<Engine::RectTransform>()->position().y; };
    const float rise = 2.0f * Testing::TestWorld::FrameDelta;  // the first step runs in the call
    labels->ShowFloatingEffect({100.0f, 200.0f, 0.0f}, EffectType::CriticalHit, 0.0f);
    EXPECT_NEAR(startY(), 220.0f + rise, 0.01f);
    // Same point and same frame as the label before, so it starts one StackSpacing higher.
    labels->ShowFloatingEffect({100.0f, 200.0f, 0.0f}, EffectType::ExtraGold, 1.0f);
    EXPECT_NEAR(startY(), 220.0f + FloatingLabel::StackSpacing + rise, 0.01f);
    // A different x in the same frame: the stack belongs to a point, not to the frame as a whole,
    // so this one is back at the base height.
    labels->ShowFloatingEffect({300.0f, 200.0f, 0.0f}, EffectType::ExtraGold, 1.0f);
    EXPECT_NEAR(startY(), 220.0f + rise, 0.01f);
    // One step begins a new frame. The label at (300, 200) is still alive then, yet the next one
    // asked for there starts at the base height, because only labels of the same frame stack.
    world.Step();
    labels->ShowFloatingEffect({300.0f, 200.0f, 0.0f}, EffectType::DoubleClick, 0.0f);
    EXPECT_NEAR(startY(), 220.0f + rise, 0.01f);
}

TEST_F(FloatingLabelTest, APausedGameHoldsLabelsVisible) {
    auto& game = *world.scene().CreateObject("Game").AddComponent<Delvik::Systems::Managers::GameManager>();
    labels->ShowFloatingEffect({100.0f, 200.0f, 0.0f}, EffectType::CriticalHit, 0.0f);
    game.PauseGame(true);
    // Three times a label's life passes while paused. The alpha check that follows matters as much
    // as the count, since a label that faded but was kept would also leave one child.
    world.StepSeconds(3.0);
    ASSERT_EQ(labels->sceneObject().childCount(), 1u);
    EXPECT_GT(TextOf(Latest())->alpha(), 0.9f);
    game.ResumeGame();
    world.StepSeconds(1.1);
    EXPECT_EQ(labels->sceneObject().childCount(), 0u);
}

// Gold and diamond effects set an icon and the other two hide it, so all four types have to cope
// with a template that has no image. The labels must still run their full second and go, without
// an error being logged.
TEST_F(FloatingLabelTest, ATemplateWithoutAnImageWorksForEveryType) {
    Engine::Templates::Register("Tests/TextOnly", [](Engine::SceneObject& root) {
        root.AddComponent<Engine::RectTransform>()->SetSizeDelta({200, 80});
        root.AddComponent<Engine::Text>();
    });
    labels->floatingTextPrefab = Engine::Templates::Load("Tests/TextOnly");
    for (auto type : {EffectType::ExtraGold, EffectType::ExtraDiamond, EffectType::CriticalHit,
                      EffectType::DoubleClick}) {
        labels->ShowFloatingEffect({50.0f, 50.0f, 0.0f}, type, 3.0f);
    }
    EXPECT_EQ(labels->sceneObject().childCount(), 4u);
    world.StepSeconds(1.1);
    EXPECT_EQ(labels->sceneObject().childCount(), 0u);
    EXPECT_EQ(world.log().Count(Engine::LogLevel::Error), 0);
}

TEST_F(FloatingLabelTest, DestroyingTheLabelsObjectEndsEveryLabel) {
    labels->ShowFloatingEffect({50.0f, 50.0f, 0.0f}, EffectType::ExtraGold, 1.0f);
    labels->ShowFloatingEffect({60.0f, 50.0f, 0.0f}, EffectType::DoubleClick, 0.0f);
    Engine::Destroy(labels->sceneObject());
    // Longer than a label lives, so a fade step that outlived its object would have run by now and
    // left an unhandled entry in the log.
    world.StepSeconds(1.5);
    EXPECT_EQ(world.log().Count(Engine::LogLevel::Unhandled), 0);
}

}  // namespace
