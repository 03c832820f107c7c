#pragma once
// A permanent crew of walking miners, last in the click chain (it never takes a click). Each stickman
// keeps one target block, the nearest living one on its own layer or the layer above (failing both,
// the layer below), walks to it, turns to face it and digs; the dig's "TakeDamage" event deals the
// level value. A targeted block destroyed by anything may pay extra diamonds.
#include "Delvik/Systems/Instruments/BaseInstrument.h"
#include "Delvik/Systems/Interaction/IBlockInteractionHandler.h"
#include "Delvik/UI/Effects/FloatingLabel/Scripts/FloatingLabel.h"

#include <glm/glm.hpp>

#include <optional>
#include <unordered_map>

namespace Engine {
class Animator;
}

namespace Delvik::Systems::Instruments {

class Stickman : public BaseInstrument, public Interaction::IBlockInteractionHandler {
public:
    static constexpr const char* PerkWalkSpeed = "stickman_speed";
    static constexpr const char* PerkAttackSpeed = "stickman_attack_speed";
    static constexpr const char* PerkStickmanCount = "stickman_count";
    static constexpr const char* PerkDiamondChance = "stickman_diamond_chance";
    static constexpr const char* PerkDiamondExtra = "stickman_diamond_extra";
    static constexpr const char* EventTakeDamage = "TakeDamage";
    static constexpr int Priority = 99;
    // Digging starts this close to the target's centre and this well turned toward it.
    static constexpr float DigDistance = 2.0f;
    static constexpr float DigAngle = 10.0f;
    static constexpr float TurnRate = 5.0f;
    static const int Digging;
    static const int IsWalking;

    struct Target {
        int Depth = 0;
        int X = 0;
        int Y = 0;
        glm::vec3 Position{0.0f};
    };

    std::string_view InstrumentId() const override { return "stickman"; }

    bool OnBlockClicked(const Data::Models::BlockTypeTable::Entry&, const Data::Models::BlockState&, int, int,
                        int) override {
        return false;
    }
    bool OnBlockDestroyed(const Data::Models::BlockTypeTable::Entry& blockType, int depth, int x,
                          int y) override;

    std::optional<Target> TargetOf(const Engine::SceneObject& stickman) const;
    // The nearest living block on the layer of this position or the one above (a tie goes to its own),
    // failing both the layer below; none when that block cannot be attacked.
    std::optional<Target> FindNextTargetFor(const glm::vec3& stickmanPosition) const;
    float WalkSpeed() const { return _speed; }
    float AttackSpeed() const { return _attackSpeed; }

    // The angle in degrees between two directions; 0 when either is (nearly) zero.
    static float Angle(const glm::vec3& from, const glm::vec3& to);

protected:
    void OnNewInstrumentInstance(Engine::SceneObject& go) override;
    void OnInstrumentUpdated() override;
    void OnInstrumentInitialized() override;
    void OnInstrumentDestroyed() override;
    void OnCollideBlock(int, int, int, Engine::SceneObject&) override {}
    void Update() override;

private:
    void SpawnRandomPosition();
    std::optional<Target> FindTargetOnDepth(int depth, const glm::vec3& playerPosition) const;
    void TakeDamage(Engine::SceneObject& go);
    void Step(Engine::SceneObject& stickman, float deltaTime);
    // Nothing holds a stickman up over a column dug to the bottom: it is put back on the map, or put
    // away while no living block is left.
    void Replace(Engine::SceneObject& stickman);
    // Places the crew members put away for want of work once there is work again.
    void ReturnCrew();
    // Whether the stickman stands at its target and faces it.
    bool CanDig(const Engine::SceneObject& stickman, const Target& target) const;

    std::unordered_map<std::uint64_t, Target> _targets;
    // The target each dig was started on: a blow lands only there.
    std::unordered_map<std::uint64_t, Target> _digs;
    std::unordered_map<std::uint64_t, Engine::Handle<Engine::Animator>> _animators;
    float _speed = 0.0f;
    float _attackSpeed = 0.0f;
    Engine::Handle<UI::Effects::FloatingLabel::Scripts::FloatingLabel> _floatingLabel;
};

}  // namespace Delvik::Systems::Instruments
