/*
 * Fills a grid with block names, turns it into draw batches and colliders, then draws them and
 * reports clicks. Build makes three passes: it picks a type for each cell and digs the pit, sets
 * chests, and groups the filled cells into _batches. Update draws those batches and follows a
 * click from collider to cell to block name. Build has to run before BlockAt or SampleCell, which
 * index _cells by the stored options. One generator state passes through all random choices, so
 * equal options give an equal field.
 */
#include "app/scenes/CubeField.h"

#include "Delvik/Scene/BlockMeshes.h"

#include "engine/Core/Log.h"
#include "engine/Core/Scene.h"
#include "engine/Core/SceneObject.h"
#include "engine/Physics/BoxCollider.h"
#include "engine/Physics/Physics.h"
#include "engine/Platform/Input.h"
#include "engine/Render/Graphics.h"
#include "engine/Render/Texture.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace Scenes {
namespace {

// Advances the caller's state with wrapping unsigned arithmetic and drops the low 8 bits, which
// repeat soonest in a generator of this kind.
unsigned Next(unsigned& s) {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
}
// Both ends can occur: 0 gives 0.0 and 65535 gives 1.0.
float Unit(unsigned& s) {
    return static_cast<float>(Next(s) & 0xFFFF) / 65535.0f;
}

}  // namespace

std::string CubeField::Pick(int depth, int x, int y, unsigned& rng) const {
    const float r = Unit(rng);
    const int d = depth;
    // Bands of ground from top to bottom, ores thicker the deeper they lie.
    if (d == 0) return "grass";
    if (d <= 2) return r < 0.12f ? "clay" : "dirt";
    // The limits are running totals: 25% gravel, 20% sand, 15% clay and the remaining 40% dirt.
    if (d <= 5) return r < 0.25f ? "gravel" : r < 0.45f ? "sand" : r < 0.6f ? "clay" : "dirt";
    // Depends on position, not chance: at depth 6, x 2, y 0 the sum is 14 + 30 = 44, a multiple of
    // 11, so that cell is coal whatever r is.
    const bool vein = ((x * 7 + y * 13 + d * 5) % 11) == 0;
    if (d <= 10) {
        if (r < 0.10f || vein) return "coal_ore";
        if (r < 0.16f) return "copper_ore";
        if (r < 0.20f) return "iron_ore";
        return "stone";
    }
    if (d <= 15) {
        if (r < 0.07f) return "iron_ore";
        if (r < 0.12f) return "silver_ore";
        if (r < 0.15f) return "gold_ore";
        return r < 0.6f ? "granite" : "stone";
    }
    if (d <= 20) {
        if (r < 0.05f) return "gold_ore";
        if (r < 0.09f) return "ruby_ore";
        if (r < 0.13f) return "emerald_ore";
        return r < 0.55f ? "slate" : "basalt";
    }
    if (r < 0.07f) return "diamond_ore";
    if (r < 0.25f) return "magma";
    return "basalt";
}

