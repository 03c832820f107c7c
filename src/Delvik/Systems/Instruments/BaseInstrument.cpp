/*
 * Runs the life of pooled instances. Start launches a routine that waits for the level, binds the
 * definition and subscribes to state updates; each setup then reads the state again and retextures
 * the pool. Spawning reuses a hidden instance or makes one, and a polling routine reports block
 * contacts to the subclass until the instance is hidden. Colliders, bodies and routines sit in
 * maps under the instance's key. Subclass hooks may hide instances or end the component, so lists
 * are copied before such walks and handles are tested again after calls.
 */
#include "Delvik/Systems/Instruments/BaseInstrument.h"

#include "Delvik/Systems/Data/Loaders/InstrumentsLoader.h"
#include "Delvik/Systems/Services/InstrumentsService.h"
#include "engine/Core/Log.h"
#include "engine/Core/Scene.h"
#include "engine/Core/SceneObject.h"
#include "engine/Core/Template.h"
#include "engine/Physics/BoxCollider.h"
#include "engine/Physics/Physics.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Material.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/Render/Texture.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace Delvik::Systems::Instruments {

using Data::Loaders::InstrumentsLoader;

std::uint64_t BaseInstrument::Key(const Engine::SceneObject& instance) {
    const auto id = instance.HandleId();
    // The index fills the high 32 bits and the generation the low ones: index 2, generation 3
    // gives 0x200000003. Two ids with the same index but different generations therefore get
    // different keys.
    return (static_cast<std::uint64_t>(id.index) << 32) | id.generation;
}

std::optional<glm::vec3> BaseInstrument::BlockScreenPoint(int depth, int x, int y) {
    auto* camera = Engine::Camera::main();
    if (!camera) return std::nullopt;
    // Layers go down in the world and the map's y becomes the world's z: the cell with x 3, y 5
    // and depth 2 is at (3, -2, 5).
    return camera->WorldToScreenPoint(
        {static_cast<float>(x), static_cast<float>(-depth), static_cast<float>(y)});
}

void BaseInstrument::Start() {
    StartRoutine(&BaseInstrument::Initialize);
}

// Static, with a handle in place of this, because the component may be destroyed while the routine
// is suspended; after the wait the handle must be tested before members are used.
Engine::Task<> BaseInstrument::Initialize(Engine::Handle<BaseInstrument> self) {
    auto& level = Interaction::ILevelManager::Find(self->scene());
    self->_levelManager = &level;
    auto* renderer = self->scene().FindObjectOfType<Rendering::IMapRenderer>();
    if (!renderer) throw std::runtime_error("no MapRenderer found on scene");
    self->_mapRenderer = renderer;

    const bool ready = co_await Interaction::ILevelManager::WaitInitialized(self->_levelManager);
    if (!ready) co_return;
    if (!self) co_return;

    const auto& service = self->_levelManager->InstrumentsService();
    const std::string id(self->InstrumentId());
    self->_instrument = service->FindInstrument(id);
    if (!self->_instrument) throw std::runtime_error("instrument " + id + " not found");

    // Subscribed before the hook and the first setup, so that an update raised in between is not
    // missed.
    self->_stateSubscription = Engine::ScopedSubscription(service->OnStateUpdate, [self] {
        if (self) self->SetupInstruments();
    });
    self->OnInstrumentInitialized();
    // The hook is subclass code and may have ended the component.
    if (self) self->SetupInstruments();
}

// Runs at start-up and again on each state update. The state is fetched before the instances are
// textured, since UpdateInstrument takes the level from it, and the subclass is told last, when
// the new values can be read.
void BaseInstrument::SetupInstruments() {
    if (!_levelManager || !_instrument) return;
    _instrumentState = _levelManager->InstrumentsService()->FindState(*_instrument);
    if (!_instrumentState) throw std::runtime_error("state for instrument " + _instrument->id + " not found");
    for (const auto& go : std::vector(_instrumentObjects)) {
        if (go) UpdateInstrument(*go);
    }
    OnInstrumentUpdated();
}

