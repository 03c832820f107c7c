/*
 * Builds and caches the quads of UI graphics and reports changes to the layout and to UISystem. A
 * setter that changes something drops the cache through MarkGeometryDirty; the next Quads call
 * runs Populate into a QuadList and keeps the result. Image::Populate picks a plain, sliced,
 * fitted or filled shape from the rectangle and sprite. Mask supplies the rectangle test that
 * pointer hits use and asks for a redraw when it changes.
 */
#include "engine/UI/Graphic.h"

#include "engine/Core/SceneObject.h"
#include "engine/UI/Layout.h"
#include "engine/UI/UISystem.h"

#include <algorithm>

namespace Engine {

// uv0 belongs to p0 and uv1 to p1, so shortening a quad without cutting its texture needs both
// ends kept in step by the caller.
void EmitQuad(QuadSink& sink, const AtlasPage& page, glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1,
              glm::vec4 color) {
    const UIVertex v[4] = {
        {{p0.x, p0.y}, {uv0.x, uv0.y}, color},
        {{p0.x, p1.y}, {uv0.x, uv1.y}, color},
        {{p1.x, p1.y}, {uv1.x, uv1.y}, color},
        {{p1.x, p0.y}, {uv1.x, uv0.y}, color},
    };
    sink.Quad(page, v);
}

// Adds a RectTransform when there is none, so this const getter can change the object.
// MarkLayoutDirty and Mask::Contains look for one without adding it.
RectTransform& Graphic::rectTransform() const {
    auto* r = sceneObject().GetComponent<RectTransform>();
    if (!r) r = sceneObject().AddComponent<RectTransform>();
    return *r;
}

bool Graphic::HitsLocalPoint(glm::vec2) const {
    return true;
}

namespace {

// Copies the corners, because the array EmitQuad passes is a local one. The page is kept as a
// plain pointer.
class QuadList final : public QuadSink {
public:
    explicit QuadList(std::vector<UIQuad>& quads) : _quads(quads) {}
    void Quad(const AtlasPage& page, const UIVertex (&c)[4]) override {
        auto& q = _quads.emplace_back();
        q.page = &page;
        for (int i = 0; i < 4; ++i) q.corners[i] = c[i];
    }

private:
    std::vector<UIQuad>& _quads;
};

}  // namespace

// The colour is baked into the cached vertices, so a change needs a rebuild; setting the same
// colour costs no redraw.
void Graphic::SetColor(glm::vec4 c) {
    if (c == _color) return;
    _color = c;
    MarkGeometryDirty();
}
void Graphic::SetAlpha(float a) {
    if (a == _color.a) return;
    _color.a = a;
    MarkGeometryDirty();
}

const std::vector<UIQuad>& Graphic::Quads() {
    return Quads(rectTransform().rect());
}

// `r` serves as the cache key, while Image::Populate reads the rectangle from the transform
// itself, so the caller must pass this object's current rectangle. The next rebuild overwrites the
// returned vector.
const std::vector<UIQuad>& Graphic::Quads(const Rect& r) {
    const float pixelScale = UISystem::CurrentPixelScale();
    if (_quadsValid && r == _quadsRect && pixelScale == _quadsPixelScale) return _quads;
    _quads.clear();
    QuadList sink(_quads);
    Populate(sink, glm::vec4(1.0f));
    _quadsRect = r;
    _quadsPixelScale = pixelScale;
    _quadsValid = true;
    UISystem::CountGraphicBuild();
    return _quads;
}

void Graphic::MarkGeometryDirty() {
    _quadsValid = false;
    UISystem::MarkDirty(sceneObject());
}

// Cached quads survive being disabled: Quads compares rectangle and pixel scale before using them
// again, and setters called meanwhile have cleared the flag.
void Graphic::OnEnable() {
    UISystem::EnsureHooked();
    MarkLayoutDirty();
    UISystem::MarkDirty(sceneObject());
}
void Graphic::OnDisable() {
    MarkLayoutDirty();
    UISystem::MarkDirty(sceneObject());
}
void Graphic::MarkLayoutDirty() {
    if (auto* r = sceneObject().GetComponent<RectTransform>()) LayoutRebuilder::MarkLayoutForRebuild(*r);
}

// Compares pointers, so editing the fields of the sprite already set is not noticed here. Unlike
// the other Image setters below, this one also marks the layout.
void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
    if (_sprite == sprite) return;
    _sprite = std::move(sprite);
    MarkLayoutDirty();
    MarkGeometryDirty();
}

namespace {
// Reports whether the value changed, so that setters mark the graphic dirty just when needed.
template <typename T>
bool Assign(T& field, T value) {
    if (field == value) return false;
    field = value;
    return true;
}
}  // namespace

void Image::SetType(Type type) {
    if (Assign(_type, type)) MarkGeometryDirty();
}
void Image::SetPreserveAspect(bool preserve) {
    if (Assign(_preserveAspect, preserve)) MarkGeometryDirty();
}
void Image::SetFillCenter(bool fill) {
    if (Assign(_fillCenter, fill)) MarkGeometryDirty();
}
void Image::SetFillMethod(FillMethod method) {
    if (Assign(_fillMethod, method)) MarkGeometryDirty();
}
// Stored as given; Populate clamps it to 0..1, so fillAmount() can return a value outside that
// range.
void Image::SetFillAmount(float amount) {
    if (Assign(_fillAmount, amount)) MarkGeometryDirty();
}
void Image::SetPixelsPerUnitMultiplier(float multiplier) {
    if (Assign(_pixelsPerUnitMultiplier, multiplier)) MarkGeometryDirty();
}

