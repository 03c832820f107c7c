#pragma once
// Engine log: leveled lines with "{0}"-style formatting. Sinks are replaceable so tests can capture.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info, Warning, Error, Unhandled };

const char* ToString(LogLevel level);

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Write(LogLevel level, std::string_view message);

    template <typename... Args>
    static void Info(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Warning(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Error(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
    }
    // An exception that nobody handled: logged, never fatal.
    static void Unhandled(std::string_view where, std::exception_ptr error);

    // Replaces the sink (default: stderr). Returns the previous one.
    static Sink SetSink(Sink sink);
    static void SetMinimumLevel(LogLevel level);
};

// Collects log lines while alive, restoring the previous sink afterwards (tests).
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return _lines; }
    int Count(LogLevel level) const;
    // Lines at `level` (any level when omitted) containing `fragment`.
    int CountContaining(std::string_view fragment) const;
    int CountContaining(LogLevel level, std::string_view fragment) const;
    bool Contains(std::string_view fragment) const { return CountContaining(fragment) > 0; }
    void Clear() { _lines.clear(); }

private:
    std::vector<Line> _lines;
    Log::Sink _previous;
    bool _echo;
};

}  // namespace Engine
