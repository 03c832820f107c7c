#include "Porthex/Dependencies/AppLovin/AppLovinTest.h"

#include "Porthex/Dependencies/AppLovin/Mobile/Runtime/AppLovinBanner.h"

#include "sdk/Android/BannerPlugin.h"
#include "sdk/Android/DesktopDevice.h"
#include "sdk/Android/Java.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using Porthex::Dependencies::AppLovin::Mobile::Runtime::AppLovinBanner;
using Porthex::Modules::Ads::AdRevenue;
using Porthex::Modules::Ads::IBanner;
using Porthex::Modules::Ads::XAds;
using Sdk::Android::AndroidJavaProxy;
using Sdk::Android::BannerPlugin;
using Sdk::Android::JavaArgs;
using Sdk::Android::JavaValue;
using testing::ElementsAre;
using testing::IsEmpty;

// Writes each callback as one line of text, so a test can compare order and arguments in a single
// assertion.
class RecordingBannerCallbacks final : public IBanner::IBannerCallbacks {
public:
    void OnAdRevenue(const AdRevenue& r) override {
        // The default format prints the shortest text that reads back as the same double, so
        // 0.0042 appears as "0.0042" in the expected lines.
        Add(fmt::format("OnAdRevenue({},{},{},{},{})", r.Revenue, r.Network, r.UnitId, r.Format, r.Currency));
    }
    void OnLoaded() override { Add("OnLoaded"); }
    void OnLoadFailed(const std::string& description, int code) override {
        Add(fmt::format("OnLoadFailed({},{})", description, code));
    }
    void OnClicked() override { Add("OnClicked"); }
    void OnExpanded(int px) override { Add(fmt::format("OnExpanded({})", px)); }
    void OnCollapsed() override { Add("OnCollapsed"); }

    std::vector<std::string> calls;
    bool offMainThread = false;

private:
    // All the overrides end here, so the thread check covers each callback. The flag is only ever
    // set, and clearing `calls` leaves it alone, so one check at the end of a test speaks for the
    // whole run.
    void Add(std::string call) {
        if (!Engine::MainThread::IsMainThread()) offMainThread = true;
        calls.push_back(std::move(call));
    }
};

// The plug-in's calls by method name, each with its arguments as Java types ("createBanner(String,boolean)").
std::vector<std::string> PluginCalls() {
    // Rebuilt from the full call list each time, so two results taken at different moments can be
    // compared by length.
    std::vector<std::string> out;
    for (const auto& call : BannerPlugin::Calls()) {
        std::string text = call.method + "(";
        for (std::size_t i = 0; i < call.args.size(); ++i) {
            if (i) text += ",";
            // Strings are quoted while booleans and 32-bit integers are bare, which keeps "320"
            // the text apart from 320 the number. Other values, such as the callback object, are
            // left to DescribeValue.
            if (auto* s = std::get_if<std::string>(&call.args[i]))
                text += '"' + *s + '"';
            else if (auto* b = std::get_if<bool>(&call.args[i]))
                text += *b ? "true" : "false";
            else if (auto* n = std::get_if<std::int32_t>(&call.args[i]))
                text += std::to_string(*n);
            else
                text += Sdk::Android::DescribeValue(call.args[i]);
        }
        out.push_back(text + ")");
    }
    return out;
}

// The callback object the banner handed to the plug-in.
std::shared_ptr<AndroidJavaProxy> PluginCallback() {
    for (const auto& call : BannerPlugin::Calls()) {
        // The first match wins, so with several banners in one test this is the callback object of
        // the earliest. A call with no argument, or with one of another type, throws here.
        if (call.method == "setupCallback")
            return std::get<std::shared_ptr<AndroidJavaProxy>>(call.args.at(0));
    }
    return nullptr;
}

class AppLovinBannerTest : public Testing::AppLovinTest {
protected:
    // Calls the banner's callback object by method name from the plug-in's thread.
    static void PluginReports(const std::string& method, JavaArgs args) {
        // The lambda holds its own reference to the callback object. The assertion leaves only
        // this helper when it fails, not the calling test.
        auto callback = PluginCallback();
        ASSERT_NE(callback, nullptr);
        // OnSdkThread waits for the job, so on return the report has been made but, without a
        // frame, not yet handled.
        OnSdkThread([callback, method, args] { callback->Invoke(method, args); });
    }
};

