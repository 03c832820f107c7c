/*
 * Keeps a label's text and style and turns them into quads, redoing work only when something it
 * depends on has changed. Setters compare first and then invalidate: those that can alter the
 * measured size go through Changed, the others mark only what they touch. Populate takes placed
 * glyphs from layout(), which reruns LayoutText when the flag or the rectangle calls for it, and
 * emits them as shadow, outline and fill. The preferred sizes are measured separately, with best
 * fit off, and have caches of their own.
 */
#include "engine/UI/Text.h"

#include "engine/Core/SceneObject.h"
#include "engine/UI/UISystem.h"

#include <cmath>

namespace Engine {

void Text::Awake() {
    // A font set before this runs is kept, together with its bold face.
    if (!_style.font) {
        _style.font = Font::Default(false);
        _style.boldFont = Font::Default(true);
    }
}

void Text::Changed() {
    _layoutValid = false;
    _preferredValid = false;
    // -1 marks the height cache as empty; 0 could not, being the key for unwrapped text.
    _preferredHeightFor = -1.0f;
    MarkLayoutDirty();
    MarkGeometryDirty();
}

void Text::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    Changed();
}
void Text::SetFontSize(float size) {
    if (size == _style.fontSize) return;
    _style.fontSize = size;
    Changed();
}
void Text::SetAlignment(TextAnchor a) {
    if (a == _style.alignment) return;
    _style.alignment = a;
    // Alignment moves lines within the rectangle but leaves their widths and heights alone, so the
    // preferred sizes stay cached.
    _layoutValid = false;
    MarkGeometryDirty();
}
void Text::SetWrap(bool wrap) {
    if (wrap == _style.wrap) return;
    _style.wrap = wrap;
    Changed();
}
void Text::SetRichText(bool rich) {
    if (rich == _style.richText) return;
    _style.richText = rich;
    Changed();
}
void Text::SetBold(bool bold) {
    if (bold == _style.bold) return;
    _style.bold = bold;
    Changed();
}
void Text::SetLineSpacing(float s) {
    if (s == _style.lineSpacing) return;
    _style.lineSpacing = s;
    Changed();
}
void Text::SetFont(std::shared_ptr<Font> regular, std::shared_ptr<Font> bold) {
    _style.font = std::move(regular);
    // Falls back to _style.font, assigned just above, because regular has been moved from by now.
    _style.boldFont = bold ? std::move(bold) : _style.font;
    Changed();
}

void Text::SetBestFit(float minSize) {
    const bool on = minSize > 0.0f;
    if (on == _style.bestFit && minSize == _style.minFontSize) return;
    _style.bestFit = on;
    _style.minFontSize = on ? minSize : 0.0f;
    // Both preferred sizes are measured with best fit off, so their caches still hold and only the
    // placed text is redone.
    _layoutValid = false;
    MarkGeometryDirty();
}

void Text::SetOutlineColor(glm::vec4 c) {
    if (c == _outlineColor) return;
    // Outline and shadow enter only in Populate, so changing them needs new quads but no new
    // layout.
    _outlineColor = c;
    MarkGeometryDirty();
}
void Text::SetOutlineWidth(float w) {
    if (w == _outlineWidth) return;
    _outlineWidth = w;
    MarkGeometryDirty();
}
void Text::SetShadowColor(glm::vec4 c) {
    if (c == _shadowColor) return;
    _shadowColor = c;
    MarkGeometryDirty();
}
void Text::SetShadowOffset(glm::vec2 offset) {
    if (offset == _shadowOffset) return;
    _shadowOffset = offset;
    MarkGeometryDirty();
}

TextStyle Text::StyleNow() const {
    TextStyle s = _style;
    s.color = glm::vec4(1.0f);  // colours multiply in at draw time, so a colour change needs no layout
    if (!s.font) {
        s.font = Font::Default(false);
        s.boldFont = Font::Default(true);
    }
    return s;
}

