/*
 * Builds a countdown panel from UI objects in the active scene and hands it to an OverlayView,
 * which refreshes the seconds in each Update and ends the panel when its button is pressed.
 * Panels() links ids to root objects: Present adds an entry, Close and Dismiss erase it, IsShown
 * reads it. Close runs the request's callback, Dismiss does not. The enabled flag is atomic, but
 * lastId and the map have no lock.
 */
#include "engine/UI/ModalOverlay.h"

#include "engine/Core/Log.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Time.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/Text.h"

#include <atomic>
#include <cmath>
#include <map>

namespace Engine {
namespace {

std::atomic<bool> enabled{false};
// Raised before use, so the first id is 1 and 0 stays free to mean that nothing was presented.
std::uint64_t lastId = 0;
std::map<std::uint64_t, Handle<SceneObject>>& Panels() {
    static std::map<std::uint64_t, Handle<SceneObject>> panels;
    return panels;
}

class OverlayView : public Component {
public:
    void Setup(std::uint64_t id, ModalOverlay::Request request, Text& countdown, SceneObject& close) {
        _id = id;
        _request = std::move(request);
        // The end is a fixed point in time, so the seconds left come from one subtraction and no
        // frame-time error adds up.
        _end = Time::unscaledTimeAsDouble() + _request.seconds;
        _countdown = &countdown;
        _close = &close;
        close.SetActive(_request.closableEarly);
        Refresh();
    }

    void Close() {
        // The object may live on for a while after Destroy; this stops a second press from running
        // onClose again.
        if (_closed) return;
        _closed = true;
        const bool finished = Left() <= 0.0;
        // The callback is taken out and run last: by then the id is erased and Destroy has been
        // called, so a callback that asks IsShown or presents another panel finds this one gone.
        auto onClose = std::move(_request.onClose);
        Panels().erase(_id);
        Log::Info("Overlay \"{}\" closed {}", _request.title, finished ? "at its end" : "before its end");
        scene().Destroy(sceneObject());
        if (onClose) onClose(finished);
    }

protected:
    void Update() override { Refresh(); }

private:
    double Left() const { return _end - Time::unscaledTimeAsDouble(); }

    void Refresh() {
        const double left = Left();
        // Rounds up, so 4.2 s left shows 5 and 0.3 s shows 1; 0 appears as an empty text.
        const int seconds = left > 0.0 ? static_cast<int>(std::ceil(left)) : 0;
        // _shownSeconds starts at -1, so the first call sets the text even for 0 seconds; later
        // calls touch it only when the number changes.
        if (seconds != _shownSeconds && _countdown) {
            _shownSeconds = seconds;
            _countdown->SetText(seconds > 0 ? std::to_string(seconds) : std::string());
        }
        // What follows runs once: a button hidden at the start appears here. With `seconds` at 0
        // that happens within Setup.
        if (left > 0.0 || _ranOut) return;
        _ranOut = true;
        Log::Info("Overlay \"{}\" ran its time", _request.title);
        if (_close && !_close->activeSelf()) _close->SetActive(true);
    }

