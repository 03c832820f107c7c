// Economy play-test. Simulates the real packaged map, instruments and boosters with the game's rules,
// simplified where only timing matters (falls take a fixed time, stickmen walk a fixed distance between
// targets, a chest is opened as soon as it is uncovered and its booster always taken). It prints when
// each instrument unlocks, each perk level is bought and each tenth layer is reached, with the diamonds
// earned on the way. The player taps three times a second and buys the cheapest upgrade, gold and
// diamonds alike, as soon as it is affordable.
//
//   economy [--assets DIR] [--seed N] [--hours H] [--purchases]
#include "Delvik/Systems/Constants/ConfigDefaults.h"
#include "Delvik/Systems/Constants/DataIds.h"
#include "Delvik/Systems/Data/Loaders/BlocksLoader.h"
#include "Delvik/Systems/Data/Loaders/BoostersLoader.h"
#include "Delvik/Systems/Data/Loaders/InstrumentsLoader.h"
#include "Delvik/Systems/Instruments/FallingInstrument.h"
#include "Delvik/Systems/Interaction/MapInteractionService.h"
#include "Delvik/Systems/Services/MapService.h"
#include "engine/Core/Resources.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {
using namespace Delvik::Systems::Data;
using namespace Delvik::Systems::Constants;
using Models::BlockState;
using Models::Cell;

// Plays the economy in fixed time steps, from the first tap until the map is cleared or the time
// limit is reached. Each step runs the tap, the dropped instruments, the stickmen, the chests and
// then the shop, so income can be spent in the step that earned it. Damage from all instruments
// goes through ApplyDamage, and a destroyed block pays out in OnDestroyed. The first living layer
// steers nearly everything: where targets are picked, how deep attacks reach, when chests open and
// when milestones print. One seeded generator supplies the rolls, so their order is part of a
// run's result.
constexpr double TapInterval = 1.0 / 3.0;
constexpr double Step = 1.0 / 60.0;
constexpr double FallSeconds = 1.5;        // 10 units under gravity, plus the landing
constexpr double StickmanWalkUnits = 1.5;  // between neighbouring targets
constexpr double DigSeconds = 1.0;         // one dig at attack speed 1
// The game's own limits, so that the play-test follows them.
constexpr int MaxAttackDepth = Delvik::Systems::Interaction::MapInteractionService::MaxAttackDepth;
// The first drop plus its extra spawns.
constexpr int MaxDropCount = Delvik::Systems::Instruments::FallingInstrument::MaxExtraSpawns + 1;
constexpr double BoostSeconds = ConfigDefaults::BoostDuration;

