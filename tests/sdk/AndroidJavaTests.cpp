/*
 * Checks the C++ bridge to Java classes, objects and proxies against a device described by a
 * profile. A test first sets the API level and the vibrator through the profile, then looks up
 * classes, reads static fields or calls methods, and compares the results, the recorded vibrations
 * or the Java exception. The last test turns the direction round and has another thread call into
 * a C++ proxy.
 */
#include "SdkTest.h"

#include "sdk/Android/Java.h"

#include <thread>

using namespace Sdk::Android;
using Sdk::Device::Profile;

namespace {

class AndroidJavaTest : public Testing::SdkTest {
protected:
    // The vibrator is JSON rather than a bool because the profile also takes a text such as
    // "broken", for which the service lookup throws.
    void Device(int api, Engine::Json vibrator = true) {
        Profile::Set({{"android", {{"apiLevel", api}, {"vibrator", vibrator}}}});
    }
    static AndroidJavaObject Activity() {
        AndroidJavaClass player(PlayerClass);
        return player.GetStatic<AndroidJavaObject>("currentActivity");
    }
    // Reaches the service as Java code would, from the activity by the service's name. The class
    // references used on the way are locals and end with the call, while the returned object stays
    // usable.
    static AndroidJavaObject Vibrator() {
        AndroidJavaClass context("android.content.Context");
        return Activity().Call<AndroidJavaObject>("getSystemService",
                                                  context.GetStatic<std::string>("VIBRATOR_SERVICE"));
    }
};

TEST_F(AndroidJavaTest, StaticFieldsAreTypedAndFollowTheApiLevel) {
    Device(30);
    AndroidJavaClass version("android.os.Build$VERSION");
    EXPECT_EQ(version.GetStatic<std::int32_t>("SDK_INT"), 30);
    EXPECT_THROW(version.GetStatic<std::int64_t>("SDK_INT"), JavaException);  // an int is not a long
    EXPECT_THROW(version.GetStatic<std::string>("SDK_INT"), JavaException);

    AndroidJavaClass context("android.content.Context");
    EXPECT_THROW(context.GetStatic<std::string>("VIBRATOR_MANAGER_SERVICE"), JavaException);  // since 31
    // The class reference made at level 30 is kept on purpose: the field appears through it once
    // the profile says 31, so the level is checked at each read and not when the class is found.
    Device(31);
    EXPECT_EQ(context.GetStatic<std::string>("VIBRATOR_MANAGER_SERVICE"), "vibrator_manager");
}

TEST_F(AndroidJavaTest, ClassesThatTheDeviceLacksAreNotFound) {
    // The constructor itself does the lookup, so a missing class throws before any member is used.
    // VibrationEffect is absent at 25 and present at 26.
    Device(25);
    EXPECT_THROW(AndroidJavaClass("android.os.VibrationEffect"), JavaException);
    EXPECT_THROW(AndroidJavaClass("com.example.Nothing"), JavaException);
    Device(26);
    AndroidJavaClass effect("android.os.VibrationEffect");
    EXPECT_EQ(effect.GetStatic<std::int32_t>("DEFAULT_AMPLITUDE"), -1);
}

TEST_F(AndroidJavaTest, ClassReferencesAreReleasedAlsoWhenAReadFails) {
    // The count is compared with its starting value, so references held elsewhere do not matter.
    const int before = JavaVM::LiveClassReferences();
    try {
        AndroidJavaClass version("android.os.Build$VERSION");
        EXPECT_EQ(JavaVM::LiveClassReferences(), before + 1);
        // The throw leaves the block while the class object is alive, so its destructor has to
        // give the reference back during unwinding.
        version.GetStatic<std::int32_t>("NO_SUCH_FIELD");
    } catch (const JavaException& e) {
        EXPECT_EQ(e.JavaClass(), "java.lang.NoSuchFieldError");
    }
    EXPECT_EQ(JavaVM::LiveClassReferences(), before);
}

TEST_F(AndroidJavaTest, CallsPickTheOverloadByArgumentType) {
    Device(26);
    auto vibrator = Vibrator();
    AndroidJavaClass effects("android.os.VibrationEffect");
    // The explicit 64-bit type makes this a Java long; a plain 15 would be an int.
    vibrator.Call("vibrate", std::int64_t{15});
    // An object argument selects the other vibrate overload. The duration is a long and the
    // amplitude an int, hence the two ways of writing the numbers.
    vibrator.Call("vibrate", effects.CallStatic<AndroidJavaObject>("createOneShot", std::int64_t{20}, -1));
    const auto v = DesktopDevice::Vibrations();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].milliseconds, 15);
    // The plain call carries no amplitude at all, which differs from the effect's explicit -1.
    EXPECT_FALSE(v[0].amplitude);
    EXPECT_EQ(v[1].milliseconds, 20);
    EXPECT_EQ(v[1].amplitude, -1);
    // Only the first is logged: a tap vibrates every time.
    EXPECT_EQ(world.log().CountContaining("Vibrator: 15 ms"), 1);
    // This shorter text would also count a line for the 20 ms effect, so a result of 1 shows that
    // none was written.
    EXPECT_EQ(world.log().CountContaining("Vibrator:"), 1);

    // An int where the method takes a long matches no overload.
    EXPECT_THROW(vibrator.Call("vibrate", 15), JavaException);
    EXPECT_THROW(effects.CallStatic<AndroidJavaObject>("createOneShot", 20, -1), JavaException);
    // The argument types fit here; it is the duration of zero that is refused.
    EXPECT_THROW(effects.CallStatic<AndroidJavaObject>("createOneShot", std::int64_t{0}, -1), JavaException);
    EXPECT_THROW(AndroidJavaObject().Call("vibrate", std::int64_t{1}), JavaException);  // null reference
}

