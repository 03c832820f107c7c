/*
 * Imitates the Java side of a native bridge: a registry of classes by name, method lookup by name
 * and argument types, and failures thrown as the matching Java exceptions. Calls on an object and
 * static calls meet in one lookup, which runs the first method that fits. The API level hides
 * classes, methods and static fields that are newer than the device. Proxies go the other way and
 * pass calls from the Java side to C++ handlers. Handlers, method bodies and field readers run
 * with no lock of this code held, so they may call back in.
 */
#include "sdk/Android/Java.h"

#include "sdk/Android/DesktopDevice.h"
#include "sdk/Device/Profile.h"

#include <atomic>

namespace Sdk::Android {
namespace {

// Class data is const once registered and held by shared_ptr, so a class already found stays valid
// when its name is registered again. std::less<> allows a lookup by string_view without making a
// string.
struct Registry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const JavaClassData>, std::less<>> classes;
};

Registry& TheRegistry() {
    static Registry r;
    return r;
}

// Counts the live AndroidJavaClass objects, so that a reference never released can be noticed;
// atomic because they may come and go on several threads.
std::atomic<int>& ClassReferences() {
    static std::atomic<int> n{0};
    return n;
}

// Compares the exact type held, without Java's widening: an int does not fit a long parameter, nor
// a float a double. Null fits String and Object only.
bool Matches(JavaType type, const JavaValue& v) {
    switch (type) {
        // No argument can be of type void.
        case JavaType::Void:
            return false;
        case JavaType::Boolean:
            return std::holds_alternative<bool>(v);
        case JavaType::Int:
            return std::holds_alternative<std::int32_t>(v);
        case JavaType::Long:
            return std::holds_alternative<std::int64_t>(v);
        case JavaType::Float:
            return std::holds_alternative<float>(v);
        case JavaType::Double:
            return std::holds_alternative<double>(v);
        case JavaType::String:
            return std::holds_alternative<std::string>(v) || std::holds_alternative<std::nullptr_t>(v);
        case JavaType::Object:
            return std::holds_alternative<JavaRef>(v) || std::holds_alternative<std::nullptr_t>(v) ||
                   std::holds_alternative<std::shared_ptr<AndroidJavaProxy>>(v);
    }
    return false;
}

// Writes the argument types, not their values, for the error messages: createBanner("x", true)
// becomes createBanner(String, boolean).
std::string Signature(std::string_view name, const JavaArgs& args) {
    std::string s(name);
    s += '(';
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) s += ", ";
        s += DescribeValue(args[i]);
    }
    return s + ')';
}

}  // namespace

const char* ToString(JavaType type) {
    switch (type) {
        case JavaType::Void:
            return "void";
        case JavaType::Boolean:
            return "boolean";
        case JavaType::Int:
            return "int";
        case JavaType::Long:
            return "long";
        case JavaType::Float:
            return "float";
        case JavaType::Double:
            return "double";
        case JavaType::String:
            return "String";
        case JavaType::Object:
            return "Object";
    }
    return "?";
}

std::string DescribeValue(const JavaValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "void"; }
        std::string operator()(std::nullptr_t) const { return "null"; }
        std::string operator()(bool) const { return "boolean"; }
        std::string operator()(std::int32_t) const { return "int"; }
        std::string operator()(std::int64_t) const { return "long"; }
        std::string operator()(float) const { return "float"; }
        std::string operator()(double) const { return "double"; }
        std::string operator()(const std::string&) const { return "String"; }
        // An empty reference reads as null, like nullptr itself; otherwise the object's own class
        // name is given, which tells more than "Object".
        std::string operator()(const JavaRef& r) const { return r ? r->className() : "null"; }
        std::string operator()(const std::shared_ptr<AndroidJavaProxy>& p) const {
            return p ? p->JavaInterface() : "null";
        }
    };
    return std::visit(Visitor{}, value);
}

void JavaVM::RegisterClass(JavaClassData cls) {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // Copied first, because cls is moved from in the next statement. A second registration under
    // the same name replaces the first.
    auto name = cls.name;
    r.classes[name] = std::make_shared<const JavaClassData>(std::move(cls));
}

std::shared_ptr<const JavaClassData> JavaVM::FindClass(std::string_view name) {
    // Must come before the lock: the first call registers the device's classes, and RegisterClass
    // takes the same mutex.
    DesktopDevice::Install();
    std::shared_ptr<const JavaClassData> found;
    {
        auto& r = TheRegistry();
        std::lock_guard lock(r.mutex);
        if (auto it = r.classes.find(name); it != r.classes.end()) found = it->second;
    }
    // A class newer than the device counts as missing: one that needs API level 26 is not found at
    // 25.
    if (!found || found->sinceApi > ApiLevel())
        throw JavaException("java.lang.ClassNotFoundException", std::string(name));
    return found;
}

