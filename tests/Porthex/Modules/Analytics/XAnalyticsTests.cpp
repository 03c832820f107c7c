/*
 * Drives XAnalytics end to end through the AppMetrica and Firebase back-ends, and in isolation
 * through scripted providers that write to an in-memory journal. The end-to-end tests put a config
 * into a temporary resource root, run the start-up hooks, step the world until analytics is ready
 * and compare the JSON lines that each SDK wrote to its log file. Process-wide state outlives a
 * single test, so the fixture resets it on both sides. Calls made before readiness are queued and
 * replayed later, which is why several tests send first and start afterwards.
 */
#include "Porthex/Modules/Analytics/XAnalytics.h"

#include "Porthex/Core/Runtime/Configs/PorthexConfig.h"
#include "Porthex/Core/Runtime/StaticState.h"
#include "Porthex/Dependencies/Firebase/Mobile/Runtime/FirebaseInit.h"
#include "Porthex/Dependencies/FirebaseAnalytics/Mobile/Runtime/FirebaseAnalyticsProvider.h"
#include "Porthex/Modules/Ads/XAds.h"
#include "Porthex/Support/PorthexTest.h"

#include "engine/Core/Json.h"
#include "engine/Core/Prefs.h"
#include "engine/Core/Resources.h"
#include "sdk/AppMetrica/AppMetrica.h"
#include "sdk/Device/Profile.h"
#include "sdk/Device/Worker.h"
#include "sdk/Firebase/Analytics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

namespace {

using Engine::OrderedJson;
using Porthex::Dependencies::FirebaseAnalytics::Mobile::Runtime::FirebaseAnalyticsProvider;
using Porthex::Modules::Ads::AdRevenue;
using Porthex::Modules::Ads::XAds;
using Porthex::Modules::Analytics::AnalyticsArgs;
using Porthex::Modules::Analytics::IAnalyticsProvider;
using Porthex::Modules::Analytics::XAnalytics;
using testing::ElementsAre;

// The stand-ins' lines without their time stamps.
std::vector<OrderedJson> ReadLines(const std::filesystem::path& file) {
    // A log file that does not exist gives an empty vector: the stream fails to open and the loop
    // body never runs.
    std::vector<OrderedJson> lines;
    std::ifstream in(file);
    for (std::string text; std::getline(in, text);) {
        auto line = OrderedJson::parse(text);
        // Checked before the erase, so that a line without a stamp fails the test instead of
        // passing unnoticed.
        EXPECT_TRUE(line.contains("time")) << text;
        line.erase("time");
        lines.push_back(std::move(line));
    }
    return lines;
}

// A file that cannot be read comes back as empty text, so a search in it finds nothing.
std::string ReadText(const std::filesystem::path& file) {
    return Engine::Resources::ReadFile(file).value_or("");
}

// Gives each test its own resource root and config, and starts analytics only when the test asks
// for it. A test can therefore replace the config or queue calls first.
class AnalyticsTest : public Testing::PorthexTest {
protected:
    AnalyticsTest() {
        Porthex::Dependencies::Firebase::Mobile::Runtime::FirebaseInit::ResetForTests();
        Sdk::Device::Worker::ResetForTests();
        Sdk::Device::Profile::Reset();
        // The old root is remembered before it is replaced, because the destructor has to put it
        // back for the tests that follow.
        _previousRoot = Engine::Resources::Root();
        Engine::Resources::SetRoot(_assets.path());
        // Both revenue switches are on by default. The key is a recognisable text, so a test can
        // search the logs for it.
        WriteConfig({{"AppMetricaApiKey", "k-SECRET-42"},
                     {"AppMetricaSendAdRevenue", true},
                     {"FirebaseAnalyticsSendAdRevenue", true}});
    }
    // The body runs before the members are destroyed, so the resource root stops pointing at the
    // temporary folder while that folder still exists.
    ~AnalyticsTest() override {
        Porthex::Dependencies::Firebase::Mobile::Runtime::FirebaseInit::ResetForTests();
        Sdk::Device::Worker::ResetForTests();
        Engine::Resources::SetRoot(_previousRoot);
    }

    // Replaces the whole config file: a key left out of the argument is absent afterwards, not
    // kept from the constructor's config. Call it before the start-up hooks run.
    void WriteConfig(const OrderedJson& config) {
        const auto folder = _assets.path() / "Resources" / "Porthex";
        std::filesystem::create_directories(folder);
        // The temporary stream closes at the end of this statement, so the full text is on disk
        // before the config is reset.
        std::ofstream(folder / "PorthexConfig.json") << config.dump();
        Porthex::Core::Runtime::Configs::PorthexConfig::ResetForTests();
    }