TEST_F(AndroidJavaTest, TheVibratorFollowsTheProfile) {
    struct Case {
        Engine::Json vibrator;
        bool has;
        std::size_t recorded;
        bool serviceThrows;
    };
    for (const auto& c :
         {Case{true, true, 1, false}, Case{false, false, 0, false}, Case{"broken", false, 0, true}}) {
        SCOPED_TRACE(c.vibrator.dump());
        // Recordings from the case before must go, or the device without a vibrator would count
        // the 40 ms of the first case.
        ResetSdk();
        Device(25, c.vibrator);
        if (c.serviceThrows) {
            EXPECT_THROW(Vibrator(), JavaException);
            continue;
        }
        auto vibrator = Vibrator();
        EXPECT_EQ(vibrator.Call<bool>("hasVibrator"), c.has);
        // Without a vibrator the call still returns normally and just records nothing.
        vibrator.Call("vibrate", std::int64_t{40});
        EXPECT_EQ(DesktopDevice::Vibrations().size(), c.recorded);
    }
}

// A proxy that notes each event's text and the thread that brought it. The handler runs on the
// thread that calls Invoke, so the lists are filled under the mutex.
class Listener : public AndroidJavaProxy {
public:
    Listener() : AndroidJavaProxy("com.example.Listener") {
        Implement("onEvent", [this](const JavaArgs& args) -> JavaValue {
            std::lock_guard lock(mutex);
            // Both accesses are checked: a call without arguments, or with a first argument that
            // is no string, throws instead of recording.
            received.push_back(std::get<std::string>(args.at(0)));
            threads.push_back(std::this_thread::get_id());
            return std::monostate{};
        });
    }
    std::mutex mutex;
    std::vector<std::string> received;
    std::vector<std::thread::id> threads;
};

TEST_F(AndroidJavaTest, ProxiesAreCalledByMethodNameFromAnyThread) {
    auto listener = std::make_shared<Listener>();
    std::thread javaThread([proxy = std::shared_ptr<AndroidJavaProxy>(listener)] {
        proxy->Invoke("onEvent", {std::string("loaded")});
        // The exception has to be caught inside the thread's function, since one that escaped it
        // would end the program.
        EXPECT_THROW(proxy->Invoke("onOther", {}), JavaException);
    });
    // The id is taken before the join, because a joined std::thread only returns the empty id.
    const auto javaId = javaThread.get_id();
    javaThread.join();
    // After the join nothing writes to the lists, so they are read without the lock. The assertion
    // stops the test before front() could touch an empty list.
    ASSERT_EQ(listener->received, std::vector<std::string>{"loaded"});
    EXPECT_EQ(listener->threads.front(), javaId);
}

}  // namespace