namespace {

// Instances at one level wear one material (the template's, with the level's texture), so that the
// renderer draws them together; a copy per instance would cost a draw each.
std::shared_ptr<Engine::Material> TexturedMaterial(const std::shared_ptr<Engine::Material>& base,
                                                   std::shared_ptr<Engine::Texture> texture) {
    // Weak references: the cache keeps no material or texture alive by itself, and entries whose
    // base or made material is gone are dropped on the next call.
    struct Entry {
        std::weak_ptr<Engine::Material> base;
        std::weak_ptr<Engine::Texture> texture;
        std::weak_ptr<Engine::Material> made;
    };
    static std::vector<Entry> made;
    std::erase_if(made, [](const Entry& e) { return e.base.expired() || e.made.expired(); });
    for (const auto& e : made) {
        if (e.base.lock() == base && e.texture.lock() == texture) return e.made.lock();
        // Asked again for a material made here: its own texture changes.
        if (e.made.lock() == base && base) {
            // Goes back to the template's material instead of cloning a clone. If M1 was made from
            // B with texture T1 and T2 is now wanted, the lookup restarts with B and T2, which
            // finds a shared material or makes one.
            if (auto source = e.base.lock()) return TexturedMaterial(source, std::move(texture));
        }
    }
    auto material = base ? base->Clone() : std::make_shared<Engine::Material>();
    material->mainTexture = texture;
    made.push_back({base, texture, material});
    return material;
}

}  // namespace

// Leaves the current material in place when the level is outside the list, names no texture, or
// names one that cannot be had.
void BaseInstrument::UpdateInstrument(Engine::SceneObject& go) {
    if (!_instrument || !_instrumentState) return;
    const auto level = _instrumentState->level;
    if (level < 0 || static_cast<std::size_t>(level) >= _instrument->levels.size()) return;
    const auto& name = _instrument->levels[static_cast<std::size_t>(level)].customTexture;
    if (name.empty()) return;
    auto texture = InstrumentsLoader::GetTexture(name);
    if (!texture) return;
    if (auto* renderer = go.GetComponent<Engine::MeshRenderer>())
        renderer->SetSharedMaterial(TexturedMaterial(renderer->sharedMaterial(), std::move(texture)));
}

BaseInstrument::InstanceHandle BaseInstrument::CreateInstrumentInstance() {
    const auto* prefab = _instrument ? InstrumentsLoader::GetPrefab(_instrument->prefab) : nullptr;
    auto* copy = prefab ? Engine::Instantiate(*prefab, &sceneObject()) : nullptr;
    if (!copy) {
        // Callers may ask again and again, so the error is logged once per component; each failed
        // call still answers an empty handle.
        if (!_missingTemplateLogged) {
            Engine::Log::Error("Instrument {0} has no template \"{1}\": nothing is placed", InstrumentId(),
                               _instrument ? _instrument->prefab : std::string());
            _missingTemplateLogged = true;
        }
        return {};
    }
    const auto key = Key(*copy);
    if (auto* collider = copy->GetComponent<Engine::BoxCollider>()) _colliders[key] = collider;
    if (auto* body = copy->GetComponent<Engine::Rigidbody>()) _rigidbodies[key] = body;
    InstanceHandle handle(copy);
    // In the pool, hidden and textured before the subclass hook sees it.
    _instrumentObjects.push_back(handle);
    copy->SetActive(false);
    UpdateInstrument(*copy);
    OnNewInstrumentInstance(*copy);
    return handle;
}

