/*
 * Sets up a canvas in the test world, places boxes and buttons on it, feeds mouse input one frame
 * at a time and collects what the objects receive. Each button made here carries a Recorder and a
 * click subscriber that write to the same string list, so a test can compare the order of downs,
 * ups and clicks across several objects.
 */
#pragma once
// A 540 x 960 screen with one pixel-per-unit canvas, and helpers to place UI objects in it.
#include "engine/Platform/Input.h"
#include "engine/Platform/Screen.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/UISystem.h"
#include "support/TestWorld.h"

#include <string>
#include <vector>

namespace UiTesting {

using namespace Engine;

// Records what the pointer routing delivers to its object.
struct Recorder : Component, IPointerDownHandler, IPointerUpHandler {
    std::vector<std::string>* log = nullptr;
    void OnPointerDown(PointerEventData&) override { log->push_back(name() + " down"); }
    void OnPointerUp(PointerEventData&) override { log->push_back(name() + " up"); }
};

class UiTest : public Testing::WorldTest {
protected:
    void SetUp() override {
        // Screen, Input and EventSystem are reached through static calls rather than through the
        // world, so each test sets them afresh before it builds its canvas.
        Screen::SetSize(540, 960);
        Input::Reset();
        EventSystem::Reset();
        canvas = world.scene().CreateObject("Canvas").AddComponent<Canvas>();
    }
    void TearDown() override { Input::Reset(); }

    RectTransform& Box(const std::string& name, glm::vec2 center, glm::vec2 size,
                       SceneObject* parent = nullptr) {
        auto& r = CreateUIObject(name, parent ? *parent : canvas->sceneObject());
        // Both anchors sit on the parent's lower left corner, so the size delta is the whole size
        // and the position counts from that corner, also for a box nested in another box.
        r.SetAnchors({0, 0}, {0, 0});
        r.SetSizeDelta(size);
        r.SetAnchoredPosition(center);
        return r;
    }
    Button& MakeButton(const std::string& name, glm::vec2 center, glm::vec2 size = {100, 50},
                       SceneObject* parent = nullptr) {
        auto& r = Box(name, center, size, parent);
        r.sceneObject().AddComponent<Image>();
        auto* b = r.sceneObject().AddComponent<Button>();
        auto* rec = r.sceneObject().AddComponent<Recorder>();
        // The recorder writes through this pointer without a check, so it has to be set before the
        // first frame can deliver a pointer event.
        rec->log = &events;
        // The name is captured by copy because the parameter is gone by the time a click arrives.
        b->onClick.Subscribe([this, name] { events.push_back(name + " click"); });
        return *b;
    }
    // One frame with a press, moves and a release as the window would deliver them.
    void Press(glm::vec2 p) {
        // The event is only queued here; the step that follows delivers it, so a Click takes two
        // frames.
        Input::QueueMouseButton(0, true, p);
        world.Step();
    }
    void Move(glm::vec2 p) {
        Input::QueueMouseMove(p);
        world.Step();
    }
    void Release(glm::vec2 p) {
        Input::QueueMouseButton(0, false, p);
        world.Step();
    }
    void Click(glm::vec2 p) {
        Press(p);
        Release(p);
    }

    Canvas* canvas = nullptr;
    std::vector<std::string> events;
};

}  // namespace UiTesting
