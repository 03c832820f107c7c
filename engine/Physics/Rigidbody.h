#pragma once
// Moves its object under gravity and collisions, using the box colliders on the same object as its
// shape. Rotation is frozen by default. Dynamic bodies meet static colliders but not each other; a
// kinematic body follows its transform and pushes nothing. A body that enters the world inside a static
// box is lifted straight up until it stands on it. Game code may move the transform directly (a hop, a
// walk): the body takes the new pose at the next step and keeps its velocity.
#include "engine/Core/Component.h"

#include <glm/glm.hpp>

#include <memory>

namespace Engine {

class BoxCollider;
class PhysicsWorld;

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    bool useGravity() const { return _useGravity; }
    void SetUseGravity(bool on);
    bool isKinematic() const { return _isKinematic; }
    void SetKinematic(bool on);
    float mass() const { return _mass; }
    void SetMass(float mass);
    bool freezeRotation() const { return _freezeRotation; }
    void SetFreezeRotation(bool on);

    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& v);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class BoxCollider;
    struct Native;
    void Rebuild();
    void Attach(BoxCollider& c);
    void Detach(BoxCollider& c);

    bool _useGravity = true;
    bool _isKinematic = false;
    bool _freezeRotation = true;
    float _mass = 1.0f;
    glm::vec3 _velocity{0.0f};  // kept while the body is out of the world
    std::unique_ptr<Native> _native;
};

}  // namespace Engine