void Image::SetNativeSize() {
    if (!_sprite) return;
    auto& r = rectTransform();
    // Bringing the anchors together first lets the size delta alone set the rectangle's size.
    r.SetAnchorMax(r.anchorMin());
    r.SetSizeDelta(_sprite->size());
}

void Image::Populate(QuadSink& sink, glm::vec4 tint) {
    const Rect r = rectTransform().rect();
    // Also keeps the height from being zero in the aspect division further down.
    if (r.width <= 0.0f || r.height <= 0.0f) return;
    const glm::vec4 color = this->color() * tint;
    if (color.a <= 0.0f) return;
    if (!_sprite) {
        // Both uv corners are the same white point, so the quad shows the plain colour.
        const auto page = AtlasPage::First();
        EmitQuad(sink, *page, r.min(), r.max(), page->whiteUv(), page->whiteUv(), color);
        return;
    }
    const Sprite& s = *_sprite;
    const glm::vec2 uv0(s.uv.x, s.uv.y);
    const glm::vec2 uv1(s.uv.z, s.uv.w);

    // A sliced image whose sprite has no border falls through to the single quad below.
    if (_type == Type::Sliced && s.HasBorder()) {
        // The lower limit keeps a zero or negative multiplier from reaching the division. A 20
        // pixel border at 100 pixels per unit is 0.2 units wide, or 0.1 with a multiplier of 2.
        const float ppu = s.pixelsPerUnit * std::max(_pixelsPerUnitMultiplier, 1e-3f);
        glm::vec4 b = s.border / ppu;  // canvas units: left, bottom, right, top
        // Borders that do not fit shrink together, keeping their proportions.
        const float sx = (b.x + b.z) > r.width ? r.width / (b.x + b.z) : 1.0f;
        const float sy = (b.y + b.w) > r.height ? r.height / (b.y + b.w) : 1.0f;
        // Each axis shrinks on its own: left and right borders of 30 in a width of 40 scale by 2/3
        // to 20 each, leaving no middle column.
        b.x *= sx;
        b.z *= sx;
        b.y *= sy;
        b.w *= sy;
        const float xs[4] = {r.x, r.x + b.x, r.x + r.width - b.z, r.x + r.width};
        const float ys[4] = {r.y, r.y + b.y, r.y + r.height - b.w, r.y + r.height};
        // Texture cuts use the sprite's original border, not the shrunk one, so a squeezed border
        // still shows its whole image. For 64 pixels across u 0 to 0.5, a 16 pixel left border
        // ends at u = 0.125.
        const glm::vec2 texel = (uv1 - uv0) / s.pixelSize;
        const float us[4] = {uv0.x, uv0.x + s.border.x * texel.x, uv1.x - s.border.z * texel.x, uv1.x};
        const float vs[4] = {uv0.y, uv0.y + s.border.y * texel.y, uv1.y - s.border.w * texel.y, uv1.y};
        const auto& page = *s.page;
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                if (i == 1 && j == 1 && !_fillCenter) continue;
                // Drops cells without area, such as those of a zero border or a middle squeezed
                // away.
                if (xs[i + 1] - xs[i] <= 0.0f || ys[j + 1] - ys[j] <= 0.0f) continue;
                EmitQuad(sink, page, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]},
                         {us[i + 1], vs[j + 1]}, color);
            }
        }
        return;
    }

    glm::vec2 p0 = r.min();
    glm::vec2 p1 = r.max();
    if (_preserveAspect && s.pixelSize.x > 0.0f && s.pixelSize.y > 0.0f) {
        const float aspect = s.pixelSize.x / s.pixelSize.y;
        glm::vec2 size = r.size();
        if (size.x / size.y > aspect)
            size.x = size.y * aspect;
        else
            size.y = size.x / aspect;
        // The pivot shares out the spare room: a square sprite in a 200 by 100 rectangle becomes
        // 100 wide and, with pivot x 0.5, starts 50 from the left.
        const glm::vec2 pivot = rectTransform().pivot();
        p0 = r.min() + (r.size() - size) * pivot;
        p1 = p0 + size;
    }
    glm::vec2 q0 = uv0, q1 = uv1;
    if (_type == Type::Filled) {
        // Position and uv are cut by the same share, so the sprite is cropped, not squeezed. At
        // 0.25 a quad from x 0 to 200 ends at 50 and shows the left quarter; vertical fill grows
        // from the bottom. The share applies after aspect fitting.
        const float f = std::clamp(_fillAmount, 0.0f, 1.0f);
        if (f <= 0.0f) return;
        if (_fillMethod == FillMethod::Horizontal) {
            p1.x = p0.x + (p1.x - p0.x) * f;
            q1.x = q0.x + (q1.x - q0.x) * f;
        } else {
            p1.y = p0.y + (p1.y - p0.y) * f;
            q1.y = q0.y + (q1.y - q0.y) * f;
        }
    }
    EmitQuad(sink, *s.page, p0, p1, q0, q1, color);
}

Graphic* Mask::graphic() const {
    return sceneObject().GetComponent<Graphic>();
}

// Without a RectTransform no point is inside, so the raycast skips everything under this mask.
bool Mask::Contains(glm::vec2 screen) const {
    auto* r = sceneObject().GetComponent<RectTransform>();
    return r && r->ContainsScreenPoint(screen);
}

// Whether the shape shows does not alter its quads, so a redraw is enough and the cache is kept.
void Mask::SetShowMaskGraphic(bool show) {
    if (Assign(_showMaskGraphic, show)) UISystem::MarkDirty(sceneObject());
}
// Clipping moves nothing, so the layout is not marked.
void Mask::OnEnable() {
    UISystem::MarkDirty(sceneObject());
}
void Mask::OnDisable() {
    UISystem::MarkDirty(sceneObject());
}

}  // namespace Engine
