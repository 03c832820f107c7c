/*
 * Wires the panel's buttons to member functions in Start and looks up the level once there. The
 * handlers that need level services go through ReadyLevel, which logs and returns null while the
 * level is absent or still starting, so they just skip their work. The balance handlers parse the
 * typed text before that, and ClearStorage asks the storage service instead. Apart from the
 * buttons, Update counts frames and OnGUI draws the latest full count.
 */
#include "Delvik/UI/DebugTools/Scripts/DebugPanelController.h"

#include "Delvik/Systems/Managers/LevelManager.h"
#include "Delvik/Systems/Services/InstrumentsService.h"
#include "Delvik/Systems/Services/MapService.h"
#include "Delvik/Systems/Services/PlayerService.h"
#include "Delvik/Systems/Services/StorageService.h"
#include "engine/Core/Log.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Time.h"

#include <charconv>

namespace Delvik::UI::DebugTools::Scripts {

using Systems::Managers::LevelManager;

void DebugPanelController::Start() {
    const Engine::Handle<DebugPanelController> self(this);
    // A button left unset in the scene is skipped. The subscriptions are kept in _bindings, and
    // the call goes through self, so a late click finds an empty handle instead of a dead panel.
    const auto bind = [this, self](const Engine::Handle<Engine::Button>& button,
                                   void (DebugPanelController::*action)()) {
        if (!button) return;
        _bindings.emplace_back(button->onClick, [self, action] {
            if (self) (self.Get()->*action)();
        });
    };
    bind(toolsBtn, &DebugPanelController::ToggleTools);
    bind(resetMapState, &DebugPanelController::ResetMap);
    bind(resetInstruments, &DebugPanelController::ResetInstruments);
    bind(clearStorage, &DebugPanelController::ClearStorage);
    bind(setGold, &DebugPanelController::SetGold);
    bind(setDiamonds, &DebugPanelController::SetDiamonds);

    _labelStyle.alignment = Engine::TextAnchor::UpperLeft;
    _labelStyle.fontSize = 30.0f;
    _labelStyle.textColor = {1.0f, 1.0f, 1.0f, 1.0f};
    _labelRect = {10.0f, 10.0f, 100.0f, 50.0f};

    _levelManager = scene().FindObjectOfType<LevelManager>();
    // Start goes on without a level: the frame rate, the tools toggle and the storage button do
    // not need one.
    if (!_levelManager) Engine::Log::Error("{}", LevelManager::NotFoundMessageUi);
}

void DebugPanelController::OnDestroy() {
    _bindings.clear();
}

void DebugPanelController::Update() {
    ++_frameCount;
    _timeElapsed += Engine::Time::unscaledDeltaTime();
    if (_timeElapsed >= 1.0f) {
        _frameRate = _frameCount;
        _frameCount = 0;
        // Subtracting instead of zeroing carries the overshoot on: a count closed at 1.02 seconds
        // starts the next one at 0.02, so the seconds do not drift.
        _timeElapsed -= 1.0f;
    }
}

void DebugPanelController::OnGUI() {
    Engine::ImmediateGui::Label(_labelRect, fmt::format("FPS: {0}", _frameRate), _labelStyle);
}

void DebugPanelController::ToggleTools() {
    if (container) container->SetActive(!container->activeSelf());
}

LevelManager* DebugPanelController::ReadyLevel(std::string_view action) const {
    if (!_levelManager) {
        Engine::Log::Error("{}: {}", action, LevelManager::NotFoundMessageUi);
        return nullptr;
    }
    // Before the start-up has loaded them the services hold no state to reset or set.
    if (!_levelManager->IsInitialized()) {
        Engine::Log::Warning("{}: the level is not ready yet", action);
        return nullptr;
    }
    return _levelManager.Get();
}

void DebugPanelController::ResetMap() {
    if (auto* level = ReadyLevel("Reset map")) level->MapService()->ResetState();
}

void DebugPanelController::ResetInstruments() {
    if (auto* level = ReadyLevel("Reset instruments")) level->InstrumentsService()->ResetState();
}

void DebugPanelController::ClearStorage() {
    // The storage service is static and has its own readiness flag, so this works without a
    // LevelManager.
    if (!Systems::Services::StorageService::IsInitialized()) {
        Engine::Log::Warning("Clear storage: the storage is not ready yet");
        return;
    }
    Systems::Services::StorageService::Clear();
}

// Trims, drops one plus and lets from_chars read an optional minus and the digits. " +25 " gives
// 25 and "-3" gives -3, while "", "12a" and "3000000000" give nothing.
std::optional<std::int32_t> DebugPanelController::ParseBalance(std::string_view text) {
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    // from_chars takes a minus but no plus.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this test "+-5" would pass as -5 once its plus is removed.
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
    }
    std::int32_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so only ptr == end shows that the
    // whole text was a number; ec reports a value beyond 32 bits.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

void DebugPanelController::SetGold() {
    // A missing input field reads as empty text and so ends in the warning below.
    const std::string text = goldInput ? goldInput->text() : std::string();
    const auto value = ParseBalance(text);
    if (!value) {
        Engine::Log::Warning("Set gold: '{}' is not a whole number within the 32-bit range", text);
        return;
    }
    // The number is checked first, so a typing mistake is reported even while the level is not
    // ready. A negative balance parses and is passed on as it is.
    if (auto* level = ReadyLevel("Set gold")) level->PlayerService()->SetGold(*value);
}

void DebugPanelController::SetDiamonds() {
    const std::string text = diamondInput ? diamondInput->text() : std::string();
    const auto value = ParseBalance(text);
    if (!value) {
        Engine::Log::Warning("Set diamonds: '{}' is not a whole number within the 32-bit range", text);
        return;
    }
    if (auto* level = ReadyLevel("Set diamonds")) level->PlayerService()->SetDiamonds(*value);
}

}  // namespace Delvik::UI::DebugTools::Scripts
