/*
 * Answers the banner plug-in's static Java methods by driving the mediation SDK's banner and
 * reporting back through a callback proxy. One mutex-guarded state object is shared by the Java
 * calls, the SDK's event handlers and the jobs posted to the worker. createBanner has to come
 * first: until then the show, hide and refresh calls are recorded but do nothing. An expansion is
 * reported once both a show and a load have happened, in either order. The mutex is not recursive
 * and the helpers lock it themselves, so none of them may be called while it is held.
 */
#include "sdk/Android/BannerPlugin.h"

#include "engine/Core/Log.h"
#include "sdk/AppLovinMax/MaxSdk.h"
#include "sdk/Device/Profile.h"
#include "sdk/Device/Worker.h"

#include <optional>
#include <utility>

namespace Sdk::Android {
namespace {

namespace Max = Sdk::AppLovinMax;

// The state of the single banner; the mutex guards all the other fields.
struct Plugin {
    std::mutex mutex;
    std::shared_ptr<AndroidJavaProxy> callback;
    // Empty until createBanner, and again after a reset.
    std::string unitId;
    bool created = false;
    bool shown = false;
    bool loaded = false;
    // True from the onAdExpanded report until the banner is hidden, so later loads of a shown
    // banner do not report it again.
    bool expanded = false;
    // Set by setBannerSize; while it is absent the device profile gives the size.
    std::optional<std::pair<int, int>> size;
    std::vector<BannerPlugin::Call> calls;
    std::vector<Max::SdkSubscription> sdk;
    // Raised by each reset; a posted job that carries an older number is dropped.
    std::uint64_t generation = 0;
};

Plugin& P() {
    static Plugin p;
    return p;
}

// The handlers call this before any check, so calls that are ignored or end in an exception are
// listed too.
void Record(std::string method, const JavaArgs& args) {
    std::lock_guard lock(P().mutex);
    P().calls.push_back({std::move(method), args});
}

std::string UnitId() {
    std::lock_guard lock(P().mutex);
    return P().unitId;
}

// Calls the callback object on the current (the SDK's) thread. A report the object does not take is
// the plug-in's own trouble: logged, as the Java side would, and not passed on.
void Report(const char* method, const JavaArgs& args) {
    // The copy keeps the proxy alive if another thread replaces the callback meanwhile. Invoke
    // runs without the lock, so the callback may call the plug-in's methods again without a
    // deadlock.
    std::shared_ptr<AndroidJavaProxy> callback;
    {
        std::lock_guard lock(P().mutex);
        callback = P().callback;
    }
    if (!callback) return;
    try {
        callback->Invoke(method, args);
    } catch (const std::exception& e) {
        Engine::Log::Warning("Banner plug-in: {} was not delivered: {}", method, e.what());
    }
}

// Runs `job` on the SDK's thread, unless the plug-in was reset in between.
void OnSdkThread(std::function<void()> job) {
    // The number is taken when the job is posted and compared when it runs: a job posted at
    // generation 3 does nothing once a reset has made it 4.
    std::uint64_t generation;
    {
        std::lock_guard lock(P().mutex);
        generation = P().generation;
    }
    Device::Worker::Post([generation, job = std::move(job)] {
        {
            std::lock_guard lock(P().mutex);
            if (P().generation != generation) return;
        }
        // Run after the lock is released, because the jobs call Report and ExpandIfShowing, which
        // lock the mutex themselves.
        job();
    });
}

// A shown banner that holds an advertisement takes its room: the expansion, with its size in pixels.
void ExpandIfShowing() {
    int width;
    int height;
    {
        std::lock_guard lock(P().mutex);
        // The test and the change happen under one lock, so a load and a show arriving together
        // cannot both report the expansion.
        if (!P().shown || !P().loaded || P().expanded) return;
        P().expanded = true;
        // The profile is read even when a size was set, because the argument of value_or is
        // evaluated first. With neither a set size nor profile entries the report is
        // onAdExpanded(540, 84).
        const auto size = P().size.value_or(
            std::pair<int, int>{static_cast<int>(Device::Profile::GetInt("appLovin", "bannerWidthPx", 540)),
                                static_cast<int>(Device::Profile::GetInt("appLovin", "bannerHeightPx", 84))});
        width = size.first;
        height = size.second;
    }
    Report("onAdExpanded", {std::int32_t{width}, std::int32_t{height}});
}

// The SDK's events name the ad unit they concern; those for other units are ignored.
bool IsOurs(const std::string& unitId) {
    return unitId == UnitId();
}

void ListenToSdk() {
    using Events = Max::MaxSdkCallbacks::Banner;
    // Gathered in a local list and stored at the end, so the mutex that the handlers need is not
    // held while subscribing.
    std::vector<Max::SdkSubscription> subscriptions;
    subscriptions.emplace_back(Events::OnAdLoadedEvent, [](const std::string& unitId, const Max::AdInfo&) {
        if (!IsOurs(unitId)) return;
        {
            std::lock_guard lock(P().mutex);
            // Must be set before ExpandIfShowing, which reads it. A banner shown before its first
            // load is expanded from here, after onBannerLoaded.
            P().loaded = true;
        }
        Report("onBannerLoaded", {unitId});
        ExpandIfShowing();
    });
    // A failed load leaves the loaded flag alone, so an advertisement that arrived earlier still
    // counts.
    subscriptions.emplace_back(
        Events::OnAdLoadFailedEvent, [](const std::string& unitId, const Max::ErrorInfo& error) {
            if (IsOurs(unitId))
                Report("onBannerFailedLoad", {unitId, error.Message, std::int32_t{error.Code}});
        });
    subscriptions.emplace_back(Events::OnAdClickedEvent, [](const std::string& unitId, const Max::AdInfo&) {
        if (IsOurs(unitId)) Report("onBannerClicked", {unitId});
    });
    subscriptions.emplace_back(Events::OnAdRevenuePaidEvent,
                               [](const std::string& unitId, const Max::AdInfo& info) {
                                   if (IsOurs(unitId))
                                       Report("onAdRevenue", {unitId, info.Revenue, info.NetworkName});
                               });
    std::lock_guard lock(P().mutex);
    P().sdk = std::move(subscriptions);
}

JavaValue SetupCallback(JavaObjectData*, const JavaArgs& a) {
    Record("setupCallback", a);
    // The parameter is declared as Object, so null and plain Java objects get here too; anything
    // but a proxy leaves the plug-in without a callback. A proxy for another interface throws
    // before the assignment, and the former callback stays.
    auto* proxy = std::get_if<std::shared_ptr<AndroidJavaProxy>>(&a[0]);
    if (proxy && *proxy && (*proxy)->JavaInterface() != BannerCallbackInterface)
        throw JavaException("java.lang.ClassCastException",
                            (*proxy)->JavaInterface() + " is not " + BannerCallbackInterface);
    std::lock_guard lock(P().mutex);
    P().callback = proxy ? *proxy : nullptr;
    return {};
}

JavaValue CreateBanner(JavaObjectData*, const JavaArgs& a) {
    Record("createBanner", a);
    // A null String also passes the signature check; it becomes an empty unit id here.
    const auto unitId = std::get_if<std::string>(&a[0]) ? std::get<std::string>(a[0]) : std::string();
    {
        std::lock_guard lock(P().mutex);
        // The first call wins: a second one changes neither the unit id nor the subscriptions, and
        // loads nothing.
        if (P().created) {
            Engine::Log::Warning("Banner plug-in: createBanner called again; the banner {} stays",
                                 P().unitId);
            return {};
        }
        P().created = true;
        P().unitId = unitId;
    }
    // Subscribed before the load starts, so its result cannot be missed. The unit id is already
    // stored, as the handlers compare against it.
    ListenToSdk();
    Max::MaxSdk::CreateBanner(unitId, Max::BannerPosition::BottomCenter);
    Max::MaxSdk::LoadBanner(unitId);
    return {};
}

bool Created() {
    std::lock_guard lock(P().mutex);
    return P().created;
}

JavaValue ShowBanner(JavaObjectData*, const JavaArgs& a) {
    Record("showBanner", a);
    if (!Created()) return {};
    {
        std::lock_guard lock(P().mutex);
        P().shown = true;
    }
    const auto unitId = UnitId();
    Max::MaxSdk::ShowBanner(unitId);
    // If the advertisement was loaded before, no load event is due to trigger the expansion, so
    // the job tries it after reporting the show.
    OnSdkThread([unitId] {
        Report("onBannerShow", {unitId});
        ExpandIfShowing();
    });
    return {};
}

JavaValue HideBanner(JavaObjectData*, const JavaArgs& a) {
    Record("hideBanner", a);
    if (!Created()) return {};
    const auto unitId = UnitId();
    Max::MaxSdk::HideBanner(unitId);
    OnSdkThread([unitId] {
        bool wasExpanded;
        {
            std::lock_guard lock(P().mutex);
            P().shown = false;
            // Reads and clears the flag in one step, so onAdCollapsed is sent only for a banner
            // that had expanded. Once it is cleared, the next show can report the expansion again.
            wasExpanded = std::exchange(P().expanded, false);
        }
        Report("onBannerHide", {unitId});
        if (wasExpanded) Report("onAdCollapsed", {});
    });
    return {};
}

JavaValue StartAutoRefresh(JavaObjectData*, const JavaArgs& a) {
    Record("startAutoRefresh", a);
    // Before createBanner there is no unit id to pass on, so the call is only recorded.
    if (Created()) Max::MaxSdk::StartBannerAutoRefresh(UnitId());
    return {};
}

JavaValue StopAutoRefresh(JavaObjectData*, const JavaArgs& a) {
    Record("stopAutoRefresh", a);
    if (Created()) Max::MaxSdk::StopBannerAutoRefresh(UnitId());
    return {};
}

JavaValue SetBannerSize(JavaObjectData*, const JavaArgs& a) {
    Record("setBannerSize", a);
    std::lock_guard lock(P().mutex);
    // The registered signature admits two Int arguments only, so these gets cannot fail. A banner
    // that is already expanded is not reported again with the new size.
    P().size = std::pair<int, int>{std::get<std::int32_t>(a[0]), std::get<std::int32_t>(a[1])};
    return {};
}

}  // namespace

// The parameter lists decide which calls are accepted: createBanner with a String alone finds no
// method and throws. A handler may index its arguments because the count was matched first.
void BannerPlugin::Install() {
    JavaClassData banner{BannerPluginClass, 1, {}, {}};
    banner.staticMethods.push_back({"setupCallback", {JavaType::Object}, &SetupCallback});
    banner.staticMethods.push_back({"createBanner", {JavaType::String, JavaType::Boolean}, &CreateBanner});
    banner.staticMethods.push_back({"showBanner", {}, &ShowBanner});
    banner.staticMethods.push_back({"hideBanner", {}, &HideBanner});
    banner.staticMethods.push_back({"startAutoRefresh", {}, &StartAutoRefresh});
    banner.staticMethods.push_back({"stopAutoRefresh", {}, &StopAutoRefresh});
    banner.staticMethods.push_back({"setBannerSize", {JavaType::Int, JavaType::Int}, &SetBannerSize});
    JavaVM::RegisterClass(std::move(banner));
}

std::vector<BannerPlugin::Call> BannerPlugin::Calls() {
    std::lock_guard lock(P().mutex);
    return P().calls;
}

void BannerPlugin::ResetForTests() {
    std::vector<Max::SdkSubscription> sdk;
    {
        std::lock_guard lock(P().mutex);
        // Jobs still waiting in the worker now carry an old generation and will not report into
        // the next test.
        ++P().generation;
        P().callback.reset();
        P().unitId.clear();
        P().created = P().shown = P().loaded = P().expanded = false;
        P().size.reset();
        P().calls.clear();
        sdk = std::move(P().sdk);
    }
    // Removed outside the lock: a raise under way may be waiting for it.
}

}  // namespace Sdk::Android
