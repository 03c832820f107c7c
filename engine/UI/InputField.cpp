/*
 * Routes keyboard input to the one text field that holds the shared focus handle. SDL events and
 * Inject calls add to a shared key queue only while a field has focus; that field's Update drains
 * the queue in order, editing through SetText or ending the edit. Focus and Unfocus pass the
 * handle on, drop leftover keys and switch SDL text input, while Refresh carries the state over to
 * the text, placeholder and caret objects.
 */
#include "engine/UI/InputField.h"

#include "engine/Core/Scene.h"
#include "engine/Core/SceneObject.h"
#include "engine/Core/Time.h"
#include "engine/UI/Graphic.h"

#include <SDL.h>

#include <cmath>
#include <variant>
#include <vector>

namespace Engine {
namespace {

struct Backspace {};
struct Submit {};
using KeyEvent = std::variant<std::string, Backspace, Submit>;

std::vector<KeyEvent>& Keys() {
    static std::vector<KeyEvent> keys;
    return keys;
}
Handle<InputField>& FocusedField() {
    static Handle<InputField> focused;
    return focused;
}

// SDL ignores what an event watch returns, so the 1 filters nothing and other readers still get
// the event.
int WatchEvents(void*, SDL_Event* e) {
    if (e->type == SDL_TEXTINPUT)
        InputField::InjectText(e->text.text);
    else if (e->type == SDL_KEYDOWN && e->key.keysym.sym == SDLK_BACKSPACE)
        InputField::InjectBackspace();
    else if (e->type == SDL_KEYDOWN &&
             (e->key.keysym.sym == SDLK_RETURN || e->key.keysym.sym == SDLK_KP_ENTER))
        InputField::InjectSubmit();
    return 1;
}

// Does nothing without SDL video, where keys can still come from Inject calls. The watch is added
// once, since a second one would queue each key twice.
void StartKeyboard() {
    static bool watching = false;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (!watching) {
        SDL_AddEventWatch(WatchEvents, nullptr);
        watching = true;
    }
    SDL_StartTextInput();
}

void StopKeyboard() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_StopTextInput();
}

// UTF-8 continuation bytes have the form 10xxxxxx, so the scan steps back over them to a lead
// byte. For the bytes 61 C3 A9 it skips A9 and returns 1; an empty string gives 0.
std::size_t LastCodepointStart(const std::string& s) {
    std::size_t i = s.size();
    while (i > 0) {
        --i;
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return i;
    }
    return 0;
}

std::size_t CodepointCount(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

}  // namespace

void InputField::InjectText(std::string utf8) {
    if (FocusedField()) Keys().emplace_back(std::move(utf8));
}
void InputField::InjectBackspace() {
    if (FocusedField()) Keys().emplace_back(Backspace{});
}
void InputField::InjectSubmit() {
    if (FocusedField()) Keys().emplace_back(Submit{});
}

// Equal text raises no event, which also ends the recursion when a handler sets the same text
// again. The field is stored and refreshed before the event, so handlers see the new state.
// characterLimit and contentType are not applied here, only in Append.
void InputField::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    Refresh();
    onValueChanged.Raise(_text);
}

void InputField::Focus() {
    if (_focused) return;
    // The previous holder ends its edit and releases the shared handle, keys and SDL text input
    // before this field claims them.
    if (auto* other = FocusedField().Get(); other && other != this) other->Unfocus();
    _focused = true;
    FocusedField() = this;
    Keys().clear();
    EventSystem::SetSelected(&sceneObject());
    StartKeyboard();
    _blink = 0.0f;
    Refresh();
}

void InputField::Unfocus() {
    if (!_focused) return;
    // Cleared before the selection changes: should that call lead back here through OnDeselect,
    // the guard above returns and onEndEdit is raised once.
    _focused = false;
    if (FocusedField().Get() == this) {
        FocusedField().Reset();
        Keys().clear();
        StopKeyboard();
    }
    if (EventSystem::selected() == &sceneObject()) EventSystem::SetSelected(nullptr);
    Refresh();
    onEndEdit.Raise(_text);
}

void InputField::OnPointerClick(PointerEventData&) {
    Focus();
}
void InputField::OnDeselect() {
    Unfocus();
}
void InputField::OnDisable() {
    Unfocus();
}

// Filters byte by byte. For IntegerNumber a minus passes only while the text is empty, so typing
// "-1a-2" into an empty field gives "-12". Bytes of multi-byte characters are above 0x20 as
// unsigned values and pass the control-character test.
void InputField::Append(const std::string& utf8) {
    std::string next = _text;
    for (unsigned char c : utf8) {
        if (contentType == ContentType::IntegerNumber) {
            const bool digit = c >= '0' && c <= '9';
            const bool sign = c == '-' && next.empty();
            if (!digit && !sign) continue;
        }
        if (c < 0x20) continue;
        next.push_back(static_cast<char>(c));
    }
    // The limit counts code points and whole ones are cut from the end: with limit 3, "ab" plus
    // "éd" becomes "abé".
    if (characterLimit > 0) {
        while (CodepointCount(next) > static_cast<std::size_t>(characterLimit))
            next.erase(LastCodepointStart(next));
    }
    SetText(std::move(next));
}

void InputField::Update() {
    if (!_focused) return;
    // The batch is taken out first, so keys injected by a handler during the loop wait for the
    // next Update.
    auto keys = std::move(Keys());
    Keys().clear();
    for (auto& k : keys) {
        // Enter or a handler may end the edit; the keys behind it in the batch are dropped.
        if (!_focused) break;
        if (auto* s = std::get_if<std::string>(&k)) {
            Append(*s);
        } else if (std::holds_alternative<Backspace>(k)) {
            if (!_text.empty()) SetText(_text.substr(0, LastCodepointStart(_text)));
        } else {
            Unfocus();
        }
    }
    _blink += Time::unscaledDeltaTime();
    if (auto* caret = _caret.Get()) caret->SetActive(std::fmod(_blink, 1.0f) < 0.55f);
}

void InputField::Refresh() {
    if (auto* t = textComponent.Get()) t->SetText(_text);
    if (auto* p = placeholder.Get()) p->SetEnabled(_text.empty() && !_focused);
    auto* t = textComponent.Get();
    if (!t) return;
    // The caret is made on the first refresh that has a text component, as a child of that text
    // and in its colour at that moment. It takes no raycasts, so it cannot catch clicks meant for
    // the field.
    if (!_caret) {
        auto& r = CreateUIObject("Caret", t->sceneObject());
        auto* img = r.sceneObject().AddComponent<Image>();
        img->raycastTarget = false;
        img->SetColor(t->color());
        r.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
        _caret = &r.sceneObject();
    }
    auto* caret = _caret->GetComponent<RectTransform>();
    const float h = t->fontSize() * 1.1f;
    caret->SetSizeDelta({2.5f, h});
    // Measured after the new text was set above: a text 40 wide puts the caret at x 43 from the
    // left edge.
    caret->SetAnchoredPosition({t->preferredWidth() + 3.0f, 0.0f});
    _caret->SetActive(_focused);
}

}  // namespace Engine