BaseInstrument::InstanceHandle BaseInstrument::SpawnInstrumentAt(float x, float y, float z,
                                                                 bool checkCollides) {
    InstanceHandle instance;
    // The oldest hidden instance wins, and the pool grows only when all are shown: with three
    // shown, the next call makes a fourth.
    for (const auto& go : _instrumentObjects) {
        if (go && !go->activeSelf()) {
            instance = go;
            break;
        }
    }
    if (!instance) instance = CreateInstrumentInstance();
    if (!instance) return {};

    const auto key = Key(*instance);
    // A reused body may still carry the speed of its last fall.
    if (auto it = _rigidbodies.find(key); it != _rigidbodies.end() && it->second)
        it->second->SetVelocity(glm::vec3(0.0f));
    instance->transform().SetPosition({x, y, z});
    instance->SetActive(true);
    // Must come before polling starts: the first pass runs at once and may hide the instance, and
    // HideInstrument ignores whatever is not in this list.
    _activeInstruments.push_back(instance);

    if (auto it = _colliders.find(key); it != _colliders.end() && it->second) {
        StopCheckCollides(key);
        if (checkCollides) StartCheckCollides(*instance);
    }
    // After that first pass the instance may already be hidden again, so a filled handle does not
    // mean that it is still shown.
    return instance;
}

void BaseInstrument::StartCheckCollides(Engine::SceneObject& instrumentObject) {
    const auto key = Key(instrumentObject);
    const auto it = _colliders.find(key);
    if (it == _colliders.end() || !it->second) return;
    // Recorded before the first pass, which runs at once and may already put the instance away (or
    // even place it again): only a record that is still this start's takes the routine.
    const auto serial = ++_routineSerial;
    _checkCollidesCoroutines[key] = {serial, Engine::RoutineHandle()};
    InstanceHandle instance(&instrumentObject);
    auto collider = it->second;
    auto routine = StartRoutine(&BaseInstrument::CheckCollides, instance, collider);
    // Looked up only now, as the first pass may have added or erased records. Say this start has
    // serial 7: if the pass hid the instance there is no record, and if it placed it again the
    // record holds 8 or more. Either way routine 7 belongs to nobody and is stopped.
    const auto record = _checkCollidesCoroutines.find(key);
    if (record != _checkCollidesCoroutines.end() && record->second.serial == serial) {
        record->second.routine = routine;
    } else {
        routine.Stop();
    }
}

// Can be reached from inside the routine it stops, through OnCollideBlock and HideInstrument;
// during the first pass the stored handle is still empty.
void BaseInstrument::StopCheckCollides(std::uint64_t key) {
    if (auto it = _checkCollidesCoroutines.find(key); it != _checkCollidesCoroutines.end()) {
        it->second.routine.Stop();
        _checkCollidesCoroutines.erase(it);
    }
}

bool BaseInstrument::IsPolling(const Engine::SceneObject& instance) const {
    return _checkCollidesCoroutines.contains(Key(instance));
}

Engine::Task<> BaseInstrument::CheckCollides(Engine::Handle<BaseInstrument> self, InstanceHandle instance,
                                             Engine::Handle<Engine::BoxCollider> collider) {
    std::array<Engine::BoxCollider*, ContactBufferSize> buffer{};
    for (;;) {
        // Tested on every round, because the component, the instance or its collider may have gone
        // during the delay.
        if (!self || !instance || !collider) co_return;
        if (!instance->activeSelf()) {
            self->StopCheckCollides(Key(*instance));
            co_return;
        }
        const auto bounds = collider->bounds();
        // The box is moved, not enlarged: a collider from y 0 to 1 is probed from -0.5 to 0.5. At
        // most ContactBufferSize overlaps are looked at.
        const int count = Engine::Physics::OverlapBox(bounds.center + ProbeOffset, bounds.extents, buffer);
        for (int i = 0; i < count && self && self->_mapRenderer; ++i) {
            auto* other = buffer[static_cast<std::size_t>(i)];
            if (!other || other == collider.Get()) continue;
            const auto cell = self->_mapRenderer->GetColliderPosition(*other);
            if (!cell) continue;
            self->OnCollideBlock(cell->depth, cell->x, cell->y, *instance);
            // One block per pass. The call may also have hidden the instance or removed colliders
            // that the buffer still points to, so the rest is not touched.
            break;
        }
        co_await Engine::Delay(ContactInterval);
    }
}