    // Runs every start-up hook and steps until analytics is ready.
    void StartAll() {
        RunStartupHooks();
        // A failed assertion here returns only from this helper; the calling test carries on.
        ASSERT_TRUE(world.StepUntil([] {
            // Lets the device worker finish its work before readiness is checked, so the result
            // depends less on thread timing.
            Sdk::Device::Worker::WaitIdle();
            return XAnalytics::IsInitialized();
        }));
    }

    // A second start of the game on the same data folder.
    void Restart() {
        // Static state and Firebase's start-up state go first, then the prefs are reloaded, and
        // only then do the hooks run, so they see what a new launch would see. The log files are
        // kept, so lines from earlier launches stay in front of the new ones.
        Porthex::Core::Runtime::StaticState::ResetAllForTests();
        Porthex::Dependencies::Firebase::Mobile::Runtime::FirebaseInit::ResetForTests();
        world.ReloadPrefs();
        StartAll();
    }

    // Reads the file afresh on each call, so a test can call it again after sending more.
    std::vector<OrderedJson> AppMetricaLines() const {
        return ReadLines(Sdk::AppMetrica::AppMetrica::LogFile());
    }
    std::vector<OrderedJson> FirebaseLines() const { return ReadLines(Sdk::Firebase::Analytics::LogFile()); }

private:
    Testing::TempFolder _assets;
    std::filesystem::path _previousRoot;
};

// Covers both delivery paths in one session: the calls before readiness are queued, the later ones
// go to running providers. Both logs must show them in the order they were made.
TEST_F(AnalyticsTest, SampleSessionReachesBothServicesInOrder) {
    RunStartupHooks();
    XAnalytics::Send("First_Open");
    XAnalytics::Send("Session_Start", AnalyticsArgs{});
    AnalyticsArgs reward{{"type", "shovel_boost"}};
    XAnalytics::Send("Reward_Show", reward);
    XAnalytics::Send("Level_Finished", AnalyticsArgs{{"id", 3}});
    XAnalytics::SetUserProperty("tier", "gold");
    reward.front().second = "changed later";  // the queue keeps what was sent
    EXPECT_FALSE(XAnalytics::IsInitialized()) << "Firebase's start-up check has not answered yet";
    // The missing log file shows that the queued calls have not reached Firebase.
    EXPECT_FALSE(std::filesystem::exists(Sdk::Firebase::Analytics::LogFile()));

    ASSERT_TRUE(world.StepUntil([] {
        Sdk::Device::Worker::WaitIdle();
        return XAnalytics::IsInitialized();
    }));
    XAnalytics::Send("Inter_Show");
    // One paid impression gives AppMetrica one line and Firebase two events. AppMetrica gets a
    // mapped ad type, INTER becoming INTERSTITIAL and mrec becoming OTHER, while Firebase keeps
    // the format text as given.
    XAds::Interstitial::OnAdRevenue.Raise({0.0125, "AdMob", "inter-unit", "INTER", "USD"});
    XAds::Banner::OnAdRevenue.Raise({0.002, "Mintegral", "banner-unit", "mrec", "USD"});
    XAds::Rewarded::OnAdRevenue.Raise({0.0, "AdMob", "rewarded-unit", "rewarded", "USD"});  // unpaid: dropped

    // Shared by ad_impression and uac_revenue, which must carry the same parameters.
    const auto impression = OrderedJson::parse(R"([{"name":"ad_platform","string":"AppLovin"},
        {"name":"ad_source","string":"AdMob"},{"name":"ad_unit_name","string":"inter-unit"},
        {"name":"ad_format","string":"INTER"},{"name":"value","double":0.0125},{"name":"currency","string":"USD"}])");
    // Parameters keep their type here: the level id 3 stays a number, while Firebase receives it
    // as the string "3". An empty argument list leaves no parameters field here but gives an empty
    // array in Firebase.
    EXPECT_THAT(
        AppMetricaLines(),
        ElementsAre(
            OrderedJson::parse(
                R"({"call":"activate","api_key_set":true,"first_activation_as_update":false})"),
            OrderedJson::parse(R"({"call":"report_event","name":"First_Open"})"),
            OrderedJson::parse(R"({"call":"report_event","name":"Session_Start"})"),
            OrderedJson::parse(
                R"({"call":"report_event","name":"Reward_Show","parameters":{"type":"shovel_boost"}})"),
            OrderedJson::parse(R"({"call":"report_event","name":"Level_Finished","parameters":{"id":3}})"),
            OrderedJson::parse(R"({"call":"report_user_profile","attributes":{"tier":"gold"}})"),
            OrderedJson::parse(R"({"call":"report_event","name":"Inter_Show"})"),
            OrderedJson::parse(R"({"call":"report_ad_revenue","revenue":0.0125,"currency":"USD",
                                "ad_network":"AdMob","ad_type":"INTERSTITIAL","ad_unit_name":"inter-unit"})"),
            OrderedJson::parse(R"({"call":"report_ad_revenue","revenue":0.002,"currency":"USD",
                                "ad_network":"Mintegral","ad_type":"OTHER","ad_unit_name":"banner-unit"})")));
    const auto bannerLines = FirebaseLines();
    // ElementsAre also fixes the length: eight spelled-out lines plus two for the banner make ten.
    // A line from the zero-revenue ad would fail the match.
    EXPECT_THAT(
        bannerLines,
        ElementsAre(
            OrderedJson::parse(R"({"call":"log_event","name":"First_Open"})"),
            OrderedJson::parse(R"({"call":"log_event","name":"Session_Start","parameters":[]})"),
            OrderedJson::parse(
                R"({"call":"log_event","name":"Reward_Show","parameters":[{"name":"type","string":"shovel_boost"}]})"),
            OrderedJson::parse(
                R"({"call":"log_event","name":"Level_Finished","parameters":[{"name":"id","string":"3"}]})"),
            OrderedJson::parse(R"({"call":"set_user_property","name":"tier","value":"gold"})"),
            OrderedJson::parse(R"({"call":"log_event","name":"Inter_Show"})"),
            OrderedJson{{"call", "log_event"}, {"name", "ad_impression"}, {"parameters", impression}},
            OrderedJson{{"call", "log_event"}, {"name", "uac_revenue"}, {"parameters", impression}},
            testing::_, testing::_));  // the banner's pair