TEST_F(AppLovinBannerTest, OnAndroidTheBannerDrivesThePluginByMethodName) {
    AppLovinBanner banner("unit-b");
    // The constructor alone makes both calls, and the callback is registered before the banner is
    // created, so no report of the new banner can come too early.
    EXPECT_THAT(PluginCalls(), ElementsAre("setupCallback(com.qelvar.zelmo.applovin.banner.BannerCallback)",
                                           "createBanner(\"unit-b\",true)"));
    struct Row {
        const char* name;
        std::function<void()> call;
        std::vector<std::string> expected;  // the plug-in calls it adds
    };
    // Show and StartAutoRefresh are separate here: showing through this class does not start the
    // refresh, which the facade asks for itself.
    const std::vector<Row> rows = {
        {"Load", [&] { banner.Load(); }, {}},  // the plug-in loads by itself
        {"Show", [&] { banner.Show(); }, {"showBanner()"}},
        {"Hide", [&] { banner.Hide(); }, {"hideBanner()"}},
        {"StartAutoRefresh", [&] { banner.StartAutoRefresh(); }, {"startAutoRefresh()"}},
        {"StopAutoRefresh", [&] { banner.StopAutoRefresh(); }, {"stopAutoRefresh()"}},
        {"SetBannerSize", [&] { banner.SetBannerSize(320, 50); }, {"setBannerSize(320,50)"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The list also holds the constructor's calls and those of earlier rows, so each row
        // compares only the tail added after this size.
        const auto before = PluginCalls().size();
        row.call();
        const auto calls = PluginCalls();
        EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end()),
                  row.expected);
    }
    EXPECT_THAT(SdkCalls("LoadBanner"), ElementsAre("unit-b"));  // by the plug-in at createBanner only
}

