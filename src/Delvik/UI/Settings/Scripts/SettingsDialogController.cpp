/*
 * Connects the dialog's controls to SettingsService and draws them back from it, keeping no copy
 * of a setting itself. A toggle or a language step writes to the service; the service's update
 * event then leads to Redraw, which reads the values back. Start makes the subscriptions, OnEnable
 * draws at each activation, and OnDestroy drops the subscriptions.
 */
#include "Delvik/UI/Settings/Scripts/SettingsDialogController.h"

#include "Delvik/Systems/Services/SettingsService.h"
#include "Delvik/Systems/Services/StorageService.h"
#include "engine/Core/SceneObject.h"

namespace Delvik::UI::Settings::Scripts {

using Systems::Services::SettingsService;
using Systems::Services::StorageService;

void SettingsDialogController::Start() {
    if (soundSwitch)
        _bindings.emplace_back(soundSwitch->OnToggle, [](bool on) { SettingsService::SetSoundsEnabled(on); });
    if (musicSwitch)
        _bindings.emplace_back(musicSwitch->OnToggle, [](bool on) { SettingsService::SetMusicEnabled(on); });
    if (vibrationSwitch) {
        _bindings.emplace_back(vibrationSwitch->OnToggle,
                               [](bool on) { SettingsService::SetVibrationEnabled(on); });
    }

    // The handlers below hold a handle and test it, so a click or update that arrives after the
    // controller is gone does nothing. The switch handlers above capture nothing and need no such
    // test.
    const Engine::Handle<SettingsDialogController> self(this);
    if (close)
        _bindings.emplace_back(close->onClick, [self] {
            if (self) self->Close();
        });
    if (languagePrev)
        _bindings.emplace_back(languagePrev->onClick, [self] {
            if (self) self->PreviousLanguage();
        });
    if (languageNext)
        _bindings.emplace_back(languageNext->onClick, [self] {
            if (self) self->NextLanguage();
        });

    _settingsUpdate = Engine::ScopedSubscription(SettingsService::OnSettingsUpdate,
                                                 [self](Systems::Constants::SettingsKeys) {
                                                     if (self) self->Redraw();
                                                 });
}

void SettingsDialogController::OnEnable() {
    Redraw();
}

void SettingsDialogController::OnDestroy() {
    _settingsUpdate.Reset();
    _bindings.clear();
}

void SettingsDialogController::Show() {
    sceneObject().SetActive(true);
}

void SettingsDialogController::Close() {
    StorageService::Save();
    sceneObject().SetActive(false);
}

void SettingsDialogController::Redraw() {
    // Updates that come while the dialog is hidden are skipped; OnEnable draws the current values
    // at the next opening.
    if (!sceneObject().activeInHierarchy()) return;
    if (soundSwitch) soundSwitch->SetState(SettingsService::IsSoundsEnabled(), true);
    if (musicSwitch) musicSwitch->SetState(SettingsService::IsMusicEnabled(), true);
    if (vibrationSwitch) vibrationSwitch->SetState(SettingsService::IsVibrationEnabled(), true);
    // A language without an entry keeps the flag that is shown.
    const int index = CurrentIndex();
    if (index >= 0 && languageImage)
        languageImage->SetSprite(languagesIcons[static_cast<std::size_t>(index)].icon);
}

int SettingsDialogController::CurrentIndex() const {
    const auto current = SettingsService::Language();
    for (std::size_t i = 0; i < languagesIcons.size(); ++i) {
        if (languagesIcons[i].language == current) return static_cast<int>(i);
    }
    return -1;
}

// Wraps from the first entry to the last: with three entries, index 0 gives -1 and then 2. A
// language without an entry gives -2 and lands on the last one too.
void SettingsDialogController::PreviousLanguage() {
    if (languagesIcons.empty()) return;
    int index = CurrentIndex() - 1;
    if (index < 0) index = static_cast<int>(languagesIcons.size()) - 1;
    SettingsService::SetLanguage(languagesIcons[static_cast<std::size_t>(index)].language);
}

// Wraps from the last entry to the first; a language without an entry also goes to the first, as
// -1 + 1 is 0. The list must name each language once: CurrentIndex finds the first match, so two
// equal neighbours would hold the step in place.
void SettingsDialogController::NextLanguage() {
    if (languagesIcons.empty()) return;
    int index = CurrentIndex() + 1;
    if (index >= static_cast<int>(languagesIcons.size())) index = 0;
    SettingsService::SetLanguage(languagesIcons[static_cast<std::size_t>(index)].language);
}

}  // namespace Delvik::UI::Settings::Scripts