    // The activation line records only that a key was set. The key's text must not turn up in
    // either SDK log or in the engine log.
    const auto secret = "k-SECRET-42";
    EXPECT_EQ(ReadText(Sdk::AppMetrica::AppMetrica::LogFile()).find(secret), std::string::npos);
    EXPECT_EQ(ReadText(Sdk::Firebase::Analytics::LogFile()).find(secret), std::string::npos);
    EXPECT_FALSE(world.log().Contains(secret));
}

TEST_F(AnalyticsTest, RevenueSwitchesAreReadPerService) {
    // Replaces the fixture's config before start-up. The AppMetrica switch is given as the text
    // "true" and must still count as on, and the API key is left out.
    WriteConfig({{"AppMetricaSendAdRevenue", "true"}, {"FirebaseAnalyticsSendAdRevenue", false}});
    StartAll();
    XAds::Rewarded::OnAdRevenue.Raise({0.01, "AdMob", "rewarded-unit", "Rewarded", "USD"});
    EXPECT_EQ(AppMetricaLines().back()["ad_type"], "REWARDED");
    // The first line is the activation, which reports the missing key as false and does not stop
    // the revenue line from being written.
    EXPECT_EQ(AppMetricaLines().front()["api_key_set"], false);
    // Revenue was the only thing sent, so with its switch off Firebase has nothing to write and no
    // log file appears.
    EXPECT_FALSE(std::filesystem::exists(Sdk::Firebase::Analytics::LogFile()));
}

TEST_F(AnalyticsTest, FirstLaunchFlagReadsOneOnlyOnAFreshDataFolder) {
    StartAll();
    Restart();
    Restart();
    std::vector<OrderedJson> activations;
    // The log holds the lines of all three launches, so the activations are picked out: the first
    // reads false, the two restarts true.
    for (const auto& line : AppMetricaLines())
        if (line["call"] == "activate") activations.push_back(line["first_activation_as_update"]);
    EXPECT_THAT(activations, ElementsAre(false, true, true));

    Engine::Prefs::DeleteAll();  // the whole store cleared, as a reinstall would
    // Restart reloads the prefs, so the cleared store has to be saved first or the old values
    // could come back.
    Engine::Prefs::Save();
    Restart();
    // Nothing is sent after start-up, so the last line is the newest activation.
    EXPECT_EQ(AppMetricaLines().back()["first_activation_as_update"], false);
}

// Records what it is given; throws on the event named "boom".
class ScriptedProvider : public IAnalyticsProvider {
public:
    // Keeps a reference to the journal, which must outlive the provider. Providers that share one
    // journal also show the order in which they were called. With instant set to false, start-up
    // waits for the test.
    explicit ScriptedProvider(std::string name, std::vector<std::string>& journal, bool instant = true)
        : _name(std::move(name)), _journal(journal), _instant(instant) {}
    Engine::Task<> Init() override {
        if (!_instant) co_await started.GetTask();
    }
    void Send(std::string_view eventName) override { Note(eventName); }
    // Notes only the number of arguments, so "b" with none becomes "b+0" and differs from a plain
    // "b".
    void Send(std::string_view eventName, const AnalyticsArgs& args) override {
        Note(std::string(eventName) + "+" + std::to_string(args.size()));
    }
    void SendAdRevenue(const AdRevenue&) override {}
    void SetUserProperty(std::string_view name, std::string_view value) override {
        Note(std::string(name) + "=" + std::string(value));
    }
    // Public so that the test decides when a provider that is not instant finishes Init.
    Engine::CompletionSource<> started;

private:
    // Only the provider named "first" throws, and it does so before writing, so a failed call
    // leaves no entry. The prefix test also catches "boom+1", the form with arguments.
    void Note(std::string_view what) {
        if (_name == "first" && what.starts_with("boom")) throw std::runtime_error("back-end down");
        _journal.push_back(_name + ":" + std::string(what));
    }
    std::string _name;
    std::vector<std::string>& _journal;
    bool _instant;
};