    std::uint64_t _id = 0;
    ModalOverlay::Request _request;
    double _end = 0.0;
    int _shownSeconds = -1;
    bool _closed = false;
    bool _ranOut = false;
    Handle<Text> _countdown;
    Handle<SceneObject> _close;
};

Text& Label(RectTransform& r, float size, glm::vec4 colour) {
    auto* text = r.sceneObject().AddComponent<Text>();
    text->SetFontSize(size);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetColor(colour);
    // Presses pass by the text, so one on the X reaches the button beneath it.
    text->raycastTarget = false;
    return *text;
}

}  // namespace

void ModalOverlay::SetEnabled(bool on) {
    enabled = on;
}

bool ModalOverlay::Enabled() {
    return enabled;
}

std::uint64_t ModalOverlay::Present(Request request) {
    if (!enabled) return 0;
    auto* scene = Scene::Active();
    if (!scene) {
        Log::Warning("Overlay \"{}\" has no scene to be drawn in", request.title);
        return 0;
    }
    auto& root = scene->CreateObject("ModalOverlay");
    root.SetLayer(Scene::UILayer);
    auto* canvas = root.AddComponent<Canvas>();
    canvas->sortingOrder = SortingOrder;
    auto* scaler = root.AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {540.0f, 960.0f};
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;

    // The backdrop covers the game area and takes every press.
    auto& backdrop = CreateUIObject("Backdrop", root);
    backdrop.Stretch();
    backdrop.sceneObject().AddComponent<Image>()->SetColor({0.06f, 0.07f, 0.10f, 1.0f});

    auto& panel = CreateUIObject("Panel", backdrop.sceneObject());
    panel.SetAnchors({0.08f, 0.30f}, {0.92f, 0.70f});
    // Zero offsets cancel the default size delta of 100, leaving 84% of the backdrop's width and
    // 40% of its height.
    panel.SetOffsetMin({0, 0});
    panel.SetOffsetMax({0, 0});
    panel.sceneObject().AddComponent<Image>()->SetColor({0.93f, 0.93f, 0.95f, 1.0f});

    // Below the close button's corner, so that a long title never runs under it.
    auto& title = CreateUIObject("Title", panel.sceneObject());
    title.SetAnchors({0.0f, 0.56f}, {1.0f, 0.76f});
    title.SetOffsetMin({16, 0});
    title.SetOffsetMax({-16, 0});
    auto& titleText = Label(title, 44.0f, {0.12f, 0.13f, 0.18f, 1.0f});
    titleText.SetBestFit(24.0f);
    titleText.SetText(request.title);

    auto& countdown = CreateUIObject("Countdown", panel.sceneObject());
    countdown.SetAnchors({0.0f, 0.18f}, {1.0f, 0.54f});
    countdown.SetOffsetMin({0, 0});
    countdown.SetOffsetMax({0, 0});
    auto& seconds = Label(countdown, 96.0f, {0.85f, 0.35f, 0.10f, 1.0f});

    // The close button sits in the panel's upper right corner, as advertisements place it.
    auto& close = CreateUIObject("Close", panel.sceneObject());
    close.SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
    close.SetPivot({1.0f, 1.0f});
    close.SetAnchoredPosition({-12.0f, -12.0f});
    close.SetSizeDelta({72.0f, 72.0f});
    close.sceneObject().AddComponent<Image>()->SetColor({0.20f, 0.21f, 0.26f, 1.0f});
    auto* button = close.sceneObject().AddComponent<Button>();
    auto& cross = CreateUIObject("Label", close.sceneObject());
    cross.Stretch();
    Label(cross, 48.0f, {1.0f, 1.0f, 1.0f, 1.0f}).SetText("X");

    Log::Info("Overlay \"{}\" shown for {:.1f} s", request.title, request.seconds);
    const auto id = ++lastId;
    auto* view = root.AddComponent<OverlayView>();
    // `request` is moved from here, so the title text and the log line have to read it earlier.
    view->Setup(id, std::move(request), seconds, close.sceneObject());
    Handle<OverlayView> self = view;
    button->onClick.Subscribe([self] {
        if (self) self->Close();
    });
    Panels()[id] = &root;
    return id;
}

void ModalOverlay::Dismiss(std::uint64_t id) {
    const auto it = Panels().find(id);
    if (it == Panels().end()) return;
    auto panel = it->second;
    Panels().erase(it);
    if (panel && !panel->IsDestroyPending()) panel->scene().Destroy(*panel);
}

bool ModalOverlay::IsShown(std::uint64_t id) {
    const auto it = Panels().find(id);
    // An entry outlives its object when the scene goes away without Close, so the handle is
    // checked too.
    return it != Panels().end() && it->second && !it->second->IsDestroyPending();
}

}  // namespace Engine
