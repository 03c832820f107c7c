#pragma once
// Contract checks for misuse of the engine: a dead handle dereferenced, a task awaited by a second
// coroutine, a child index out of range, a reparent while the parent's children are being walked.
//
// A broken contract calls the assert handler. The default one logs an error with the place; the call
// then carries on soundly as its own comment says (it refuses the change, or throws ContractViolation
// where it has nothing to give back, which the frame loop and tasks catch and log like any error).
// Tests install ThrowContractViolation, so that misuse fails at the call that made it.
#include <stdexcept>
#include <string>
#include <string_view>
#if __has_include(<source_location>)
#include <source_location>
#endif

namespace Engine {

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
// Clang 14 (the static checks) lacks the builtin that libstdc++ 12 needs for the standard type; the place
// is then unknown, and everything else stays the same.
struct SourceLocation {
    static constexpr SourceLocation current() noexcept { return {}; }
    constexpr const char* file_name() const noexcept { return "?"; }
    constexpr const char* function_name() const noexcept { return "?"; }
    constexpr unsigned line() const noexcept { return 0; }
    constexpr unsigned column() const noexcept { return 0; }
};
#endif

class ContractViolation : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

struct BrokenContract {
    std::string_view what;
    SourceLocation where;
};

using AssertHandler = void (*)(const BrokenContract&);

// Replaces the handler (nullptr restores the default); answers the previous one. Any thread.
AssertHandler SetAssertHandler(AssertHandler handler);
// The default: an error line naming the contract and the place.
void LogBrokenContract(const BrokenContract& contract);
[[noreturn]] void ThrowContractViolation(const BrokenContract& contract);

namespace detail {
void ReportBrokenContract(const BrokenContract& contract);
}

// The engine assert: calls the handler when `holds` is false and answers `holds`, so that the caller
// can take its sound way out when the handler returns.
inline bool Assert(bool holds, std::string_view what, SourceLocation where = SourceLocation::current()) {
    if (holds) [[likely]]
        return true;
    detail::ReportBrokenContract({what, where});
    return false;
}

}  // namespace Engine