// The instance stays in the pool for the next spawn. Leaving the active list is what makes a
// second call for it do nothing.
void BaseInstrument::HideInstrument(Engine::SceneObject* instrumentObject) {
    if (!instrumentObject) return;
    const auto it = std::find(_activeInstruments.begin(), _activeInstruments.end(), instrumentObject);
    if (it == _activeInstruments.end()) return;
    _activeInstruments.erase(it);
    instrumentObject->SetActive(false);
    StopCheckCollides(Key(*instrumentObject));
}

void BaseInstrument::HideAllInstruments() {
    // Walks a copy because HideInstrument erases from the list. Handles of instances already
    // destroyed give null, which it ignores, so they are swept out afterwards.
    for (const auto& go : std::vector(_activeInstruments)) HideInstrument(go.Get());
    std::erase_if(_activeInstruments, [](const InstanceHandle& go) { return !go; });
}

bool BaseInstrument::IsInstrumentAvailable() const {
    return _instrumentState && _instrumentState->isAvailable;
}

float BaseInstrument::GetCurrentInstrumentValue() const {
    if (!_instrument || !_instrumentState) return 0.0f;
    // The level is a zero-based index: level 2 reads the third entry, and one past the end counts
    // as 0.
    const auto level = _instrumentState->level;
    if (level < 0 || static_cast<std::size_t>(level) >= _instrument->levels.size()) return 0.0f;
    return _instrument->levels[static_cast<std::size_t>(level)].upgradedValue;
}

float BaseInstrument::GetCurrentPerkValue(std::string_view perkId) const {
    if (!_instrument || !_levelManager) return 0.0f;
    const auto perk = std::find_if(_instrument->perks.begin(), _instrument->perks.end(),
                                   [perkId](const Data::Models::Perk& p) { return p.id == perkId; });
    std::shared_ptr<const Data::Models::PerkState> state;
    if (perk != _instrument->perks.end())
        state = _levelManager->InstrumentsService()->FindPerkState(*_instrument, *perk);
    // A perk missing from the definition leaves the state null, so this test stops before perk,
    // then the end iterator, is dereferenced.
    if (!state || state->level < 0 || static_cast<std::size_t>(state->level) >= perk->levels.size()) {
        // The insertion succeeds only the first time a perk is missed, which keeps repeated calls
        // from filling the log.
        if (_missingPerksLogged.emplace(perkId).second) {
            Engine::Log::Warning("Instrument {0} has no value for perk {1}: it counts as 0", InstrumentId(),
                                 perkId);
        }
        return 0.0f;
    }
    return perk->levels[static_cast<std::size_t>(state->level)].upgradedValue;
}

void BaseInstrument::ClearAllInstruments() {
    HideAllInstruments();
    for (const auto& go : _instrumentObjects) {
        if (go) Engine::Destroy(*go);
    }
    _instrumentObjects.clear();
    _activeInstruments.clear();
    _colliders.clear();
    _rigidbodies.clear();
    // Reaches the routines of instances that had died earlier, which HideAllInstruments passes
    // over.
    for (auto& [key, record] : _checkCollidesCoroutines) record.routine.Stop();
    _checkCollidesCoroutines.clear();
}

// Once the level is gone the subclass hook is not called, so hooks may use LevelManager()
// untested. The subscription goes first, so no update can set up instances during teardown.
void BaseInstrument::OnDestroy() {
    if (!_levelManager) return;
    _stateSubscription.Reset();
    ClearAllInstruments();
    OnInstrumentDestroyed();
}

}  // namespace Delvik::Systems::Instruments
