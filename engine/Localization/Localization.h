#pragma once
// Term lookup by key in the current language.
//
// Tables: every "*.json" file under Resources/Localization/ is read (in file-name order) and merged, so
// each screen may keep its own file. A file is one JSON object mapping a term key to its texts by
// language name, the names being exactly those of Languages():
//     { "key_action_continue": { "English": "Continue", "Russian": "Продолжить", ... }, ... }
// Texts are UTF-8 and may hold "{0}"-style placeholders and the labels' rich-text tags. A key defined in
// two files keeps its first definition (logged). A file that does not parse is logged and skipped.
//
// Rules: the language is set by name; an unknown name is logged and changes nothing. A term missing from
// the tables answers its key; a term without a text in the current language answers its English text;
// either is logged once per term and language. OnLanguageChanged fires after every real change.
#include "engine/Core/Event.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Localization {
public:
    // "English", "Russian", "Turkish", "Spanish", "Portuguese", "Italian", "German", "French".
    static const std::vector<std::string>& Languages();

    static const std::string& CurrentLanguage();
    // Answers whether the name is a known language (and so now current).
    static bool SetLanguage(std::string_view language);

    static std::string Get(std::string_view term);
    // The text in the current language, without fallback or log.
    static bool TryGet(std::string_view term, std::string& out);
    static bool HasTerm(std::string_view term);

    static Event<>& OnLanguageChanged();

    // Reads the tables again from the current Resources root (they are read on first use, and again
    // whenever the root has changed).
    static void Reload();
    // Adds or replaces one text in memory (tests and tools).
    static void SetTerm(std::string_view term, std::string_view language, std::string_view text);
};

}  // namespace Engine
