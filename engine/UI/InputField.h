#pragma once
// A one-line text input. A click focuses it (SDL text input starts), typed text is appended, Backspace
// removes the last character, Enter or a press elsewhere ends the edit (onEndEdit). `textComponent`
// shows the text and `placeholder` shows while it is empty; a caret blinks at the end while focused.
// IntegerNumber accepts digits and a leading minus only. Tests type with Inject*.
#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Handle.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/Text.h"

#include <string>

namespace Engine {

class InputField : public Component, public IPointerClickHandler, public IDeselectHandler {
public:
    enum class ContentType { Standard, IntegerNumber };

    Handle<Text> textComponent;
    Handle<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // 0: none

    const std::string& text() const { return _text; }
    void SetText(std::string text);
    bool isFocused() const { return _focused; }
    void Focus();
    void Unfocus();

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    void OnPointerClick(PointerEventData& e) override;
    void OnDeselect() override;

    // Keyboard intake (the window's events arrive here; tests call them directly).
    static void InjectText(std::string utf8);
    static void InjectBackspace();
    static void InjectSubmit();

protected:
    void Update() override;
    void OnDisable() override;

private:
    void Refresh();
    void Append(const std::string& utf8);

    std::string _text;
    bool _focused = false;
    float _blink = 0.0f;
    Handle<SceneObject> _caret;
};

}  // namespace Engine
