#pragma once
// Stand-in for the engine's interop layer over Android Java classes. The "Java side" is a registry of
// classes written in C++ (the desktop device registers the Android ones it answers); the wrappers
// AndroidJavaClass, AndroidJavaObject and AndroidJavaProxy are what providers use, as on a phone:
// classes by name, typed static fields, static and instance calls chosen by name and argument types,
// and interfaces implemented on our side and called by method name from any Java thread.
// Classes, fields and methods carry the API level they appeared in; on an older device (the profile's
// "android.apiLevel") they do not exist, as on a real one.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace Sdk::Android {

class JavaObjectData;
class AndroidJavaProxy;
using JavaRef = std::shared_ptr<JavaObjectData>;

// A Java value: void (monostate), null, the primitives, a string, an object, or one of our proxies.
using JavaValue = std::variant<std::monostate, std::nullptr_t, bool, std::int32_t, std::int64_t, float,
                               double, std::string, JavaRef, std::shared_ptr<AndroidJavaProxy>>;
using JavaArgs = std::vector<JavaValue>;

enum class JavaType { Void, Boolean, Int, Long, Float, Double, String, Object };
const char* ToString(JavaType type);
std::string DescribeValue(const JavaValue& value);

// A Java exception thrown across the interop boundary ("java.lang.NoSuchMethodError: ...").
class JavaException : public std::runtime_error {
public:
    JavaException(std::string javaClass, const std::string& message)
        : std::runtime_error(javaClass + ": " + message), _javaClass(std::move(javaClass)) {}
    const std::string& JavaClass() const { return _javaClass; }

private:
    std::string _javaClass;
};

// One method of the Java side; `self` is null for static methods.
struct JavaMethod {
    std::string name;
    std::vector<JavaType> parameters;
    std::function<JavaValue(JavaObjectData* self, const JavaArgs& args)> body;
    int sinceApi = 1;
};

// One static field; its value is read at each access.
struct JavaField {
    std::function<JavaValue()> value;
    int sinceApi = 1;
};

struct JavaClassData {
    std::string name;
    int sinceApi = 1;
    std::map<std::string, JavaField, std::less<>> staticFields;
    std::vector<JavaMethod> staticMethods;
};

// An object on the Java side: its class name, its instance methods and a little state for the stand-ins.
class JavaObjectData {
public:
    JavaObjectData(std::string className, std::vector<JavaMethod> methods)
        : _className(std::move(className)), _methods(std::move(methods)) {}
    const std::string& className() const { return _className; }
    const std::vector<JavaMethod>& methods() const { return _methods; }

    std::map<std::string, JavaValue> fields;

private:
    std::string _className;
    std::vector<JavaMethod> _methods;
};

// The Java side's class registry. Thread-safe.
class JavaVM {
public:
    static void RegisterClass(JavaClassData cls);
    // The class if it exists on this device's API level; throws java.lang.ClassNotFoundException.
    static std::shared_ptr<const JavaClassData> FindClass(std::string_view name);
    static int ApiLevel();
    // Picks the overload of `name` whose parameters match `args` by type and calls it.
    static JavaValue Invoke(const std::vector<JavaMethod>& methods, std::string_view owner,
                            std::string_view name, JavaObjectData* self, const JavaArgs& args);
    // How many class references the providers hold right now (tests check that they are released).
    static int LiveClassReferences();
};

namespace detail {
template <typename T>
JavaValue ToJava(T&& value);
template <typename R>
R FromJava(JavaValue value, std::string_view what);
std::string StringOf(const JavaValue& value, std::string_view what);
}  // namespace detail

// A reference to a Java object (null when it holds none).
class AndroidJavaObject {
public:
    AndroidJavaObject() = default;
    explicit AndroidJavaObject(JavaRef ref) : _ref(std::move(ref)) {}

    bool IsNull() const { return !_ref; }
    const JavaRef& Ref() const { return _ref; }
    std::string ClassName() const { return _ref ? _ref->className() : std::string("null"); }

    // Calls an instance method; R is void, a primitive, std::string or AndroidJavaObject.
    template <typename R = void, typename... Args>
    R Call(std::string_view method, Args&&... args) const {
        return detail::FromJava<R>(CallRaw(method, {detail::ToJava(std::forward<Args>(args))...}), method);
    }
    JavaValue CallRaw(std::string_view method, const JavaArgs& args) const;

private:
    JavaRef _ref;
};

// A reference to a Java class; released when destroyed.
class AndroidJavaClass {
public:
    // Throws java.lang.ClassNotFoundException when the device has no such class.
    explicit AndroidJavaClass(std::string_view className);
    ~AndroidJavaClass();
    AndroidJavaClass(const AndroidJavaClass&) = delete;
    AndroidJavaClass& operator=(const AndroidJavaClass&) = delete;

