/*
 * Checks where layout groups put their children and when they do it. The table test builds a row
 * or column from a RowCase, steps one frame so that the pending layout runs, and compares the
 * children's corners and sizes with the table. The tests after it cover the timing of rebuilds,
 * deferred or forced, and a column whose height follows the wrapped text inside it. Positions are
 * in the group's own space, where y grows upwards, so the table's y values below the top edge are
 * negative.
 */
#include "UiFixture.h"
#include "engine/UI/Layout.h"
#include "engine/UI/Text.h"

using namespace UiTesting;

namespace {

// A 300 x 100 row (or column) holding three 40 x 20 children; the middle one may be inactive or out of
// layout.
struct RowCase {
    const char* name;
    bool vertical;
    Padding padding;
    float spacing;
    TextAnchor alignment;
    // Sets both axes at once. When false, children keep the size of their own rect; when true, the
    // group sizes them from their preferred size.
    bool controlSize;
    // Also for both axes: shares the room left over among the children that take part.
    bool forceExpand;
    int skipMiddle;  // 0 none, 1 inactive, 2 ignoreLayout
    // Expected bottom-left corners of the laid-out children, in the group's space from its top-left.
    std::vector<glm::vec2> corners;
    // Runs parallel to corners. Both have an entry for each child that is laid out, so a case that
    // skips the middle child lists two, not three.
    std::vector<glm::vec2> sizes;
};

// Lets GoogleTest name the case in its messages instead of dumping the bytes of the struct.
void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.name;
}

// UiTest supplies the fixture, so just the parameter interface is added. TestWithParam would bring
// in a second ::testing::Test base.
class LayoutTable : public UiTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(LayoutTable, PlacesChildren) {
    const auto& c = GetParam();
    auto& group = Box("Group", {200, 200}, c.vertical ? glm::vec2(100, 300) : glm::vec2(300, 100));
    // Rows and columns share this base class, so the settings below are written once for both.
    HorizontalOrVerticalLayoutGroup* g;
    if (c.vertical)
        g = group.sceneObject().AddComponent<VerticalLayoutGroup>();
    else
        g = group.sceneObject().AddComponent<HorizontalLayoutGroup>();
    g->SetPadding(c.padding);
    g->SetSpacing(c.spacing);
    g->SetChildAlignment(c.alignment);
    g->controlChildWidth = g->controlChildHeight = c.controlSize;
    g->childForceExpandWidth = g->childForceExpandHeight = c.forceExpand;
    std::vector<RectTransform*> kids;
    for (int i = 0; i < 3; ++i) {
        auto& k = CreateUIObject("Child" + std::to_string(i), group.sceneObject());
        // The rect and the preferred size are both 40 x 20, so a child starts from the same size
        // whether or not the group controls it, and the table's numbers differ only through the
        // layout settings.
        k.SetSizeDelta({40, 20});
        auto* e = k.sceneObject().AddComponent<LayoutElement>();
        e->SetPreferredSize({40, 20});
        kids.push_back(&k);
    }
    if (c.skipMiddle == 1) kids[1]->sceneObject().SetActive(false);
    // The object stays active here, unlike in the case above: the group has to pass over a child
    // that is still there.
    if (c.skipMiddle == 2) kids[1]->sceneObject().GetComponent<LayoutElement>()->SetIgnoreLayout(true);
    // Setters and new children do not move anything by themselves; the layout is worked out in
    // this frame.
    world.Step();

    // The rect is measured from the pivot. A 300 x 100 group with its pivot in the centre has its
    // top-left at (-150, 50).
    const glm::vec2 groupTopLeft(group.rect().x, group.rect().y + group.rect().height);
    std::size_t expected = 0;
    for (int i = 0; i < 3; ++i) {
        // The skipped child is not checked at all, and expected does not advance, so child 2 is
        // compared with the table's second entry.
        if (c.skipMiddle != 0 && i == 1) continue;
        // Stops the test before it reads past the end of a table row that is too short.
        ASSERT_LT(expected, c.corners.size());
        const Rect r = kids[i]->rect();
        // Pivot position plus the rect's minimum is the child's bottom-left corner in group space.
        // Subtracting the group's top-left makes it independent of where the group's pivot is: a
        // 20 high child touching the top edge gets y = -20.
        const glm::vec2 bottomLeft = kids[i]->localPivotPosition() + r.min() - groupTopLeft;
        EXPECT_NEAR(bottomLeft.x, c.corners[expected].x, 0.01f) << c.name << " child " << i;
        EXPECT_NEAR(bottomLeft.y, c.corners[expected].y, 0.01f) << c.name << " child " << i;
        EXPECT_NEAR(r.width, c.sizes[expected].x, 0.01f) << c.name << " child " << i;
        EXPECT_NEAR(r.height, c.sizes[expected].y, 0.01f) << c.name << " child " << i;
        ++expected;
    }
}