int JavaVM::ApiLevel() {
    // Read from the profile at each call, with 33 when it names no level.
    return static_cast<int>(Device::Profile::GetInt("android", "apiLevel", 33));
}

int JavaVM::LiveClassReferences() {
    return ClassReferences().load();
}

JavaValue JavaVM::Invoke(const std::vector<JavaMethod>& methods, std::string_view owner,
                         std::string_view name, JavaObjectData* self, const JavaArgs& args) {
    // Read once, so a single level applies to all the candidates of this call.
    const int api = ApiLevel();
    // The order of registration decides between overloads; there is no ranking by closeness. A
    // null that fits both a String and an Object version runs whichever was registered first.
    for (const auto& m : methods) {
        // The count is compared here because the loop below indexes the parameters by the
        // argument's position.
        if (m.name != name || m.parameters.size() != args.size() || m.sinceApi > api) continue;
        bool fits = true;
        for (std::size_t i = 0; i < args.size() && fits; ++i) fits = Matches(m.parameters[i], args[i]);
        if (fits) return m.body(self, args);
    }
    throw JavaException("java.lang.NoSuchMethodError", std::string(owner) + "." + Signature(name, args));
}

JavaValue AndroidJavaObject::CallRaw(std::string_view method, const JavaArgs& args) const {
    // A call on an empty reference fails as it would in Java, and the message names the attempted
    // method.
    if (!_ref)
        throw JavaException("java.lang.NullPointerException",
                            "Attempt to invoke " + Signature(method, args) + " on a null object reference");
    return JavaVM::Invoke(_ref->methods(), _ref->className(), method, _ref.get(), args);
}

// If the lookup throws, the body does not run and neither does the destructor, so the count stays
// right.
AndroidJavaClass::AndroidJavaClass(std::string_view className) : _class(JavaVM::FindClass(className)) {
    ++ClassReferences();
}

AndroidJavaClass::~AndroidJavaClass() {
    --ClassReferences();
}

JavaValue AndroidJavaClass::GetStaticRaw(std::string_view field) const {
    // A field newer than the device is treated like one that does not exist. The value is computed
    // by the final call, at each read.
    auto it = _class->staticFields.find(field);
    if (it == _class->staticFields.end() || it->second.sinceApi > JavaVM::ApiLevel())
        throw JavaException("java.lang.NoSuchFieldError", _class->name + "." + std::string(field));
    return it->second.value();
}

JavaValue AndroidJavaClass::CallStaticRaw(std::string_view method, const JavaArgs& args) const {
    // A static method has no object, so its body receives nullptr as self.
    return JavaVM::Invoke(_class->staticMethods, _class->name, method, nullptr, args);
}

JavaValue AndroidJavaProxy::Invoke(std::string_view method, const JavaArgs& args) {
    // The handler is copied out and called without the lock, so it may call Implement on this
    // proxy, even to replace itself. A name without a handler, or with an empty one, ends in
    // NoSuchMethodError.
    Handler handler;
    {
        std::lock_guard lock(_mutex);
        if (auto it = _handlers.find(method); it != _handlers.end()) handler = it->second;
    }
    if (!handler)
        throw JavaException("java.lang.NoSuchMethodError", _javaInterface + "." + Signature(method, args));
    return handler(args);
}

void AndroidJavaProxy::Implement(std::string method, Handler handler) {
    std::lock_guard lock(_mutex);
    // A later handler for the same method replaces the earlier one; a call already under way
    // finishes with its copy.
    _handlers[std::move(method)] = std::move(handler);
}

namespace detail {

std::string StringOf(const JavaValue& value, std::string_view what) {
    // Null is a mismatch too and is not turned into an empty string; the error then says "is null,
    // not a String".
    if (auto* s = std::get_if<std::string>(&value)) return *s;
    ThrowTypeMismatch(what, "a String", value);
}

// Never returns, which StringOf relies on after its failed check. With what = "name" and an int
// the message is "name is int, not a String".
void ThrowTypeMismatch(std::string_view what, std::string_view wanted, const JavaValue& got) {
    throw JavaException("java.lang.ClassCastException",
                        std::string(what) + " is " + DescribeValue(got) + ", not " + std::string(wanted));
}

}  // namespace detail

}  // namespace Sdk::Android
