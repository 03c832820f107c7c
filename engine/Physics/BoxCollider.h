#pragma once
// An oriented box for physics: centre and size in its object's local space (scaled and turned with the
// object). Without a Rigidbody on its object the box is static; with one it moves with that body. A
// trigger is seen by rays but not by OverlapBox, and bodies pass through it. Static boxes follow their
// object's transform once per frame (before the physics step) and at once when their own centre, size
// or trigger flag change. Creating and destroying hundreds at once is cheap.
#include "engine/Core/Component.h"
#include "engine/Core/Geometry.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>

namespace Engine {

class Rigidbody;
class PhysicsWorld;

class BoxCollider : public Component {
public:
    BoxCollider();
    BoxCollider(glm::vec3 center, glm::vec3 size, bool isTrigger = false);
    ~BoxCollider() override;

    const glm::vec3& center() const { return _center; }
    const glm::vec3& size() const { return _size; }
    bool isTrigger() const { return _isTrigger; }
    void SetCenter(const glm::vec3& center);
    void SetSize(const glm::vec3& size);
    void SetTrigger(bool trigger);

    // The world-space axis-aligned box around the collider, from its object's current transform.
    Bounds bounds() const;
    // The body that moves this box, if any.
    Rigidbody* attachedRigidbody() const { return _body; }
    // Creation order, the tie-break of OverlapBox's order.
    std::uint64_t serial() const { return _serial; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    struct Native;
    void Changed();

    glm::vec3 _center{0.0f};
    glm::vec3 _size{1.0f};
    bool _isTrigger = false;
    std::uint64_t _serial;
    Rigidbody* _body = nullptr;  // on the same object; it detaches us before it goes
    std::unique_ptr<Native> _native;
};

}  // namespace Engine