// Fractions of a second are cut off. 3725 gives "1:02:05", and 75 gives " 1:15", padded to line up
// in the log.
std::string Clock(double seconds) {
    const auto s = static_cast<long>(seconds);
    return s >= 3600 ? fmt::format("{}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60)
                     : fmt::format("{:2}:{:02}", s / 60, s % 60);
}

// Progress on one instrument. `def` points into the caller's InstrumentsData, which must outlive
// this object. `level` and the values in `perks` index the matching level lists, where entry 0 is
// the starting state.
struct Owned {
    const Models::Instrument* def = nullptr;
    int level = 0;
    std::map<std::string, int> perks;
    bool available = false;

    float Value() const { return def->levels[static_cast<std::size_t>(level)].upgradedValue; }
    // Value of a perk at its current level. An id the instrument does not have gives 0, which
    // makes a chance roll fail. The perks.at lookup relies on the constructor having entered each
    // perk at level 0.
    float Perk(std::string_view id) const {
        for (const auto& p : def->perks) {
            if (p.id == id) return p.levels[static_cast<std::size_t>(perks.at(p.id))].upgradedValue;
        }
        return 0.0f;
    }
};

class Simulation {
public:
    // Keeps `types` by reference and pointers into `instruments`, so both must outlive the
    // simulation. The map is shared and is changed by the run.
    Simulation(std::shared_ptr<Models::MapState> map, const Models::BlockTypeTable& types,
               const Models::InstrumentsData& instruments, Models::BoostersData boosters, std::uint64_t seed,
               bool listPurchases)
        : _map(std::move(map)),
          _types(types),
          _boosters(std::move(boosters.boosters)),
          _random(seed),
          _listPurchases(listPurchases) {
        for (const auto& def : instruments.instruments) {
            // An instrument whose level 0 has a value above zero is owned from the start. With
            // values 0, 5, 8 it starts locked, and buying level 1 in Buy unlocks it.
            Owned owned{&def, 0, {}, !def.levels.empty() && def.levels[0].upgradedValue > 0.0f};
            for (const auto& perk : def.perks) owned.perks[perk.id] = 0;
            _owned.emplace(def.id, owned);
            // Keeps the order of the data, which the id-sorted _owned loses. Buy walks this list,
            // so the earlier instrument wins when two prices are equal.
            _order.push_back(def.id);
        }
        for (const auto& type : types) {
            // The pool that Retype draws from: types that pay diamonds and are not items.
            if (type->diamondReward > 0 && !type->isItem) _diamondTypes.push_back(type);
        }
        for (int i = 0; i < static_cast<int>(_map->blockStates.size()); ++i) {
            if (_map->blockStates[static_cast<std::size_t>(i)].blockType == BlockIds::Chest) {
                _chests.push_back(i);
            }
        }
        // Cell indices grow with the layer: the deepest chest comes first.
        std::sort(_chests.begin(), _chests.end(), std::greater<>());
        for (const auto& [_, owned] : _owned) {
            // Level 0 comes for free, so a perk with 6 entries has 5 levels to buy.
            for (const auto& perk : owned.def->perks) _perkLevels += static_cast<int>(perk.levels.size()) - 1;
        }
    }

    void Run(double limitSeconds) {
        int nextMilestone = 10;
        fmt::print("{:>7}  {}\n", "time", "event");
        for (const auto& [id, owned] : _owned) {
            if (owned.available) fmt::print("{:>7}  {} owned from the start\n", Clock(0), id);
        }
        double nextTap = 0;
        while (_time < limitSeconds) {
            _time += Step;
            if (_time >= nextTap) {
                Tap();
                // Advances from the planned time instead of from _time, so rounding up to a whole
                // step does not add up and slow the tapping.
                nextTap += TapInterval;
            }
            TickDroppers();
            TickStickmen();
            OpenChests();
            Buy();
            const int layer = FirstAliveLayer();
            if (layer < 0) {
                _cleared = true;
                fmt::print("{:>7}  map cleared ({} layers)   diamonds earned {:>3} in the last layers\n",
                           Clock(_time), _map->depth, _diamondsEarned - _diamondsAtMilestone);
                break;
            }
            // One step can pass several milestones. Going from layer 9 to 21 prints 10 and 20, the
            // second with +0 because the first print resets the diamond marker.
            while (layer >= nextMilestone) {
                fmt::print(
                    "{:>7}  layer {:3} reached   gold {:>8}  diamonds {:>4} (+{:>3} in these 10)  {}\n",
                    Clock(_time), nextMilestone, _gold, _diamonds, _diamondsEarned - _diamondsAtMilestone,
                    Levels());
                _diamondsAtMilestone = _diamondsEarned;
                nextMilestone += 10;
            }
        }
        Summary();
    }

private:
    // --- the map -----------------------------------------------------------------------------------
    const Models::BlockType* TypeOf(const BlockState& s) const {
        return s.blockType.empty() ? nullptr : _types.Find(s.blockType).get();
    }
    // Items are left out even while alive, so a layer holding nothing but items does not hold back
    // FirstAliveLayer.
    bool Living(const BlockState& s) const {
        const auto* t = TypeOf(s);
        return s.isAlive && t && !t->isItem;
    }
    // Blocks never come back to life, so the first living layer only moves down.
    int FirstAliveLayer() const {
        // Resumes at the cached layer instead of rescanning the cleared ones. Code that put a
        // living block above _firstAlive would have it missed here.
        for (int z = _firstAlive; z < _map->depth; ++z) {
            for (int x = 0; x < _map->width; ++x) {
                for (int y = 0; y < _map->height; ++y) {
                    if (Living(_map->At({z, x, y}))) return _firstAlive = z;
                }
            }
        }
        return -1;
    }
    std::vector<Cell> AliveBlocks(int layer) const {
        std::vector<Cell> cells;
        // Accepts the -1 that FirstAliveLayer returns for a cleared map, so callers can pass its
        // result on unchecked and get an empty list.
        if (layer < 0 || layer >= _map->depth) return cells;
        for (int x = 0; x < _map->width; ++x) {
            for (int y = 0; y < _map->height; ++y) {
                if (Living(_map->At({layer, x, y}))) cells.push_back({layer, x, y});
            }
        }
        return cells;
    }
    // Tells whether a cell can be damaged now: it must lie within MaxAttackDepth layers of the
    // first living one and hold a living block. With `checkAbove` it must also be uncovered;
    // blasts and stickmen pass false and reach buried blocks. The Contains test has to precede At
    // because TntDrop passes cells beyond the edges.
    bool CanAttack(const Cell& c, bool checkAbove) const {
        const int first = std::max(FirstAliveLayer(), 0);
        if (!_map->Contains(c) || c.depth < first || c.depth > first + MaxAttackDepth) return false;
        const auto& s = _map->At(c);
        if (!s.isAlive || !TypeOf(s) || TypeOf(s)->isItem) return false;
        if (!checkAbove) return true;
        // Looks no more than two layers up: for a block in layer 7, layers 5 and 6 of its column
        // must hold no living block.
        for (int i = std::max(0, c.depth - 2); i < c.depth; ++i) {
            if (Living(_map->At({i, c.x, c.y}))) return false;
        }
        return true;
    }
    // The first living block of a column, from `fromLayer` down.
    std::optional<Cell> ColumnTop(int x, int y, int fromLayer) const {
        // The clamp covers callers that pass -1, either from a cleared map or from one layer above
        // layer 0.
        for (int z = std::max(fromLayer, 0); z < _map->depth; ++z) {
            if (Living(_map->At({z, x, y}))) return Cell{z, x, y};
        }
        return std::nullopt;
    }
    // A chance of 0 never succeeds but still uses up a draw, so adding or removing a call changes
    // all later rolls for the same seed.
    bool Chance(float p) { return std::uniform_real_distribution<float>(0.0f, 1.0f)(_random) < p; }
    template <typename T>
    const T* Pick(const std::vector<T>& list) {
        // The result points into `list`, so the caller must keep the list in a variable for as
        // long as it uses the pointer. It is null for an empty list.
        if (list.empty()) return nullptr;
        return &list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(_random)];
    }

    // Returns the damage actually dealt, capped at the remaining health: 10 against a block with 3
    // health returns 3. AnvilDrop subtracts that from its budget. Callers check CanAttack first,
    // which also guarantees the block type that OnDestroyed needs.
    float ApplyDamage(float damage, const Cell& c) {
        auto& s = _map->At(c);
        if (!s.isAlive) return 0.0f;
        const float dealt = std::min(damage, s.health);
        s.health -= dealt;
        if (s.health <= 0.0f) {
            s.isAlive = false;
            OnDestroyed(c, *TypeOf(s));
        }
        return dealt;
    }
    void OnDestroyed(const Cell& c, const Models::BlockType& type) {
        ++_destroyed;
        // The boosted reward is cut to a whole number: 5 gold at a multiplier of 1.5 pays 7.
        _gold += Boosted(BoosterIds::Gold)
                     ? static_cast<std::int64_t>(type.goldReward * BoostOf(BoosterIds::Gold))
                     : type.goldReward;
        _diamondsFromBlocks += type.diamondReward > 0 ? type.diamondReward : 0;
        EarnDiamonds(type.diamondReward);
        // Rolled for any destroyed block, whichever instrument broke it.
        const auto& pickaxe = _owned.at(std::string(InstrumentIds::Pickaxe));
        if (Chance(pickaxe.Perk(PerkIds::PickaxeGoldChance))) {
            _gold += static_cast<std::int64_t>(pickaxe.Perk(PerkIds::PickaxeGoldExtra));
        }
        auto& stick = _owned.at(std::string(InstrumentIds::Stickman));
        // Frees the first stickman who was aiming at this block and rolls his diamond perk, even
        // if another instrument destroyed it. Others with the same target drop it in TickStickmen,
        // when CanAttack refuses the dead block.
        for (auto& m : _crew) {
            if (m.target && *m.target == c) {
                m.target.reset();
                // The floor of 0.1 prevents a division by zero when the perk value is 0.
                m.busy = StickmanWalkUnits / std::max(0.1f, stick.Perk(PerkIds::StickmanSpeed));
                if (Chance(stick.Perk(PerkIds::StickmanDiamondChance))) {
                    EarnDiamonds(static_cast<std::int64_t>(stick.Perk(PerkIds::StickmanDiamondExtra)));
                }
                break;
            }
        }
    }

    void EarnDiamonds(std::int64_t n) {
        // Lets OnDestroyed pass in rewards of zero or less without testing them.
        if (n <= 0) return;
        if (_diamondsEarned == 0)
            fmt::print("{:>7}  first diamond   (layer {})\n", Clock(_time), _firstAlive);
        _diamonds += n;
        _diamondsEarned += n;
    }

    // --- chests and boosters -----------------------------------------------------------------------
    // A chest is tapped once the layers above it are gone; the player always watches the advertisement.
    void OpenChests() {
        const int first = FirstAliveLayer();
        const int layerCells = _map->width * _map->height;
        // The back of the list is the shallowest chest, so the loop can stop at the first one
        // still covered. With 25 cells per layer, index 60 is in layer 2 and opens once the first
        // living layer is 2 or deeper. A cleared map opens all that remain.
        while (!_chests.empty() && (first < 0 || _chests.back() / layerCells <= first)) {
            const auto cell = static_cast<std::size_t>(_chests.back());
            _chests.pop_back();
            // The anvil may have turned it into a diamond block: then there is no chest to open.
            if (_map->blockStates[cell].blockType != BlockIds::Chest) continue;
            std::vector<const Models::Booster*> offer;
            for (const auto& b : _boosters) {
                // Only boosters for instruments the player already has are offered. If there are
                // none, the chest is used up without being counted.
                if (_owned.at(b.instrumentId).available) offer.push_back(&b);
            }
            if (const auto* const* b = Pick(offer)) {
                // Drawing a booster that is still running restarts its time; the durations do not
                // add up.
                _boostEnds[(*b)->id] = {_time + BoostSeconds, (*b)->multiplier};
                ++_chestsOpened;
            }
        }
    }
    // Expired entries stay in _boostEnds, so the end time has to be compared, not just the
    // presence of the id.
    bool Boosted(std::string_view id) const {
        const auto it = _boostEnds.find(std::string(id));
        return it != _boostEnds.end() && it->second.first > _time;
    }
    // Gives a neutral 1 when the booster is not running, so callers can multiply or divide without
    // a check.
    float BoostOf(std::string_view id) const {
        return Boosted(id) ? _boostEnds.at(std::string(id)).second : 1.0f;
    }

    // --- the instruments ---------------------------------------------------------------------------
    void Tap() {
        const auto cells = AliveBlocks(FirstAliveLayer());
        const auto* target = Pick(cells);
        if (!target) return;
        auto& p = _owned.at(std::string(InstrumentIds::Pickaxe));
        const int swings = Chance(p.Perk(PerkIds::PickaxeDoubleClickChance)) ? 2 : 1;
        for (int i = 0; i < swings; ++i) {
            // Checked before each swing, because the first one may already have destroyed the
            // block.
            if (!CanAttack(*target, true)) break;
            float damage = p.Value();
            // The critical perk is a share added on top: damage 10 with a value of 0.5 becomes 15,
            // and a click booster of 2 then makes it 30.
            if (Chance(p.Perk(PerkIds::PickaxeCritChance)))
                damage += damage * p.Perk(PerkIds::PickaxeCritDamage);
            ApplyDamage(damage * BoostOf(BoosterIds::ClickPower), *target);
        }
    }

    // Countdown of one dropped instrument. `armed` stays false until the first step in which the
    // instrument is available, so the countdown starts at the unlock and not at time zero.
    struct Dropper {
        double timer = 0;
        bool armed = false;
    };
    void TickDroppers() {
        Drop(InstrumentIds::Shovel, PerkIds::ShovelSpawnSpeed, BoosterIds::ShovelSpawnSpeed, _shovel,
             [this](Owned& o) { ShovelDrop(o); });
        Drop(InstrumentIds::Anvil, PerkIds::AnvilSpawnSpeed, BoosterIds::AnvilSpawnSpeed, _anvil,
             [this](Owned& o) { AnvilDrop(o); });
        Drop(InstrumentIds::Tnt, PerkIds::TntSpawnSpeed, BoosterIds::TntSpawnSpeed, _tnt,
             [this](Owned& o) { TntDrop(o); });
    }
    template <typename F>
    void Drop(std::string_view id, std::string_view intervalPerk, std::string_view booster, Dropper& d,
              F&& act) {
        auto& o = _owned.at(std::string(id));
        if (!o.available) return;
        if (!d.armed) {
            d.timer = o.Perk(intervalPerk);
            d.armed = true;
        }
        d.timer -= Step;
        if (d.timer > 0) return;
        act(o);
        // The booster shortens the interval but not the fall: an interval of 6 s at a multiplier
        // of 2 gives 3 + 1.5 = 4.5 s. Perks and boosters gained during a countdown take effect
        // from the next one.
        d.timer = o.Perk(intervalPerk) / BoostOf(booster) + FallSeconds;
    }
    void ShovelDrop(Owned& o) {
        // Each success allows another roll, up to MaxDropCount. At a chance of 0.5, a second
        // shovel comes half the time and a third a quarter of the time, if the limit allows.
        int count = 1;
        while (count < MaxDropCount && Chance(o.Perk(PerkIds::ShovelExtraSpawn))) ++count;
        for (int i = 0; i < count; ++i) {
            // Listed anew for each shovel, since the one before may have destroyed blocks or
            // finished the layer.
            const auto cells = AliveBlocks(FirstAliveLayer());
            if (const auto* c = Pick(cells)) ShovelHit(o, *c, 0);
        }
    }
    // Damages one block and may go on to neighbouring columns by calling itself. `hops` counts the
    // depth of that chain, and a block that cannot be attacked ends its branch.
    void ShovelHit(Owned& o, Cell c, int hops) {
        if (!CanAttack(c, true)) return;
        const float damage = o.Value() * (Chance(o.Perk(PerkIds::ShovelDoubleDamage)) ? 2.0f : 1.0f);
        ApplyDamage(damage, c);
        // Rolls one of four directions. One that leads off the map returns nothing, so at an edge
        // that hop is lost instead of rolled again.
        const auto neighbour = [&]() -> std::optional<Cell> {
            const int dx[] = {-1, 1, 0, 0}, dy[] = {0, 0, -1, 1};
            const int k = std::uniform_int_distribution<int>(0, 3)(_random);
            const int nx = c.x + dx[k], ny = c.y + dy[k];
            if (nx < 0 || ny < 0 || nx >= _map->width || ny >= _map->height) return std::nullopt;
            // Starting one layer higher lets a hop climb by a single layer at most: from layer 4
            // it can land on layer 3 or deeper.
            return ColumnTop(nx, ny, c.depth - 1);
        };
        if (Chance(o.Perk(PerkIds::ShovelNearbySpawn))) {
            if (auto n = neighbour()) ShovelHit(o, *n, hops + 1);
        }
        // The spawn above and the rebound roll separately, so one hit can branch twice. From hop
        // 20 on, no more rebounds start.
        if (hops < 20 && Chance(o.Perk(PerkIds::ShovelReboundChance))) {
            if (auto n = neighbour()) ShovelHit(o, *n, hops + 1);
        }
    }
    void AnvilDrop(Owned& o) {
        int count = 1;
        while (count < MaxDropCount && Chance(o.Perk(PerkIds::AnvilExtraSpawn))) ++count;
        for (int i = 0; i < count; ++i) {
            const auto cells = AliveBlocks(FirstAliveLayer());
            const auto* start = Pick(cells);
            if (!start) return;
            // The anvil's value is a budget spent down one column. With 10 against blocks of 4 and
            // 8 health, the first breaks and leaves 6, and the second survives with 2 health as
            // the budget runs out.
            float budget = o.Value();
            auto c = std::optional<Cell>(*start);
            // Every contact rolls the retype, also the last one on a block out of reach.
            while (c) {
                const bool hit = CanAttack(*c, true);
                if (hit) budget -= ApplyDamage(budget, *c);
                if (Chance(o.Perk(PerkIds::AnvilUpgradeNearbyBlock))) Retype(*c);
                if (!hit || budget <= 0.0f) break;
                // Budget left over means the block just hit is dead, so searching from the same
                // layer finds the next living one below it.
                c = ColumnTop(c->x, c->y, c->depth);
            }
        }
    }
    // Changes at most one cell: the first living one in the 3 x 3 square of the same layer,
    // scanned from the lowest x and y. The centre counts too if it survived the hit. Only the type
    // changes; the cell keeps its health, and its new reward is paid when it is destroyed.
    void Retype(const Cell& around) {
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                const Cell n{around.depth, around.x + dx, around.y + dy};
                if (!_map->Contains(n) || !_map->At(n).isAlive) continue;
                if (const auto* type = Pick(_diamondTypes)) {
                    // Counted only when it adds a diamond: a diamond block retyped pays no more.
                    const auto* before = TypeOf(_map->At(n));
                    if (!before || before->diamondReward <= 0) ++_retyped;
                    _map->At(n).blockType = (*type)->id;
                }
                return;
            }
        }
    }
    void TntDrop(Owned& o) {
        const int x = std::uniform_int_distribution<int>(0, _map->width - 1)(_random);
        const int y = std::uniform_int_distribution<int>(0, _map->height - 1)(_random);
        const auto touched = ColumnTop(x, y, FirstAliveLayer());
        // The column is drawn from the whole map, so the charge is wasted if nothing in it is
        // alive.
        if (!touched) return;
        // The reach in each direction: 1 covers 3 x 3 x 3 = 27 cells, 2 covers 5 x 5 x 5 = 125.
        const int h = Chance(o.Perk(PerkIds::TntWideChance)) ? 2 : 1;
        for (int ox = -h; ox <= h; ++ox) {
            for (int oy = -h; oy <= h; ++oy) {
                for (int od = -h; od <= h; ++od) {
                    const Cell c{touched->depth + od, touched->x + ox, touched->y + oy};
                    if (!CanAttack(c, false)) continue;
                    // Rolled for each block separately. The huge value simply kills, because
                    // ApplyDamage caps it at the block's health.
                    const float damage = Chance(o.Perk(PerkIds::TntDestroyChance))
                                             ? std::numeric_limits<float>::max()
                                             : o.Value();
                    ApplyDamage(damage, c);
                }
            }
        }
    }

    // One stickman. Without a `target` he picks one at his next turn; `busy` is the time left
    // until then, spent walking or digging.
    struct Miner {
        std::optional<Cell> target;
        double busy = 0;
    };
    void TickStickmen() {
        auto& o = _owned.at(std::string(InstrumentIds::Stickman));
        if (!o.available) return;
        // A fractional perk value is rounded up, so 1.2 gives two stickmen. The crew grows to this
        // size and never shrinks.
        const auto want = static_cast<std::size_t>(std::ceil(o.Perk(PerkIds::StickmanCount)));
        while (_crew.size() < want) _crew.push_back({});
        for (auto& m : _crew) {
            m.busy -= Step;
            if (m.busy > 0) continue;
            if (!m.target) {
                const auto cells = AliveBlocks(FirstAliveLayer());
                if (const auto* c = Pick(cells)) m.target = *c;
                m.busy = StickmanWalkUnits / std::max(0.1f, o.Perk(PerkIds::StickmanSpeed));
                continue;
            }
            // A copy is needed: if the dig destroys the block, OnDestroyed resets m.target while
            // ApplyDamage is still using the cell.
            const auto target = *m.target;
            // Set before the damage so that OnDestroyed can replace it with the walking time. Set
            // afterwards, it would overwrite that.
            m.busy = DigSeconds / std::max(0.1f, o.Perk(PerkIds::StickmanAttackSpeed));
            if (CanAttack(target, false)) {
                ApplyDamage(o.Value(), target);
            } else {
                m.target.reset();
            }
        }
    }

    // --- the shop ----------------------------------------------------------------------------------
    void Buy() {
        for (;;) {
            Owned* best = nullptr;
            int bestCost = 0;
            for (const auto& id : _order) {
                auto& o = _owned.at(id);
                if (o.level + 1 >= static_cast<int>(o.def->levels.size())) continue;
                // The price of a level is stored with the level it leads to. Locked instruments
                // compete here as well, which is how they get unlocked.
                const int cost = o.def->levels[static_cast<std::size_t>(o.level + 1)].upgradeCost;
                if (!best || cost < bestCost) best = &o, bestCost = cost;
            }
            // If the cheapest upgrade is too dear, so are the others, and the loop can stop.
            if (!best || _gold < bestCost) break;
            _gold -= bestCost;
            ++best->level;
            Purchased(fmt::format("{} level {} ({} gold)", best->def->id, best->level, bestCost), true);
            if (!best->available) {
                best->available = true;
                fmt::print("{:>7}  {} unlocked   (layer {})\n", Clock(_time), best->def->id,
                           FirstAliveLayer());
            }
        }
        // Runs after the gold loop, so the perks of an instrument unlocked in this step are
        // already for sale.
        for (;;) {
            Owned* owner = nullptr;
            const Models::Perk* best = nullptr;
            int bestCost = 0;
            for (const auto& id : _order) {
                auto& o = _owned.at(id);
                if (!o.available) continue;
                for (const auto& perk : o.def->perks) {
                    const int level = o.perks.at(perk.id);
                    if (level + 1 >= static_cast<int>(perk.levels.size())) continue;
                    const int cost = perk.levels[static_cast<std::size_t>(level + 1)].upgradeCost;
                    if (!best || cost < bestCost) best = &perk, owner = &o, bestCost = cost;
                }
            }
            if (!best || _diamonds < bestCost) break;
            _diamonds -= bestCost;
            ++owner->perks.at(best->id);
            // Read after the increase, so the log shows the value of the new level.
            const auto& level = best->levels[static_cast<std::size_t>(owner->perks.at(best->id))];
            Purchased(fmt::format("{} level {} ({} diamonds, value {})", best->id, owner->perks.at(best->id),
                                  bestCost, level.upgradedValue),
                      false);
        }
    }
    // The perk wait counts from the first perk bought: the wait for the first is reported on its own.
    void Purchased(const std::string& what, bool gold) {
        auto& last = gold ? _lastGoldPurchase : _lastPerkPurchase;
        auto& gap = gold ? _longestGoldGap : _longestPerkGap;
        auto& count = gold ? _goldPurchases : _perkPurchases;
        // Gold waits count from time zero. Purchases at 10, 25 and 70 s give waits of 10, 15 and
        // 45, stored as 45 ending at 70; for perks the first 10 is left out.
        if (gold || count > 0) {
            if (_time - last > gap.first) gap = {_time - last, _time};
        } else {
            _firstPerk = _time;
        }
        last = _time;
        ++count;
        if (_listPurchases || !gold) fmt::print("{:>7}    bought {}\n", Clock(_time), what);
    }
    // Lists each instrument's level and the sum of its perk levels: level 3 with perks at 1 and 2
    // reads "3/3".
    std::string Levels() const {
        std::string out;
        for (const auto& id : _order) {
            const auto& o = _owned.at(id);
            int perks = 0;
            for (const auto& [_, l] : o.perks) perks += l;
            out += fmt::format("{}{} {}/{}", out.empty() ? "" : ", ", id, o.level, perks);
        }
        return out + "  (level/perk levels)";
    }
    void Summary() {
        // Perk levels still for sale when the run ends leave a wait that counts too.
        if (_perkPurchases > 0 && _perkPurchases < _perkLevels &&
            _time - _lastPerkPurchase > _longestPerkGap.first) {
            _longestPerkGap = {_time - _lastPerkPurchase, _time};
        }
        // The percentage is cut to a whole number, 7 of 40 giving 17, and the check avoids
        // dividing by zero when no perk levels are for sale.
        fmt::print(
            "\n{} blocks destroyed in {}; {} instrument levels and {} of {} perk levels bought ({}%)\n",
            _destroyed, Clock(_time), _goldPurchases, _perkPurchases, _perkLevels,
            _perkLevels > 0 ? 100 * _perkPurchases / _perkLevels : 0);
        // The stickmen's share is the total minus the diamonds from blocks. This holds because
        // EarnDiamonds has just those two sources; a third would need its own counter.
        fmt::print(
            "diamonds earned {} ({} from blocks, {} of those retyped by the anvil; {} from the stickmen's "
            "perk), "
            "{} chests opened{}; first perk bought at {}\n",
            _diamondsEarned, _diamondsFromBlocks, _retyped, _diamondsEarned - _diamondsFromBlocks,
            _chestsOpened, _cleared ? "" : " (map not cleared)",
            _perkPurchases > 0 ? Clock(_firstPerk) : std::string("never"));
        fmt::print(
            "longest wait between gold upgrades: {} (ending at {}); between perk upgrades: {} (ending at "
            "{})\n",
            Clock(_longestGoldGap.first), Clock(_longestGoldGap.second), Clock(_longestPerkGap.first),
            Clock(_longestPerkGap.second));
        fmt::print("final: gold {}, diamonds {}, {}\n", _gold, _diamonds, Levels());
    }

    std::shared_ptr<Models::MapState> _map;
    const Models::BlockTypeTable& _types;
    std::vector<Models::Booster> _boosters;
    std::mt19937_64 _random;
    bool _listPurchases;
    // Filled in the constructor and not added to later, so references and pointers to its entries
    // stay valid during the run.
    std::map<std::string, Owned> _owned;
    std::vector<std::string> _order;
    std::vector<Models::BlockTypeTable::Entry> _diamondTypes;
    std::vector<Miner> _crew;
    Dropper _shovel, _anvil, _tnt;
    double _time = 0;
    // A cache that the const FirstAliveLayer moves forward, hence mutable.
    mutable int _firstAlive = 0;
    std::int64_t _gold = 0;
    std::int64_t _diamonds = 0;
    long _destroyed = 0;
    int _goldPurchases = 0, _perkPurchases = 0;
    double _lastGoldPurchase = 0, _lastPerkPurchase = 0;
    // Length of the longest wait, then the time at which it ended.
    std::pair<double, double> _longestGoldGap{0, 0}, _longestPerkGap{0, 0};
    std::vector<int> _chests;  // cell indices, deepest first, so the next to open is at the back
    std::map<std::string, std::pair<double, float>> _boostEnds;  // booster id: end time, multiplier
    std::int64_t _diamondsEarned = 0, _diamondsAtMilestone = 0, _diamondsFromBlocks = 0;
    int _retyped = 0;
    int _perkLevels = 0, _chestsOpened = 0;
    double _firstPerk = 0;
    bool _cleared = false;
};

}  // namespace

