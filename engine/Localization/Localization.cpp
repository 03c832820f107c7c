/*
 * Looks up texts by term and language in tables read from the JSON files of one folder. Lookups go
 * through Loaded(), which fills the shared state on first use, while the language calls touch only
 * that state and read no files. Get falls back and warns where TryGet just answers false.
 */
#include "engine/Localization/Localization.h"

#include "engine/Core/Json.h"
#include "engine/Core/Log.h"
#include "engine/Core/Resources.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace Engine {
namespace {

struct Tables {
    // term -> language -> text
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> terms;
    std::filesystem::path loadedRoot;
    bool loaded = false;
    std::string current = "English";
    // Pairs already warned about, so that a text asked for every frame is logged once. Loading
    // clears them, and a gap that remains is then reported again.
    std::set<std::pair<std::string, std::string>> reported;
};

Tables& State() {
    static Tables t;
    return t;
}

void LoadFrom(Tables& t, const std::filesystem::path& root) {
    t.terms.clear();
    t.reported.clear();
    t.loadedRoot = root;
    // Set before the folder is checked: when there are no tables, later lookups work on an empty
    // map instead of searching the disk and warning each time.
    t.loaded = true;
    const auto folder = root / "Resources" / "Localization";
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        Log::Warning("Localization: no tables at {}", folder.string());
        return;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    }
    // Directory order is unspecified, and the first definition of a term wins. Sorting makes the
    // winner repeatable: if a.json and b.json define the same term, the one in a.json stays.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const auto text = Resources::ReadFile(file);
        if (!text) {
            Log::Error("Localization: cannot read {}", file.string());
            continue;
        }
        Json json;
        try {
            json = Json::parse(*text);
        } catch (const Json::exception& e) {
            Log::Error("Localization: {} does not parse: {}", file.filename().string(), e.what());
            continue;
        }
        if (!json.is_object()) {
            Log::Error("Localization: {} is not an object of terms", file.filename().string());
            continue;
        }
        for (const auto& [term, texts] : json.items()) {
            if (!texts.is_object()) {
                Log::Warning("Localization: term '{}' in {} is not an object of texts", term,
                             file.filename().string());
                continue;
            }
            // A duplicate is dropped whole: its texts do not fill in languages that the first
            // definition lacks.
            if (t.terms.contains(term)) {
                Log::Warning("Localization: term '{}' is defined again in {}; the first stays", term,
                             file.filename().string());
                continue;
            }
            // Created even if no string follows, so HasTerm can be true for a term without any
            // text. Values that are not strings are skipped silently.
            auto& entry = t.terms[term];
            for (const auto& [language, value] : texts.items()) {
                if (value.is_string()) entry[language] = value.get<std::string>();
            }
        }
    }
}

// Reads the tables on first use and again whenever the resource root differs from the one they
// came from. The chosen language survives, since LoadFrom does not touch it.
Tables& Loaded() {
    auto& t = State();
    const auto& root = Resources::Root();
    if (!t.loaded || t.loadedRoot != root) LoadFrom(t, root);
    return t;
}

}  // namespace

const std::vector<std::string>& Localization::Languages() {
    static const std::vector<std::string> names{"English",    "Russian", "Turkish", "Spanish",
                                                "Portuguese", "Italian", "German",  "French"};
    return names;
}

const std::string& Localization::CurrentLanguage() {
    return State().current;
}

// The name must match an entry of Languages() exactly, including case. Choosing the current
// language again succeeds without raising the event.
bool Localization::SetLanguage(std::string_view language) {
    const auto& names = Languages();
    if (std::find(names.begin(), names.end(), language) == names.end()) {
        Log::Warning("Localization: unknown language '{}'; staying with {}", language, State().current);
        return false;
    }
    auto& t = State();
    if (t.current == language) return true;
    // Stored before the event is raised, so that a handler calling Get receives texts in the new
    // language.
    t.current = std::string(language);
    OnLanguageChanged().Raise();
    return true;
}

// Neither falls back to English nor logs; `out` keeps its old value when the answer is false.
bool Localization::TryGet(std::string_view term, std::string& out) {
    auto& t = Loaded();
    const auto it = t.terms.find(term);
    if (it == t.terms.end()) return false;
    const auto text = it->second.find(t.current);
    if (text == it->second.end()) return false;
    out = text->second;
    return true;
}

bool Localization::HasTerm(std::string_view term) {
    auto& t = Loaded();
    return t.terms.find(term) != t.terms.end();
}

// Tries the current language, then English, then answers the term itself, so a caller always has
// something to show. With German chosen and only an English text "Play", it warns once and returns
// "Play".
std::string Localization::Get(std::string_view term) {
    auto& t = Loaded();
    const auto it = t.terms.find(term);
    if (it == t.terms.end()) {
        if (t.reported.emplace(std::string(term), std::string()).second)
            Log::Warning("Localization: no term '{}'", term);
        return std::string(term);
    }
    if (const auto text = it->second.find(t.current); text != it->second.end()) return text->second;
    if (t.reported.emplace(std::string(term), t.current).second)
        Log::Warning("Localization: term '{}' has no {} text", term, t.current);
    if (const auto english = it->second.find("English"); english != it->second.end()) return english->second;
    return std::string(term);
}

Event<>& Localization::OnLanguageChanged() {
    static Event<> changed;
    return changed;
}

// Drops whatever SetTerm added and does not raise OnLanguageChanged, so texts already on display
// are not refreshed by this call.
void Localization::Reload() {
    LoadFrom(State(), Resources::Root());
}

void Localization::SetTerm(std::string_view term, std::string_view language, std::string_view text) {
    // Loaded() rather than State(): otherwise the first lookup afterwards would load the tables
    // and clear the new text. Unlike a definition read from a file, this overwrites an existing
    // text.
    auto& t = Loaded();
    t.terms[std::string(term)][std::string(language)] = std::string(text);
}

}  // namespace Engine