const Padding P0{};
// Four different values, so that swapping two sides shows up in the results. In a 300 x 100 group
// they leave 270 x 80 for the children.
const Padding P{10, 20, 5, 15};  // left, right, top, bottom

// Worked examples. Centred: 3 * 40 + 2 * 10 = 140 wide, so x starts at (300 - 140) / 2 = 80, and
// the bottom is at -(40 + 20) = -60. Lower right: the content ends at 300 - 20 = 280 and starts at
// 280 - 120 = 160, with its bottom at -(100 - 15) = -85. Controlled and expanded: (300 - 30 - 2 *
// 6) / 3 = 86 wide, 100 - 20 = 80 high, with a step of 86 + 6 = 92. Column expanded with one child
// inactive: 300 / 2 = 150 each.
INSTANTIATE_TEST_SUITE_P(Rows, LayoutTable,
                         ::testing::Values(RowCase{"upper left, no padding",
                                                   false,
                                                   P0,
                                                   0,
                                                   TextAnchor::UpperLeft,
                                                   false,
                                                   false,
                                                   0,
                                                   {{0, -20}, {40, -20}, {80, -20}},
                                                   {{40, 20}, {40, 20}, {40, 20}}},
                                           RowCase{"padding and spacing",
                                                   false,
                                                   P,
                                                   5,
                                                   TextAnchor::UpperLeft,
                                                   false,
                                                   false,
                                                   0,
                                                   {{10, -25}, {55, -25}, {100, -25}},
                                                   {{40, 20}, {40, 20}, {40, 20}}},
                                           RowCase{"centred",
                                                   false,
                                                   P0,
                                                   10,
                                                   TextAnchor::MiddleCenter,
                                                   false,
                                                   false,
                                                   0,
                                                   {{80, -60}, {130, -60}, {180, -60}},
                                                   {{40, 20}, {40, 20}, {40, 20}}},
                                           RowCase{"lower right with padding",
                                                   false,
                                                   P,
                                                   0,
                                                   TextAnchor::LowerRight,
                                                   false,
                                                   false,
                                                   0,
                                                   {{160, -85}, {200, -85}, {240, -85}},
                                                   {{40, 20}, {40, 20}, {40, 20}}},
                                           RowCase{"inactive child skipped",
                                                   false,
                                                   P0,
                                                   10,
                                                   TextAnchor::UpperLeft,
                                                   false,
                                                   false,
                                                   1,
                                                   {{0, -20}, {50, -20}},
                                                   {{40, 20}, {40, 20}}},
                                           RowCase{"ignored child skipped",
                                                   false,
                                                   P0,
                                                   10,
                                                   TextAnchor::UpperRight,
                                                   false,
                                                   false,
                                                   2,
                                                   {{210, -20}, {260, -20}},
                                                   {{40, 20}, {40, 20}}},
                                           RowCase{"controlled and expanded",
                                                   false,
                                                   P,
                                                   6,
                                                   TextAnchor::UpperLeft,
                                                   true,
                                                   true,
                                                   0,
                                                   {{10, -85}, {102, -85}, {194, -85}},
                                                   {{86, 80}, {86, 80}, {86, 80}}},
                                           RowCase{"controlled, not expanded",
                                                   false,
                                                   P0,
                                                   0,
                                                   TextAnchor::MiddleCenter,
                                                   true,
                                                   false,
                                                   0,
                                                   {{90, -60}, {130, -60}, {170, -60}},
                                                   {{40, 20}, {40, 20}, {40, 20}}},
                                           RowCase{"column with padding",
                                                   true,
                                                   P,
                                                   5,
                                                   TextAnchor::UpperCenter,
                                                   false,
                                                   false,
                                                   0,
                                                   {{25, -25}, {25, -50}, {25, -75}},
                                                   {{40, 20}, {40, 20}, {40, 20}}},
                                           RowCase{"column expanded, inactive skipped",
                                                   true,
                                                   P0,
                                                   0,
                                                   TextAnchor::UpperLeft,
                                                   true,
                                                   true,
                                                   1,
                                                   {{0, -150}, {0, -300}},
                                                   {{100, 150}, {100, 150}}}),
                         [](const auto& info) {
                             // Turns the readable name into one GoogleTest accepts: "upper left,
                             // no padding" becomes "upper_left__no_padding". Names must still
                             // differ after this. The cast is needed because std::isalnum is
                             // undefined for negative char values.
                             std::string n = info.param.name;
                             for (auto& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// Changing a setting only marks the layout for the next frame. The test then goes round that wait
// in two ways: by running one axis of the group by hand, and by forcing a full rebuild.
TEST_F(UiTest, RebuildsAreDeferredToTheFrameUnlessForced) {
    auto& group = Box("Group", {200, 200}, {300, 100});
    auto* row = group.sceneObject().AddComponent<HorizontalLayoutGroup>();
    // With control and expansion off, the children keep their 40 x 20 and sit side by side from
    // the left edge, which makes the positions below simple sums.
    row->controlChildWidth = row->controlChildHeight = false;
    row->childForceExpandWidth = row->childForceExpandHeight = false;
    auto& a = CreateUIObject("A", group.sceneObject());
    a.SetSizeDelta({40, 20});
    auto& b = CreateUIObject("B", group.sceneObject());
    b.SetSizeDelta({40, 20});
    world.Step();
    // The group's left edge is at -150 from its centre. A takes 40, and B's pivot is 20 into its
    // own width, so 60 in all.
    EXPECT_FLOAT_EQ(b.localPivotPosition().x, -150.0f + 60.0f);
    row->SetPadding({30, 0, 0, 0});
    EXPECT_FLOAT_EQ(b.localPivotPosition().x, -150.0f + 60.0f);  // not yet
    // Inputs first, then placement: the second call places children from what the first one
    // gathered. The left padding of 30 moves B from 60 to 90.
    row->CalculateLayoutInputHorizontal();
    row->SetLayoutHorizontal();  // one axis, at once
    EXPECT_FLOAT_EQ(b.localPivotPosition().x, -150.0f + 90.0f);
    row->SetPadding({30, 0, 20, 0});
    LayoutRebuilder::ForceRebuildLayoutImmediate(group);
    // Down from the top edge at 50: 20 of padding, then half of B's height of 20, which gives 20.
    EXPECT_FLOAT_EQ(b.localPivotPosition().y, 50.0f - 20.0f - 10.0f);
}

// Width has to be settled before height here: the column's width decides where the text wraps, the
// line count decides the label's preferred height, and that in turn decides the height of the
// column. One frame must be enough for the whole chain.
TEST_F(UiTest, AFitterSizesAColumnOfWrappedTextToItsPreferredHeight) {
    // The starting height of 10 is less than the padding alone, so the column has to grow to pass.
    auto& column = Box("Column", {270, 480}, {200, 10});
    auto* group = column.sceneObject().AddComponent<VerticalLayoutGroup>();
    group->SetPadding({10, 10, 10, 10});
    group->childForceExpandHeight = false;
    // Only the vertical fit is set, and the width must stay at 200 for the label to get 200 - 10 -
    // 10 = 180.
    column.sceneObject().AddComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    auto& label = CreateUIObject("Label", column.sceneObject());
    auto* text = label.sceneObject().AddComponent<Text>();
    text->SetFontSize(20);
    text->SetText("one two three four five six seven eight nine ten");
    world.Step();
    EXPECT_FLOAT_EQ(label.size().x, 180.0f);
    // Makes sure the text really wrapped; on a single line the height checks would say nothing
    // about wrapping.
    EXPECT_GT(text->layout().lines, 1);
    // The 20 is the padding above and below the label, 10 each.
    EXPECT_NEAR(column.size().y, text->preferredHeight() + 20.0f, 0.01f);
    EXPECT_NEAR(label.size().y, text->preferredHeight(), 0.01f);
}

}  // namespace