void CubeField::Build(const Options& options) {
    _options = options;
    // Batches, collider map and collider object go together, so a second Build keeps no entry for
    // a collider of the first.
    _batches.clear();
    _colliderCells.clear();
    if (auto* holder = sceneObject().FindChild("Colliders")) Engine::Destroy(*holder);
    const int W = std::max(1, options.width), H = std::max(1, options.height), D = std::max(1, options.depth);
    _cells.assign(static_cast<std::size_t>(W) * H * D, std::string());
    unsigned rng = options.seed * 2654435761u + 1u;
    const float cx = (W - 1) * 0.5f, cy = (H - 1) * 0.5f;
    // Depth is outermost, then x, then y; BlockAt repeats this formula, so change both together.
    // In a 20 by 20 field, depth 1, x 2, y 3 is (1 * 20 + 2) * 20 + 3 = 443.
    auto index = [&](int d, int x, int y) { return (static_cast<std::size_t>(d) * W + x) * H + y; };
    for (int d = 0; d < D; ++d) {
        for (int x = 0; x < W; ++x) {
            for (int y = 0; y < H; ++y) {
                // Picked even for a cell the pit then empties: each cell uses one random number,
                // so digging does not change the blocks around it.
                std::string type = Pick(d, x, y, rng);
                if (options.carve) {
                    // A stepped pit: each layer down it narrows by a cell.
                    const float dist = std::max(std::abs(x - cx), std::abs(y - cy));
                    // The larger of the two distances makes the pit square. At 20 by 20 the radius
                    // is 6.4 on top, which clears 12 by 12 cells, and 1.0 at depth 6, which clears
                    // 2 by 2; at depth 7 it is 0.1 and nothing goes.
                    const float radius = std::min(W, H) * 0.32f - d * 0.9f;
                    if (d < 9 && dist < radius) type.clear();
                }
                _cells[index(d, x, y)] = std::move(type);
            }
        }
    }
    if (options.carve) {
        // A few chests on the pit's steps.
        for (int k = 0; k < 4; ++k) {
            const int x = static_cast<int>(Next(rng) % W), y = static_cast<int>(Next(rng) % H);
            for (int d = 0; d + 1 < D; ++d) {
                // Walks down to the first filled cell below the top layer. A chest needs an empty
                // cell above it at depth 1 or more, so draws outside the pit place none and there
                // may be fewer than four.
                if (_cells[index(d + 1, x, y)].empty()) continue;
                if (d > 0 && _cells[index(d, x, y)].empty()) {
                    _cells[index(d, x, y)] = "chest";
                }
                break;
            }
        }
    }

    Engine::SceneObject* holder = nullptr;
    if (options.colliders) holder = &scene().CreateObject("Colliders", &sceneObject());
    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) {
            // Depth is the inner loop so that each column is walked from the top; the first filled
            // cell clears this flag for those beneath it.
            bool seenFromAbove = true;
            for (int d = 0; d < D; ++d) {
                const auto& type = _cells[index(d, x, y)];
                if (type.empty()) continue;
                // Worn blocks on the surface show the damage stages; chests their own mesh.
                std::shared_ptr<Engine::Mesh> mesh = Delvik::Scene::BlockMeshes::Cube();
                // Computed from the cell instead of the generator, so wear stays put when the seed
                // changes. Cell (0, 0) at depth 0 gives 0 and is chipped.
                const unsigned wear =
                    (static_cast<unsigned>(x) * 73u + static_cast<unsigned>(y) * 151u + d * 7u) % 100u;
                if (type == "chest")
                    mesh = Delvik::Scene::BlockMeshes::Chest();
                else if (seenFromAbove && wear < 7)
                    mesh = Delvik::Scene::BlockMeshes::Chipped();
                else if (seenFromAbove && wear < 12)
                    mesh = Delvik::Scene::BlockMeshes::Cracked();
                // Meshes are compared by pointer, so cubes share a batch only when they hold the
                // same mesh object.
                auto it = std::find_if(_batches.begin(), _batches.end(),
                                       [&](const Batch& b) { return b.texture == type && b.mesh == mesh; });
                if (it == _batches.end()) {
                    // One material per texture, shared by its meshes.
                    auto same = std::find_if(_batches.begin(), _batches.end(),
                                             [&](const Batch& b) { return b.texture == type; });
                    std::shared_ptr<Engine::Material> material;
                    if (same != _batches.end()) {
                        material = same->material;
                    } else {
                        material = std::make_shared<Engine::Material>();
                        material->name = type;
                        material->enableInstancing = true;
                        material->mainTexture = Engine::Texture::Load("Blocks/Textures/" + type);
                    }
                    _batches.push_back(Batch{type, mesh, material, {}});
                    // The push may have moved the vector's storage, so the iterator is taken
                    // afresh.
                    it = _batches.end() - 1;
                }
                const Cell cell{d, x, y};
                it->matrices.push_back(glm::translate(glm::mat4(1.0f), CellCenter(cell)));
                if (holder && seenFromAbove) {
                    auto* c = holder->AddComponent<Engine::BoxCollider>(CellCenter(cell), glm::vec3(1.0f));
                    _colliderCells[c] = cell;
                }
                seenFromAbove = false;
            }
        }
    }
}