int main(int argc, char** argv) {
    std::string assets = DELVIK_SOURCE_TREE_ASSETS;
    std::uint64_t seed = 1;
    double hours = 6;
    bool purchases = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last without its value fails this test and ends at the usage message.
        if (arg == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else if (arg == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--hours" && i + 1 < argc) {
            // Text that is not a number becomes 0, which ends the run before its first step.
            hours = std::strtod(argv[++i], nullptr);
        } else if (arg == "--purchases") {
            purchases = true;
        } else {
            fmt::print(stderr, "usage: economy [--assets DIR] [--seed N] [--hours H] [--purchases]\n");
            return 2;
        }
    }
    Engine::Resources::SetRoot(assets);
    try {
        const auto& types = Loaders::BlocksLoader::LoadBlocks();
        auto durability = Loaders::BlocksLoader::LoadBlocksDurability();
        std::sort(durability.begin(), durability.end(), [](auto& a, auto& b) { return a.depth > b.depth; });
        auto map = Delvik::Systems::Services::MapService::CreateInitialState(durability);
        // Has to stay alive until Run returns, because each Owned points into it.
        const auto instruments = Loaders::InstrumentsLoader::LoadInstruments();
        Simulation(map, types, instruments, Loaders::BoostersLoader::LoadBoosters(), seed, purchases)
            .Run(hours * 3600.0);
    } catch (const std::exception& e) {
        fmt::print(stderr, "economy: {}\n", e.what());
        return 1;
    }
    return 0;
}