TEST_F(AnalyticsTest, OneFailingProviderCostsTheOtherNothing) {
    std::vector<std::string> journal;
    auto first = std::make_shared<ScriptedProvider>("first", journal);
    auto second = std::make_shared<ScriptedProvider>("second", journal, false);
    XAnalytics::InitWith({first, second}).Forget();
    XAnalytics::Send("a");
    XAnalytics::Send("boom", AnalyticsArgs{{"x", 1}});
    XAnalytics::SetUserProperty("p", "v");
    XAnalytics::Send("b", AnalyticsArgs{});
    // The first provider is ready, but the second is still waiting in Init, so neither has
    // received anything.
    EXPECT_TRUE(journal.empty());

    second->started.SetResult();
    // Checked without stepping the world: completing the second provider's Init must be enough to
    // finish start-up.
    ASSERT_TRUE(XAnalytics::IsInitialized());
    XAnalytics::Send("boom");
    XAnalytics::Send("c");
    // Queued events are replayed before queued user properties, so "p=v" follows "b+0" although it
    // was set earlier. Each call goes to the first provider and then the second, and both "boom"
    // calls are missing for the first alone.
    EXPECT_THAT(journal, ElementsAre("first:a", "second:a", "second:boom+1", "first:b+0", "second:b+0",
                                     "first:p=v", "second:p=v", "second:boom", "first:c", "second:c"));
    // One error for the queued "boom" and one for the live one.
    EXPECT_EQ(world.log().CountContaining(Engine::LogLevel::Error, "back-end down"), 2);
}

TEST_F(AnalyticsTest, NothingIsDeliveredWhileAProviderHasNotStarted) {
    std::vector<std::string> journal;
    auto second = std::make_shared<ScriptedProvider>("second", journal, false);
    XAnalytics::InitWith({std::make_shared<ScriptedProvider>("first", journal), second}).Forget();
    // Stepping alone must not end the wait, since the second provider's Init is never completed
    // here.
    world.Step(10);
    XAnalytics::Send("a");
    EXPECT_FALSE(XAnalytics::IsInitialized());
    EXPECT_TRUE(journal.empty());
}

// One name to check, the kind it is used as, and whether it should pass.
struct NameRow {
    FirebaseAnalyticsProvider::NameKind kind;
    std::string name;
    bool accepted;
};

TEST(FirebaseNames, RejectedNamesAreTold) {
    using K = FirebaseAnalyticsProvider::NameKind;
    // The rules depend on the kind. An event may have 40 characters but not 41, a user property 24
    // but not 25, and "first_open" is refused as an event yet accepted as a parameter.
    const std::vector<NameRow> rows{
        {K::Event, "Level_Finished", true},
        {K::Event, "ad_impression", true},
        {K::Event, "", false},
        {K::Event, "1st_open", false},
        {K::Event, "chest-open", false},
        {K::Event, "firebase_open", false},
        {K::Event, "first_open", false},
        {K::Parameter, "first_open", true},
        {K::Event, std::string(40, 'a'), true},
        {K::Event, std::string(41, 'a'), false},
        {K::Parameter, "ga_source", false},
        {K::UserProperty, std::string(24, 'u'), true},
        {K::UserProperty, std::string(25, 'u'), false},
    };
    for (const auto& row : rows) {
        // An empty optional means that the name is accepted, hence the negation.
        EXPECT_EQ(!FirebaseAnalyticsProvider::RejectionReason(row.kind, row.name).has_value(), row.accepted)
            << row.name;
    }
}

TEST_F(AnalyticsTest, RejectedNamesAreLoggedAndStillSent) {
    StartAll();
    XAnalytics::Send("chest-open", AnalyticsArgs{{"booster id", "x"}});
    // The quotes are part of the searched text, so the whole name must appear as it was sent. The
    // event name and the parameter name each get one warning.
    EXPECT_EQ(world.log().CountContaining(Engine::LogLevel::Warning, "\"chest-open\""), 1);
    EXPECT_EQ(world.log().CountContaining(Engine::LogLevel::Warning, "\"booster id\""), 1);
    EXPECT_EQ(FirebaseLines().back()["name"], "chest-open");
}

}  // namespace