std::size_t CubeField::cubeCount() const {
    std::size_t n = 0;
    for (const auto& b : _batches) n += b.matrices.size();
    return n;
}

std::optional<std::string> CubeField::BlockAt(const Cell& c) const {
    const int W = _options.width, H = _options.height, D = _options.depth;
    if (c.x < 0 || c.y < 0 || c.depth < 0 || c.x >= W || c.y >= H || c.depth >= D) return std::nullopt;
    const auto& t = _cells[(static_cast<std::size_t>(c.depth) * W + c.x) * H + c.y];
    if (t.empty()) return std::nullopt;
    return t;
}

std::optional<CubeField::Cell> CubeField::CellOf(const Engine::BoxCollider& collider) const {
    auto it = _colliderCells.find(&collider);
    if (it == _colliderCells.end()) return std::nullopt;
    return it->second;
}

// In a 20 by 20 field this is x 2, y 3, outside the pit. If the column is empty, the result is its
// top cell, which then holds no block.
CubeField::Cell CubeField::SampleCell() const {
    // Near the corner that faces the camera, so nothing stands in front of its top.
    const int x = std::max(0, _options.width / 8), y = std::max(0, _options.height / 6);
    for (int d = 0; d < _options.depth; ++d) {
        if (BlockAt({d, x, y})) return {d, x, y};
    }
    return {0, x, y};
}

void CubeField::FrameCamera(Engine::Camera& camera, int width, int height, int depth) {
    constexpr float pitch = glm::radians(30.0f), yaw = glm::radians(45.0f);
    const glm::vec3 center{(width - 1) * 0.5f, -(depth - 1) * 0.5f, (height - 1) * 0.5f};
    const float diagonal = std::sqrt(float(width * width + height * height));
    const float distance = diagonal + depth + 10.0f;
    const glm::vec3 offset{-std::sin(yaw) * std::cos(pitch), std::sin(pitch),
                           -std::cos(yaw) * std::cos(pitch)};
    auto& t = camera.transform();
    t.SetPosition(center + offset * distance);
    // Reads the position set just above, so the order matters.
    t.SetRotation(Engine::LookRotation(center - t.position()));
    camera.orthographic = true;
    // Fit the footprint's diagonal across and the column's height plus the top's depth down.
    const float tall = depth * std::cos(pitch) + diagonal * std::sin(pitch);
    // For 20 by 20 by 25, tall is about 35.8 and half of it wins over the diagonal's 14.1 unless
    // the window is narrower than about 0.79 of its height. The factor leaves a 6% margin.
    camera.orthographicSize = std::max(tall * 0.5f, diagonal * 0.5f / camera.aspect()) * 1.06f;
    camera.nearClipPlane = 0.1f;
    camera.farClipPlane = distance * 3.0f;
    camera.backgroundColor = {0.53f, 0.74f, 0.92f, 1.0f};
}

void CubeField::Update() {
    for (const auto& b : _batches) {
        if (_options.instanced) {
            Engine::Graphics::DrawMeshInstanced(b.mesh, 0, b.material, b.matrices);
        } else {
            for (const auto& m : b.matrices)
                Engine::Graphics::DrawMeshInstanced(b.mesh, 0, b.material, {&m, 1});
        }
    }
    if (!Engine::Input::GetMouseButtonDown(0)) return;
    Engine::Camera* camera = Engine::Camera::main();
    if (!camera) return;
    const glm::vec2 p = Engine::Input::mousePosition();
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(camera->ScreenPointToRay({p, 0.0f}), hit)) {
        Engine::Log::Info("Click at ({:.0f}, {:.0f}) hit nothing", p.x, p.y);
        return;
    }
    // A collider that is not in this field's map gives no cell, and the click goes unreported.
    if (auto cell = CellOf(*hit.collider)) {
        Engine::Log::Info("Click at ({:.0f}, {:.0f}) hit block {} at depth {}, x {}, y {}", p.x, p.y,
                          BlockAt(*cell).value_or("?"), cell->depth, cell->x, cell->y);
    }
}

}  // namespace Scenes
