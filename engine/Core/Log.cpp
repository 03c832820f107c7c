/*
 * Passes lines that reach the minimum level to one replaceable sink, with both settings guarded by
 * one mutex. The statics sit in functions, so they exist as soon as a first caller needs them. A
 * capture swaps its own sink in and puts the previous one back when it dies, so nested captures
 * must end in reverse order.
 */
#include "engine/Core/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace Engine {
namespace {

std::mutex& LogMutex() {
    static std::mutex m;
    return m;
}

void StderrSink(LogLevel level, std::string_view message) {
    std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(message.size()), message.data());
}

Log::Sink& CurrentSink() {
    static Log::Sink sink = StderrSink;
    return sink;
}

LogLevel& MinimumLevel() {
    static LogLevel level = LogLevel::Info;
    return level;
}

}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Unhandled:
            return "unhandled";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
    // Worker threads (SDK stand-ins) log too.
    std::lock_guard lock(LogMutex());
    // Levels compare in declaration order, so Unhandled passes any minimum.
    if (level < MinimumLevel()) return;
    // The sink runs with the mutex held, so lines from different threads cannot mix, and a sink
    // must not log itself: the mutex is not recursive. An empty sink drops the line.
    if (CurrentSink()) CurrentSink()(level, message);
}

void Log::Unhandled(std::string_view where, std::exception_ptr error) {
    std::string what = "unknown exception";
    try {
        // Rethrowing gives access to the message; a null pointer or a type outside std::exception
        // keeps the default text.
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Write(LogLevel::Unhandled, fmt::format("{}: {}", where, what));
}

Log::Sink Log::SetSink(Sink sink) {
    std::lock_guard lock(LogMutex());
    return std::exchange(CurrentSink(), std::move(sink));
}

void Log::SetMinimumLevel(LogLevel level) {
    std::lock_guard lock(LogMutex());
    MinimumLevel() = level;
}

LogCapture::LogCapture(bool echo) : _echo(echo) {
    _previous = Log::SetSink([this](LogLevel level, std::string_view text) {
        _lines.push_back({level, std::string(text)});
        if (_echo) StderrSink(level, text);
    });
}

LogCapture::~LogCapture() {
    Log::SetSink(std::move(_previous));
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const auto& line : _lines) n += line.level == level;
    return n;
}

int LogCapture::CountContaining(std::string_view fragment) const {
    int n = 0;
    for (const auto& line : _lines) n += line.text.find(fragment) != std::string::npos;
    return n;
}

int LogCapture::CountContaining(LogLevel level, std::string_view fragment) const {
    int n = 0;
    for (const auto& line : _lines) n += line.level == level && line.text.find(fragment) != std::string::npos;
    return n;
}

}  // namespace Engine
