#pragma once
#include "Delvik/UI/Settings/Scripts/Languages.h"

#include <optional>
#include <string_view>

namespace Delvik::Systems::Utils {

struct LangExt {
    // The device language's English name onto the game's languages; English for anything else.
    static constexpr UI::Settings::Scripts::Languages FromSystemLanguage(
        std::optional<std::string_view> systemLanguage) {
        using UI::Settings::Scripts::Languages;
        if (!systemLanguage) return Languages::English;
        return UI::Settings::Scripts::ParseLanguage(*systemLanguage).value_or(Languages::English);
    }
};

}  // namespace Delvik::Systems::Utils
