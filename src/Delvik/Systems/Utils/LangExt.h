#pragma once
#include "Delvik/Systems/Services/Languages.h"

#include <optional>
#include <string_view>

namespace Delvik::Systems::Utils {

struct LangExt {
    // The device language's English name onto the game's languages; English for anything else.
    static constexpr Services::Languages FromSystemLanguage(std::optional<std::string_view> systemLanguage) {
        using Services::Languages;
        if (!systemLanguage) return Languages::English;
        return Services::ParseLanguage(*systemLanguage).value_or(Languages::English);
    }
};

}  // namespace Delvik::Systems::Utils
