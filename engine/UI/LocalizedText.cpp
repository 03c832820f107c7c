/*
 * A term set while the component is disabled is only stored; OnEnable subscribes to language
 * changes and shows it, and OnDisable drops the subscription, so the callback holding `this` is
 * tied to the enabled time.
 */
#include "engine/UI/LocalizedText.h"

#include "engine/Core/SceneObject.h"
#include "engine/Localization/Localization.h"
#include "engine/UI/Text.h"

namespace Engine {

void LocalizedText::SetTerm(std::string term) {
    _term = std::move(term);
    if (isActiveAndEnabled()) Refresh();
}

void LocalizedText::OnEnable() {
    _languageChanged = ScopedSubscription(Localization::OnLanguageChanged(), [this] { Refresh(); });
    Refresh();
}

void LocalizedText::OnDisable() {
    _languageChanged.Reset();
}

void LocalizedText::Refresh() {
    if (_term.empty()) return;
    if (auto* text = sceneObject().GetComponent<Text>()) text->SetText(Localization::Get(_term));
}

}  // namespace Engine
