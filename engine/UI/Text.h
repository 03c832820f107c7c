#pragma once
// A text label: font (DejaVu Sans unless set), size in canvas units, colour, alignment in its rectangle,
// wrapping, line spacing, bold, the rich-text subset of TextLayout, and an optional outline and drop
// shadow. Its preferred size feeds layout (the preferred height is that at the current width). Setting
// the same text or style again costs nothing; a change lays the text out again at the next draw or size
// query.
#include "engine/UI/Graphic.h"
#include "engine/UI/Layout.h"
#include "engine/UI/TextLayout.h"

#include <memory>
#include <string>

namespace Engine {

class Text : public Graphic, public ILayoutElement {
public:
    const std::string& text() const { return _text; }
    void SetText(std::string text);
    float fontSize() const { return _style.fontSize; }
    void SetFontSize(float size);
    TextAnchor alignment() const { return _style.alignment; }
    void SetAlignment(TextAnchor a);
    bool wrap() const { return _style.wrap; }
    void SetWrap(bool wrap);
    bool richText() const { return _style.richText; }
    void SetRichText(bool rich);
    bool bold() const { return _style.bold; }
    void SetBold(bool bold);
    float lineSpacing() const { return _style.lineSpacing; }
    void SetLineSpacing(float s);
    void SetFont(std::shared_ptr<Font> regular, std::shared_ptr<Font> bold = nullptr);
    // Best fit: shrinks the text down to `minSize` to fit the rectangle, then cuts it with an ellipsis
    // (0: off). The preferred size stays that of the size set, so a layout can give room back.
    bool bestFit() const { return _style.bestFit; }
    float minFontSize() const { return _style.minFontSize; }
    void SetBestFit(float minSize);

    // Outline of `outlineWidth` canvas units (0: none) and a shadow offset (zero: none).
    glm::vec4 outlineColor() const { return _outlineColor; }
    void SetOutlineColor(glm::vec4 c);
    float outlineWidth() const { return _outlineWidth; }
    void SetOutlineWidth(float w);
    glm::vec4 shadowColor() const { return _shadowColor; }
    void SetShadowColor(glm::vec4 c);
    glm::vec2 shadowOffset() const { return _shadowOffset; }
    void SetShadowOffset(glm::vec2 offset);

    // The text as laid out in the current rectangle.
    const TextLayoutResult& layout();
    // Whether the whole text is inside the rectangle as laid out now.
    bool fits() { return layout().fits; }

    float preferredWidth() const override;
    float preferredHeight() const override;
    float minWidth() const override { return 0.0f; }
    float minHeight() const override { return 0.0f; }

    void Populate(QuadSink& sink, glm::vec4 tint) override;
    bool HitsLocalPoint(glm::vec2) const override { return true; }

    // Lays the text out again (how often; for tests of the no-cost rules).
    std::uint64_t layoutCount() const { return _layoutCount; }

protected:
    void Awake() override;

private:
    void Changed();
    TextStyle StyleNow() const;

    std::string _text;
    TextStyle _style;
    glm::vec4 _outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float _outlineWidth = 0.0f;
    glm::vec4 _shadowColor{0.0f, 0.0f, 0.0f, 0.5f};
    glm::vec2 _shadowOffset{0.0f};
    TextLayoutResult _layout;
    Rect _layoutRect{};
    bool _layoutValid = false;
    mutable bool _preferredValid = false;
    mutable float _preferredWidth = 0.0f;
    mutable float _preferredHeight = 0.0f;
    mutable float _preferredHeightFor = -1.0f;
    std::uint64_t _layoutCount = 0;
};

}  // namespace Engine
