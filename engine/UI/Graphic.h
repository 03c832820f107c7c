#pragma once
// Graphics: UI components that draw quads in their object's rectangle.
//
// Graphic (base): a colour (with alpha), whether the pointer can hit it (raycastTarget), and its quads,
// emitted in the object's own space. The quads are kept and built again only after a setter changed
// what they show or the rectangle or pixel scale differs; every setter also tells the canvas to
// redraw. A disabled graphic draws nothing and cannot be hit.
//
// Image: a sprite (or none: a plain tinted quad) drawn Simple (stretched, or fitted when preserveAspect),
// Sliced (9-slice: the borders keep their size, the middle stretches; fillCenter false leaves a frame),
// or Filled (a horizontal or vertical share `fillAmount` of the sprite).
//
// Mask: clips everything below its object to the bounds of the Image on the same object (the quads
// below are cut to it, their texture coordinates with them, so a mask costs no extra draw), and the
// pointer cannot hit what lies outside it. showMaskGraphic false hides the shape itself.
#include "engine/Core/Component.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Sprite.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace Engine {

struct UIVertex {
    glm::vec2 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

// A quad as a graphic emits it: corners bottom-left, top-left, top-right, bottom-right.
struct UIQuad {
    const AtlasPage* page = nullptr;
    UIVertex corners[4];
};

// Receives quads: corners bottom-left, top-left, top-right, bottom-right.
class QuadSink {
public:
    virtual ~QuadSink() = default;
    virtual void Quad(const AtlasPage& page, const UIVertex (&corners)[4]) = 0;
};

// An axis-aligned quad from p0 (bottom-left) to p1 (top-right), textured from uv0 to uv1.
void EmitQuad(QuadSink& sink, const AtlasPage& page, glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1,
              glm::vec4 color);

class Graphic : public Component {
public:
    glm::vec4 color() const { return _color; }
    void SetColor(glm::vec4 c);
    float alpha() const { return _color.a; }
    void SetAlpha(float a);
    bool raycastTarget = true;

    RectTransform& rectTransform() const;

    // Emits the quads in this object's space, each vertex colour multiplied by `tint` (the colour with
    // the canvas groups' alpha).
    virtual void Populate(QuadSink& sink, glm::vec4 tint) = 0;
    // The quads Populate gives untinted, kept until they would differ; `rect` is this object's rectangle
    // when the caller knows it already.
    const std::vector<UIQuad>& Quads();
    const std::vector<UIQuad>& Quads(const Rect& rect);
    // Whether a point of this object's space, inside the rectangle, counts as a hit.
    virtual bool HitsLocalPoint(glm::vec2 local) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void MarkLayoutDirty();
    // What the quads show changed: they are built again and the canvas redraws.
    void MarkGeometryDirty();

private:
    glm::vec4 _color{1.0f};
    std::vector<UIQuad> _quads;
    Rect _quadsRect{};
    float _quadsPixelScale = 0.0f;
    bool _quadsValid = false;
};

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical };

    const std::shared_ptr<Sprite>& sprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    Type type() const { return _type; }
    void SetType(Type type);
    bool preserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool preserve);
    bool fillCenter() const { return _fillCenter; }
    void SetFillCenter(bool fill);
    FillMethod fillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method);
    float fillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);
    // Scales the sprite's pixels-per-unit for the 9-slice borders (2 halves the borders).
    float pixelsPerUnitMultiplier() const { return _pixelsPerUnitMultiplier; }
    void SetPixelsPerUnitMultiplier(float multiplier);

    // Sizes the rectangle to the sprite's size.
    void SetNativeSize();

    void Populate(QuadSink& sink, glm::vec4 tint) override;

private:
    std::shared_ptr<Sprite> _sprite;
    Type _type = Type::Simple;
    bool _preserveAspect = false;
    bool _fillCenter = true;
    FillMethod _fillMethod = FillMethod::Horizontal;
    float _fillAmount = 1.0f;
    float _pixelsPerUnitMultiplier = 1.0f;
};

class Mask : public Component {
public:
    bool showMaskGraphic() const { return _showMaskGraphic; }
    void SetShowMaskGraphic(bool show);
    // The graphic that gives the shape (the Image on this object).
    Graphic* graphic() const;
    // Whether a screen point lies inside the mask's rectangle.
    bool Contains(glm::vec2 screen) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool _showMaskGraphic = true;
};

}  // namespace Engine