TEST_F(AppLovinBannerTest, PluginCallbacksByMethodNameReachTheSinkOnTheMainThread) {
    AppLovinBanner banner("unit-b");
    Pump(2);  // the plug-in's own first load, heard by nobody yet
    auto sink = std::make_shared<RecordingBannerCallbacks>();
    banner.SetCallbacks(sink);
    struct Row {
        const char* method;
        JavaArgs args;
        std::vector<std::string> expected;
    };
    // The rows fix how the arguments map. Show and hide reports produce nothing, a click for
    // another unit is still passed on, revenue arrives as unit, amount and network and gains the
    // format "banner" and the currency "USD", and of the two expansion numbers the second becomes
    // the size, so (720, 150) gives 150.
    const std::vector<Row> rows = {
        {"onBannerShow", {std::string("unit-b")}, {}},
        {"onBannerHide", {std::string("unit-b")}, {}},
        {"onBannerLoaded", {std::string("unit-b")}, {"OnLoaded"}},
        {"onBannerClicked", {std::string("another-unit")}, {"OnClicked"}},
        {"onBannerFailedLoad",
         {std::string("unit-b"), std::string("no fill"), std::int32_t{204}},
         {"OnLoadFailed(no fill,204)"}},
        {"onAdRevenue",
         {std::string("unit-r"), 0.0042, std::string("Pangle")},
         {"OnAdRevenue(0.0042,Pangle,unit-r,banner,USD)"}},
        {"onAdExpanded", {std::int32_t{720}, std::int32_t{150}}, {"OnExpanded(150)"}},
        {"onAdCollapsed", {}, {"OnCollapsed"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.method);
        sink->calls.clear();
        // The job has finished on the other thread by the time this returns, so the empty list
        // checked next shows that the report was queued and not handled in place.
        PluginReports(row.method, row.args);
        EXPECT_THAT(sink->calls, IsEmpty()) << "handled before the main thread had a frame";
        world.Step();
        EXPECT_EQ(sink->calls, row.expected);
    }
    EXPECT_FALSE(sink->offMainThread);
}

TEST_F(AppLovinBannerTest, ExpansionSizeOutlivesTheCollapseThroughTheFacade) {
    StartProvider();
    // Created after the start, so events of the first loads are not in its lines.
    Testing::AdsEventRecord record;
    PluginReports("onAdExpanded", {std::int32_t{720}, std::int32_t{150}});
    world.Step();
    EXPECT_THAT(record.lines, ElementsAre("Banner.OnExpanded(150)"));
    EXPECT_TRUE(XAds::Banner::IsExpanded());
    EXPECT_EQ(XAds::Banner::GetSize(), 150);

    PluginReports("onAdCollapsed", {});
    world.Step();
    // Only the expanded state is taken back by a collapse. The size stays at 150, so code that
    // lays out around the banner must ask IsExpanded() and not test the size for zero.
    EXPECT_FALSE(XAds::Banner::IsExpanded());
    EXPECT_EQ(XAds::Banner::GetSize(), 150);
    EXPECT_FALSE(record.offMainThread);
}

TEST_F(AppLovinBannerTest, ReportsBeforeCallbacksStillMoveTheState) {
    AppLovinBanner banner("unit-b");
    // No callbacks are set in this test. The size must still become 60, the second number, and the
    // loaded report must pass without a listener.
    PluginReports("onAdExpanded", {std::int32_t{300}, std::int32_t{60}});
    PluginReports("onBannerLoaded", {std::string("unit-b")});
    world.Step();
    EXPECT_TRUE(banner.IsExpanded());
    EXPECT_EQ(banner.GetSize(), 60);
}

TEST_F(AppLovinBannerTest, AReportQueuedForADestroyedBannerIsDropped) {
    auto banner = std::make_unique<AppLovinBanner>("unit-b");
    auto sink = std::make_shared<RecordingBannerCallbacks>();
    banner->SetCallbacks(sink);
    PluginReports("onBannerLoaded", {std::string("unit-b")});
    // The report is already queued for the main thread at this point, and the banner goes before
    // the frame that would handle it. The test keeps its own reference to the sink, so an empty
    // list means a dropped report and not a dead listener.
    banner.reset();
    world.Step();
    EXPECT_THAT(sink->calls, IsEmpty());
    // The plug-in still holds the callback object; later reports find no banner and do nothing.
    PluginReports("onAdCollapsed", {});
    world.Step();
    EXPECT_THAT(sink->calls, IsEmpty());
}

TEST_F(AppLovinBannerTest, WithoutThePluginTheBannerLogsOnceAndDoesNothing) {
    // A device whose app was built without the plug-in: the class does not exist there. The device
    // installs its own classes at the first lookup, so it goes first or it would bring the plug-in back.
    Sdk::Android::DesktopDevice::Install();
    Sdk::Android::JavaVM::RegisterClass({AppLovinBanner::PluginClass, 10'000, {}, {}});
    {
        // The scope ends the banner's life before the checks below, so the count of class
        // references is taken after its destructor has run.
        AppLovinBanner banner("unit-b");
        banner.Show();
        banner.StartAutoRefresh();
        banner.Hide();
        EXPECT_FALSE(banner.IsExpanded());
    }
    Sdk::Android::BannerPlugin::Install();
    // Construction and three commands share one error line: the missing plug-in is reported once
    // per banner, not once per call.
    EXPECT_EQ(world.log().CountContaining(Engine::LogLevel::Error, "no banner plug-in"), 1);
    EXPECT_THAT(PluginCalls(), IsEmpty());
    EXPECT_EQ(Sdk::Android::JavaVM::LiveClassReferences(), 0);
}

TEST_F(AppLovinBannerTest, ElsewhereTheBannerIsTheSdksOwn) {
    // The platform is set before the banner is built. From then on the commands must leave the
    // plug-in's list empty.
    Device({{"platform", "Desktop"}});
    AppLovinBanner banner("unit-d");
    banner.Load();
    banner.Show();
    banner.StartAutoRefresh();
    banner.StopAutoRefresh();
    banner.Hide();
    banner.SetBannerSize(1, 2);
    EXPECT_THAT(PluginCalls(), IsEmpty());
    // One entry per call name, so a repeated request would fail as well as a missing one.
    // CreateBanner comes from construction, the others from the commands above.
    for (const char* call : {"CreateBanner", "LoadBanner", "ShowBanner", "StartBannerAutoRefresh",
                             "StopBannerAutoRefresh", "HideBanner"}) {
        SCOPED_TRACE(call);
        EXPECT_THAT(SdkCalls(call), ElementsAre("unit-d"));
    }
}

// The whole road on Android: the facade shows the banner, the plug-in loads it through the SDK stand-in,
// and its expansion and revenue reach the facade's events on the main thread.
TEST_F(AppLovinBannerTest, AShownBannerExpandsAndPaysThroughThePlugin) {
    // These profile values come back in the expected lines: 96 as the expansion size, 0.002 and
    // the network name in the revenue.
    Device({{"appLovin", {{"bannerHeightPx", 96}, {"revenue", 0.002}, {"network", "AppLovin"}}}});
    StartProvider();
    Testing::AdsEventRecord record;
    XAds::Banner::Show();
    ASSERT_TRUE(PumpUntil([] { return XAds::Banner::IsExpanded(); }));
    // The match is exact: revenue comes before the expansion, and nothing else is raised in
    // between.
    EXPECT_THAT(record.lines,
                ElementsAre("Banner.OnAdRevenue(0.002,AppLovin,banner-unit-placeholder,banner,USD)",
                            "Banner.OnExpanded(96)"));
    EXPECT_THAT(PluginCalls(), testing::Contains("startAutoRefresh()"));

    // Cleared so that the next check sees only what hiding causes.
    record.lines.clear();
    XAds::Banner::Hide();
    Pump(2);
    EXPECT_THAT(record.lines, ElementsAre("Banner.OnCollapsed"));
    EXPECT_FALSE(record.offMainThread);
}

}  // namespace