    const std::string& Name() const { return _class->name; }

    // A static field as T; throws java.lang.NoSuchFieldError, or a type error when it holds another type.
    template <typename T>
    T GetStatic(std::string_view field) const {
        return detail::FromJava<T>(GetStaticRaw(field), field);
    }
    JavaValue GetStaticRaw(std::string_view field) const;

    template <typename R = void, typename... Args>
    R CallStatic(std::string_view method, Args&&... args) const {
        return detail::FromJava<R>(CallStaticRaw(method, {detail::ToJava(std::forward<Args>(args))...}),
                                   method);
    }
    JavaValue CallStaticRaw(std::string_view method, const JavaArgs& args) const;

private:
    std::shared_ptr<const JavaClassData> _class;
};

// An implementation of a Java interface on our side. The Java side calls Invoke by method name, from
// whatever thread it runs on; handlers must take care of their own threading.
class AndroidJavaProxy {
public:
    using Handler = std::function<JavaValue(const JavaArgs& args)>;

    explicit AndroidJavaProxy(std::string javaInterface) : _javaInterface(std::move(javaInterface)) {}
    virtual ~AndroidJavaProxy() = default;

    const std::string& JavaInterface() const { return _javaInterface; }
    // Throws java.lang.NoSuchMethodError for a method this proxy does not implement.
    JavaValue Invoke(std::string_view method, const JavaArgs& args);

protected:
    void Implement(std::string method, Handler handler);

private:
    std::string _javaInterface;
    std::mutex _mutex;
    std::map<std::string, Handler, std::less<>> _handlers;
};

namespace detail {

template <typename T>
JavaValue ToJava(T&& value) {
    using D = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<D, bool>)
        return JavaValue(value);
    else if constexpr (std::is_same_v<D, std::int64_t> || std::is_same_v<D, long long> ||
                       std::is_same_v<D, long>)
        return JavaValue(static_cast<std::int64_t>(value));
    else if constexpr (std::is_integral_v<D>)
        return JavaValue(static_cast<std::int32_t>(value));
    else if constexpr (std::is_same_v<D, float>)
        return JavaValue(value);
    else if constexpr (std::is_same_v<D, double>)
        return JavaValue(value);
    else if constexpr (std::is_convertible_v<D, std::string_view>)
        return JavaValue(std::string(std::string_view(value)));
    else if constexpr (std::is_same_v<D, AndroidJavaObject>) {
        if (value.IsNull()) return JavaValue(nullptr);
        return JavaValue(value.Ref());
    } else if constexpr (std::is_same_v<D, std::nullptr_t>)
        return JavaValue(nullptr);
    else if constexpr (std::is_convertible_v<D, std::shared_ptr<AndroidJavaProxy>>)
        return JavaValue(std::shared_ptr<AndroidJavaProxy>(std::forward<T>(value)));
    else if constexpr (std::is_same_v<D, JavaValue>)
        return value;
    else
        static_assert(sizeof(D) == 0, "no Java type for this argument");
}

[[noreturn]] void ThrowTypeMismatch(std::string_view what, std::string_view wanted, const JavaValue& got);

template <typename R>
constexpr const char* JavaNameOf() {
    if constexpr (std::is_same_v<R, bool>)
        return "boolean";
    else if constexpr (std::is_same_v<R, std::int32_t>)
        return "int";
    else if constexpr (std::is_same_v<R, std::int64_t>)
        return "long";
    else if constexpr (std::is_same_v<R, float>)
        return "float";
    else if constexpr (std::is_same_v<R, double>)
        return "double";
    else
        static_assert(sizeof(R) == 0, "no Java type for this result");
}

template <typename R>
R FromJava(JavaValue value, std::string_view what) {
    if constexpr (std::is_void_v<R>) {
        return;
    } else if constexpr (std::is_same_v<R, AndroidJavaObject>) {
        if (std::holds_alternative<std::nullptr_t>(value) || std::holds_alternative<std::monostate>(value))
            return AndroidJavaObject();
        if (auto* ref = std::get_if<JavaRef>(&value)) return AndroidJavaObject(*ref);
        ThrowTypeMismatch(what, "an object", value);
    } else if constexpr (std::is_same_v<R, std::string>) {
        return StringOf(value, what);
    } else if constexpr (std::is_same_v<R, JavaValue>) {
        return value;
    } else {
        if (auto* v = std::get_if<R>(&value)) return *v;
        ThrowTypeMismatch(what, JavaNameOf<R>(), value);
    }
}

}  // namespace detail

}  // namespace Sdk::Android
