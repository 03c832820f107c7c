#pragma once
// The scene builders' style sheet: the palette, the text looks (font size, colour, alignment, outline)
// and the layout constants the screens share. Sizes are canvas units of the reference screen.
#include "engine/UI/TextLayout.h"

#include <glm/glm.hpp>

#include <string>

namespace Delvik::Scene::Style {

// The UI art is drawn for a portrait phone of this size.
inline const glm::vec2 ReferenceResolution{1080.0f, 1920.0f};

// Palette.
inline const glm::vec4 Ink{0.17f, 0.11f, 0.08f, 1.0f};       // text on the light panels
inline const glm::vec4 SoftInk{0.27f, 0.17f, 0.1f, 1.0f};    // text of the settings and debug panels
inline const glm::vec4 Brown{0.48f, 0.31f, 0.18f, 1.0f};     // secondary headings
inline const glm::vec4 Cream{1.0f, 0.97f, 0.9f, 1.0f};       // text on dark panels and buttons
inline const glm::vec4 Night{0.04f, 0.06f, 0.14f, 1.0f};     // the backdrops behind dialogs
inline const glm::vec4 Shade{0.05f, 0.04f, 0.08f, 1.0f};     // outlines on the heads-up display
inline const glm::vec4 Black{0.0f, 0.0f, 0.0f, 1.0f};        // outlines on the dark pills
inline const glm::vec4 RibbonRed{0.45f, 0.1f, 0.07f, 1.0f};  // outlines of titles on the red ribbon
inline const glm::vec4 Soot{0.1f, 0.06f, 0.03f, 1.0f};       // outline of the floating reward labels
inline const glm::vec4 DisabledText{0.86f, 0.87f, 0.9f, 1.0f};
inline const float DialogDim = 0.55f;   // the backdrop's opacity under a dialog
inline const float SettingsDim = 0.6f;  // and under the settings
// The value change: the current value in the panel's brown, the next in the fill's green.
inline constexpr const char* ValueChange = "<color=#7a4e2d>{0}</color> <b>></b> <color=#3fa830>{1}</color>";

// The outline that goes with a button of one of the UI art's colours.
glm::vec4 ButtonOutline(const std::string& colour);

// How a label looks. Labels do not wrap unless their look says so; rich text is always on. A label with a
// minimum size shrinks down to it to fit its box, and only then cuts with an ellipsis.
struct TextLook {
    float size = 24.0f;
    glm::vec4 colour = Ink;
    Engine::TextAnchor align = Engine::TextAnchor::MiddleCenter;
    bool bold = true;
    float outline = 0.0f;
    glm::vec4 outlineColour = Shade;
    bool wrap = false;
    float minSize = 0.0f;
};

using Engine::TextAnchor;
// clang-format off
inline const TextLook DialogTitle{.size = 66, .colour = Cream, .outline = 4, .outlineColour = RibbonRed, .minSize = 40};
inline const TextLook ScreenTitle{.size = 64, .colour = Cream, .outline = 4, .outlineColour = RibbonRed, .minSize = 40};
inline const TextLook DialogBody{.size = 46, .bold = false, .outlineColour = Ink, .wrap = true, .minSize = 30};
inline const TextLook FloatingReward{.size = 76, .colour = Cream, .align = TextAnchor::MiddleLeft, .outline = 4, .outlineColour = Soot};
inline const TextLook BannerLabel{.size = 46, .colour = Cream, .outline = 3, .outlineColour = Black, .minSize = 26};
inline const TextLook Countdown{.size = 60, .colour = Cream, .outline = 3, .outlineColour = Black, .minSize = 36};
inline const TextLook CardText{.size = 32, .minSize = 18};
inline const TextLook PerkName{.size = 38, .align = TextAnchor::LowerLeft, .minSize = 24};
inline const TextLook PerkValue{.size = 36, .align = TextAnchor::UpperLeft, .minSize = 24};
inline const TextLook GroupTitle{.size = 50, .align = TextAnchor::MiddleLeft, .minSize = 30};
inline const TextLook CounterValue{.size = 52, .colour = Cream, .align = TextAnchor::MiddleLeft, .outline = 3, .minSize = 30};
inline const TextLook LevelCaption{.size = 34, .colour = Cream, .outline = 2, .minSize = 22};
inline const TextLook DepthCaption{.size = 36, .colour = Cream, .outline = 2, .minSize = 22};
inline const TextLook PerksButtonCaption{.size = 42, .colour = Cream, .outline = 3, .outlineColour = {0.3f, 0.12f, 0.42f, 1.0f}, .minSize = 20};
inline const TextLook SettingName{.size = 54, .colour = SoftInk, .align = TextAnchor::MiddleLeft, .minSize = 34};
inline const TextLook LanguageHeading{.size = 52, .colour = Brown, .minSize = 34};
inline const TextLook LanguageName{.size = 56, .colour = SoftInk, .minSize = 34};
inline const TextLook InputText{.size = 50, .colour = SoftInk, .align = TextAnchor::MiddleLeft};
inline const TextLook InputHint{.size = 46, .colour = {SoftInk.r, SoftInk.g, SoftInk.b, 0.45f}, .align = TextAnchor::MiddleLeft, .bold = false};
// clang-format on
// A button's caption scales with the button's height, and shrinks to fit down to the smaller share.
inline constexpr float ButtonCaptionScale = 0.34f;
inline constexpr float ButtonCaptionMinScale = 0.2f;
inline constexpr float ButtonCaptionOutline = 3.0f;

// Shared layout constants.
inline constexpr float TitleLift = 6.0f;    // a ribbon's title sits this far above its middle
inline constexpr float TitleInset = 40.0f;  // and this much narrower than the ribbon
inline constexpr float CaptionLift = 2.0f;  // a pill's caption above its middle
inline constexpr float CloseButtonSize = 120.0f;

}  // namespace Delvik::Scene::Style
