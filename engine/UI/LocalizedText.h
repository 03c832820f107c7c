#pragma once
// Shows a localisation term in the Text on its object, and shows it again whenever the language changes.
#include "engine/Core/Component.h"
#include "engine/Core/Event.h"

#include <string>

namespace Engine {

class LocalizedText : public Component {
public:
    const std::string& term() const { return _term; }
    void SetTerm(std::string term);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Refresh();
    std::string _term;
    ScopedSubscription _languageChanged;
};

}  // namespace Engine
