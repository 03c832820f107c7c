#pragma once
// The world of the player, instruments and boosters services: storage ready, analytics started over a
// provider that records each event with the stored "instruments_state" of that moment, and dialogs
// that record how they were filled.
#include "Delvik/Systems/Services/IDialogFactory.h"
#include "Delvik/Systems/Services/ServicesFixture.h"
#include "Delvik/Systems/Services/StorageService.h"
#include "Porthex/Modules/Analytics/XAnalytics.h"

#include <memory>
#include <string>
#include <vector>

namespace Testing {

class RecordingAnalytics : public Porthex::Modules::Analytics::IAnalyticsProvider {
public:
    struct Sent {
        std::string name;
        Porthex::Modules::Analytics::AnalyticsArgs args;
        std::string storedInstruments;  // "instruments_state" as it stood when the event went out
    };
    std::vector<Sent> sent;

    Engine::Task<> Init() override { co_return; }
    void Send(std::string_view eventName) override { Send(eventName, {}); }
    void Send(std::string_view eventName, const Porthex::Modules::Analytics::AnalyticsArgs& args) override {
        sent.push_back({std::string(eventName), args,
                        Delvik::Systems::Services::StorageService::GetString("instruments_state", "")});
    }
    void SendAdRevenue(const Porthex::Modules::Ads::AdRevenue&) override {}
    void SetUserProperty(std::string_view, std::string_view) override {}
};

class FakeDialog : public Delvik::Systems::Services::IDialog {
public:
    std::vector<std::string> calls;  // setter and Show/Close names in call order
    std::string title, body, actionTitle;
    std::shared_ptr<Engine::Sprite> icon, actionIcon;
    bool iconSet = false, shown = false, closed = false;
    std::function<void()> onClick;
    std::function<void()> onCanceled;

    IDialog& SetTitle(std::string_view t) override {
        title = t;
        return Record("SetTitle");
    }
    IDialog& SetBody(std::string_view b) override {
        body = b;
        return Record("SetBody");
    }
    IDialog& SetIcon(Icon i) override {
        icon = std::move(i);
        iconSet = true;
        return Record("SetIcon");
    }
    IDialog& SetOnCanceled(std::function<void()> cancel) override {
        onCanceled = std::move(cancel);
        return *this;
    }
    IDialog& SetAction(std::string_view t, Icon i, std::function<void()> click) override {
        actionIcon = std::move(i);
        onClick = std::move(click);
        actionTitle = t;
        return Record("SetAction");
    }
    void Show() override {
        calls.push_back("Show");
        shown = true;
    }
    void Close() override {
        calls.push_back("Close");
        closed = true;
        onClick = nullptr;  // as the real dialog lets its button go
    }
    // As a button press: the callback is copied first, since it may close the dialog.
    void PressAction() {
        auto click = onClick;
        if (click) click();
    }

private:
    IDialog& Record(const char* call) {
        calls.push_back(call);
        return *this;
    }
};

class FakeDialogs : public Delvik::Systems::Services::IDialogFactory {
public:
    std::vector<std::shared_ptr<FakeDialog>> made;
    ~FakeDialogs() override {
        for (auto& dialog : made) dialog->onClick = nullptr;
    }
    std::shared_ptr<Delvik::Systems::Services::IDialog> CreateDialog() override {
        made.push_back(std::make_shared<FakeDialog>());
        return made.back();
    }
};

class LevelServicesFixture : public ServicesFixture {
protected:
    LevelServicesFixture() {
        Porthex::Modules::Analytics::XAnalytics::ResetForTests();
        Porthex::Modules::Analytics::XAnalytics::InitWith({analytics}).Forget();
        EXPECT_TRUE(Porthex::Modules::Analytics::XAnalytics::IsInitialized());
    }
    ~LevelServicesFixture() override { Porthex::Modules::Analytics::XAnalytics::ResetForTests(); }

    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
};

}  // namespace Testing