const TextLayoutResult& Text::layout() {
    // The rectangle is part of the cache key, so a move or resize is noticed without any setter
    // being called. The returned reference is to the member, whose contents the next layout
    // replaces.
    const Rect r = rectTransform().rect();
    if (_layoutValid && r == _layoutRect) return _layout;
    _layout = LayoutText(_text, StyleNow(), r);
    _layoutRect = r;
    _layoutValid = true;
    ++_layoutCount;
    return _layout;
}

float Text::preferredWidth() const {
    if (!_preferredValid) {
        auto s = StyleNow();
        s.wrap = false;
        s.bestFit = false;
        // With wrapping off only newlines break lines, so this measures the widest line at the
        // size set.
        _preferredWidth = LayoutText(_text, s, Rect{0, 0, 0, 0}).width;
        _preferredValid = true;
    }
    // Rounded up so that a rectangle given this width is not a fraction too narrow: 41.2 becomes
    // 42.
    return std::ceil(_preferredWidth);
}

float Text::preferredHeight() const {
    // Unwrapped text is equally tall at every width, so it is keyed by 0 and a resize does not
    // measure it again.
    const float width = _style.wrap ? rectTransform().rect().width : 0.0f;
    if (_preferredHeightFor != width) {
        auto s = StyleNow();
        s.bestFit = false;
        _preferredHeight = LayoutText(_text, s, Rect{0, 0, width, 0}).height;
        _preferredHeightFor = width;
    }
    return std::ceil(_preferredHeight);
}

void Text::Populate(QuadSink& sink, glm::vec4 tint) {
    const auto& laid = layout();
    if (laid.glyphs.empty()) return;
    const glm::vec4 base = color() * tint;
    if (base.a <= 0.0f) return;
    const float pixelScale = std::max(UISystem::CurrentPixelScale(), 0.01f);

    auto emit = [&](glm::vec2 offset, glm::vec4 colorOverride, bool useGlyphColor) {
        for (const auto& g : laid.glyphs) {
            const int px = Font::PixelSizeFor(g.size * pixelScale);
            const auto& image = g.font->Rasterize(g.codepoint, px);
            if (!image.page) continue;
            // The image is at `px` pixels; place it in canvas units at the glyph's size.
            const float k = g.size / static_cast<float>(px);
            // Pixels become canvas units through k: with g.size 16 and px 32, k is 0.5, and an
            // image edge 20 pixels from the pen lands 10 units from it.
            const glm::vec2 p0 = g.pen + offset + image.min * k;
            const glm::vec2 p1 = g.pen + offset + image.max * k;
            glm::vec4 c = glm::vec4(glm::vec3(colorOverride), colorOverride.a * base.a);
            // A glyph coloured by a tag keeps its own rgb and takes only the alpha of the tint, so
            // it fades with the label but is not recoloured.
            if (useGlyphColor) c = g.colored ? glm::vec4(glm::vec3(g.color), g.color.a * base.a) : base;
            EmitQuad(sink, *image.page, p0, p1, {image.uv.x, image.uv.y}, {image.uv.z, image.uv.w}, c);
        }
    };
    if (_shadowOffset != glm::vec2(0.0f)) emit(_shadowOffset, _shadowColor, false);
    if (_outlineWidth > 0.0f) {
        const float w = _outlineWidth;
        // Eight copies around the glyph form the outline. The 0.7 is about 1/sqrt(2), which puts
        // the diagonal copies at nearly the same distance w as the straight ones.
        const glm::vec2 offsets[8] = {{-w, 0},
                                      {w, 0},
                                      {0, -w},
                                      {0, w},
                                      {-w * 0.7f, -w * 0.7f},
                                      {w * 0.7f, -w * 0.7f},
                                      {-w * 0.7f, w * 0.7f},
                                      {w * 0.7f, w * 0.7f}};
        for (const auto& o : offsets) emit(o, _outlineColor, false);
    }
    emit(glm::vec2(0.0f), glm::vec4(1.0f), true);
}

}  // namespace Engine
