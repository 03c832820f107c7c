#pragma once
// The game's languages; stored and handed to the localisation tables by name. The settings dialog
// shows them under its own name (Delvik/UI/Settings/Scripts/Languages.h).
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Delvik::Systems::Services {

enum class Languages : std::int32_t {
    English = 0,
    Russian = 1,
    Turkish = 2,
    Spanish = 3,
    Portuguese = 4,
    Italian = 5,
    German = 6,
    French = 7,
};

inline constexpr std::array<Languages, 8> AllLanguages = {
    Languages::English,    Languages::Russian, Languages::Turkish, Languages::Spanish,
    Languages::Portuguese, Languages::Italian, Languages::German,  Languages::French,
};

constexpr std::string_view ToString(Languages language) {
    switch (language) {
        case Languages::English:
            return "English";
        case Languages::Russian:
            return "Russian";
        case Languages::Turkish:
            return "Turkish";
        case Languages::Spanish:
            return "Spanish";
        case Languages::Portuguese:
            return "Portuguese";
        case Languages::Italian:
            return "Italian";
        case Languages::German:
            return "German";
        case Languages::French:
            return "French";
    }
    return {};
}

// The value of exactly that name (case-sensitive); nothing for any other text.
constexpr std::optional<Languages> ParseLanguage(std::string_view name) {
    for (auto language : AllLanguages) {
        if (ToString(language) == name) return language;
    }
    return std::nullopt;
}

}  // namespace Delvik::Systems::Services
