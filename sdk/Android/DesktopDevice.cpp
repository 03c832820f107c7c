/*
 * Builds the Android classes that the Java layer looks up and gives them bodies that act on the
 * device profile. A caller goes from the player's current activity through getSystemService to a
 * vibrator, directly or by way of the manager, and its vibrations end in one mutex-guarded record.
 * The objects handed out keep no state of their own about the device, so each one answers alike.
 * The record's mutex is not recursive, so code that locks it must not call another function here
 * that does.
 */
#include "sdk/Android/DesktopDevice.h"

#include "sdk/Android/BannerPlugin.h"

#include "engine/Core/Log.h"
#include "sdk/Android/Java.h"
#include "sdk/Device/Profile.h"

#include <mutex>

namespace Sdk::Android {
namespace {

constexpr const char* VibratorService = "vibrator";
constexpr const char* VibratorManagerService = "vibrator_manager";
// The value Android uses for "let the device choose"; it is accepted although it lies outside
// 1..255.
constexpr std::int32_t DefaultAmplitude = -1;

// What the tests read back, together with the one activity object; the mutex guards all of it.
struct Record {
    std::mutex mutex;
    std::vector<Vibration> vibrations;
    std::vector<std::string> services;
    JavaRef activity;
};

Record& TheRecord() {
    static Record r;
    return r;
}

enum class VibratorKind { Present, None, Broken };

// The profile is consulted at each call, not when a vibrator object is made. A missing entry means
// a vibrator is fitted, and so does an unusable one, after a warning.
VibratorKind Kind() {
    // Kept in a local because the iterator below points into it.
    const auto section = Device::Profile::Section("android");
    const auto it = section.find("vibrator");
    if (it == section.end()) return VibratorKind::Present;
    if (it->is_boolean()) return it->get<bool>() ? VibratorKind::Present : VibratorKind::None;
    if (it->is_string() && it->get<std::string>() == "broken") return VibratorKind::Broken;
    Engine::Log::Warning("Device profile: android.vibrator must be true, false or \"broken\"; taking true");
    return VibratorKind::Present;
}

void Vibrate(Vibration v) {
    // With no vibrator, or a broken one, the call is neither logged nor recorded.
    if (Kind() != VibratorKind::Present) return;
    auto& r = TheRecord();
    std::lock_guard lock(r.mutex);
    // Every tap vibrates: the first shows that the road works, the rest are only recorded.
    if (r.vibrations.empty()) {
        if (v.amplitude)
            Engine::Log::Info("Vibrator: {} ms one-shot, amplitude {} (further vibrations are not logged)",
                              v.milliseconds, *v.amplitude);
        else
            Engine::Log::Info("Vibrator: {} ms (further vibrations are not logged)", v.milliseconds);
    }
    r.vibrations.push_back(v);
}

// A lambda that returns this has JavaValue as its deduced result, so it needs no trailing return
// type.
JavaValue Void() {
    return std::monostate{};
}

// Makes a new object at each call. The two vibrate overloads are told apart by argument type: a
// long of 50 records 50 ms without an amplitude, while an effect records both of its values. An
// int fits neither, as the method lookup does no widening.
JavaRef MakeVibrator() {
    std::vector<JavaMethod> methods;
    methods.push_back({"hasVibrator", {}, [](JavaObjectData*, const JavaArgs&) -> JavaValue {
                           return Kind() == VibratorKind::Present;
                       }});
    methods.push_back({"vibrate", {JavaType::Long}, [](JavaObjectData*, const JavaArgs& a) {
                           Vibrate({std::get<std::int64_t>(a[0]), std::nullopt});
                           return Void();
                       }});
    methods.push_back({"vibrate",
                       {JavaType::Object},
                       [](JavaObjectData*, const JavaArgs& a) {
                           const auto* effect = std::get_if<JavaRef>(&a[0]);
                           // The lookup lets null, a proxy or an object of another class through
                           // for an Object parameter, so the class is checked here before its
                           // fields are read.
                           if (!effect || !*effect || (*effect)->className() != "android.os.VibrationEffect")
                               throw JavaException("java.lang.IllegalArgumentException",
                                                   "not a VibrationEffect");
                           // Relies on the field names and exact integer types that CreateOneShot
                           // stores; a missing name or another type would throw a C++ exception
                           // instead of a Java one.
                           Vibrate({std::get<std::int64_t>((*effect)->fields.at("timing")),
                                    std::get<std::int32_t>((*effect)->fields.at("amplitude"))});
                           return Void();
                       },
                       26});
    // Does nothing, and leaves the recorded vibrations in place.
    methods.push_back({"cancel", {}, [](JavaObjectData*, const JavaArgs&) { return Void(); }});
    return std::make_shared<JavaObjectData>("android.os.SystemVibrator", std::move(methods));
}

JavaRef MakeVibratorManager() {
    std::vector<JavaMethod> methods;
    methods.push_back({"getDefaultVibrator", {}, [](JavaObjectData*, const JavaArgs&) -> JavaValue {
                           return MakeVibrator();
                       }});
    return std::make_shared<JavaObjectData>("android.os.SystemVibratorManager", std::move(methods));
}

JavaRef MakeActivity() {
    std::vector<JavaMethod> methods;
    methods.push_back(
        {"getSystemService", {JavaType::String}, [](JavaObjectData*, const JavaArgs& a) -> JavaValue {
             const auto* name = std::get_if<std::string>(&a[0]);
             // A null name gets null back and is not recorded.
             if (!name) return nullptr;
             {
                 auto& r = TheRecord();
                 std::lock_guard lock(r.mutex);
                 // Recorded before the name is judged, so unknown and refused services show up in
                 // the list as well.
                 r.services.push_back(*name);
             }
             const bool vibratorService = *name == VibratorService;
             // The manager exists from API level 31: at level 30 the same name falls through to
             // null, even with a broken vibrator.
             const bool managerService = *name == VibratorManagerService && JavaVM::ApiLevel() >= 31;
             if ((vibratorService || managerService) && Kind() == VibratorKind::Broken)
                 throw JavaException("java.lang.SecurityException", "the vibrator service refused this app");
             if (vibratorService) return MakeVibrator();
             if (managerService) return MakeVibratorManager();
             return nullptr;
         }});
    return std::make_shared<JavaObjectData>("org.delvik.engine.DelvikActivity", std::move(methods));
}

JavaValue Activity() {
    auto& r = TheRecord();
    std::lock_guard lock(r.mutex);
    // Made at the first request and then shared, so callers get the same activity until a reset.
    // Creating it under the lock keeps two threads from making one each.
    if (!r.activity) r.activity = MakeActivity();
    return r.activity;
}

JavaValue CreateOneShot(JavaObjectData*, const JavaArgs& a) {
    const auto ms = std::get<std::int64_t>(a[0]);
    const auto amplitude = std::get<std::int32_t>(a[1]);
    // The limits are inclusive: 1 ms passes and 0 throws; amplitudes -1, 1 and 255 pass, while 0
    // and 256 throw.
    if (ms <= 0) throw JavaException("java.lang.IllegalArgumentException", "timing must be positive");
    if (amplitude != DefaultAmplitude && (amplitude < 1 || amplitude > 255))
        throw JavaException("java.lang.IllegalArgumentException", "amplitude must be -1 or in 1..255");
    auto effect = std::make_shared<JavaObjectData>("android.os.VibrationEffect", std::vector<JavaMethod>{});
    // The effect has no methods and only carries these two values to vibrate(VibrationEffect),
    // which reads them by the same names.
    effect->fields["timing"] = ms;
    effect->fields["amplitude"] = amplitude;
    return effect;
}

}  // namespace

void DesktopDevice::Install() {
    static std::once_flag once;
    // Each class lookup comes through here, so the work must happen once. Nothing inside may look
    // a class up, as that would enter the same call_once again and hang.
    std::call_once(once, [] {
        JavaClassData version{"android.os.Build$VERSION", 1, {}, {}};
        // Static fields are functions run at each read, so SDK_INT gives the API level of that
        // moment and not the one at registration.
        version.staticFields["SDK_INT"] = {[]() -> JavaValue { return JavaVM::ApiLevel(); }};
        JavaVM::RegisterClass(std::move(version));

        JavaClassData player{PlayerClass, 1, {}, {}};
        player.staticFields["currentActivity"] = {[] { return Activity(); }};
        JavaVM::RegisterClass(std::move(player));

        JavaClassData context{"android.content.Context", 1, {}, {}};
        context.staticFields["VIBRATOR_SERVICE"] = {
            []() -> JavaValue { return std::string(VibratorService); }};
        // The 31 hides the field on older levels, where reading it throws NoSuchFieldError.
        context.staticFields["VIBRATOR_MANAGER_SERVICE"] = {
            []() -> JavaValue { return std::string(VibratorManagerService); }, 31};
        JavaVM::RegisterClass(std::move(context));

        // Below API level 26 the whole class is reported as not found, matching the vibrate
        // overload that takes it.
        JavaClassData effect{"android.os.VibrationEffect", 26, {}, {}};
        effect.staticFields["DEFAULT_AMPLITUDE"] = {[]() -> JavaValue { return DefaultAmplitude; }};
        effect.staticMethods.push_back({"createOneShot", {JavaType::Long, JavaType::Int}, &CreateOneShot});
        JavaVM::RegisterClass(std::move(effect));

        BannerPlugin::Install();
    });
}

// Returns a copy, so the caller can read it while other threads go on vibrating.
std::vector<Vibration> DesktopDevice::Vibrations() {
    auto& r = TheRecord();
    std::lock_guard lock(r.mutex);
    return r.vibrations;
}

std::vector<std::string> DesktopDevice::ServiceRequests() {
    auto& r = TheRecord();
    std::lock_guard lock(r.mutex);
    return r.services;
}

void DesktopDevice::ResetForTests() {
    // Done before the lock is taken, as the plug-in has a mutex of its own.
    BannerPlugin::ResetForTests();
    auto& r = TheRecord();
    std::lock_guard lock(r.mutex);
    r.vibrations.clear();
    r.services.clear();
    // The next request builds a new activity; code that holds the old one can go on using it. The
    // registered classes stay, since Install will not run again.
    r.activity.reset();
}

}  // namespace Sdk::Android
