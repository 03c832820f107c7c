/*
 * Keeps one process-wide handler for broken contracts and passes each report to it. The handler is
 * atomic, so it can be swapped while other threads report.
 */
#include "engine/Core/Assert.h"

#include "engine/Core/Log.h"

#include <atomic>

namespace Engine {
namespace {

std::atomic<AssertHandler>& Handler() {
    static std::atomic<AssertHandler> handler{&LogBrokenContract};
    return handler;
}

std::string Describe(const BrokenContract& contract) {
    return fmt::format("Broken contract: {} ({}:{})", contract.what, contract.where.file_name(),
                       contract.where.line());
}

}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
    // Null is replaced by the default, so the stored pointer can be called without a check.
    return Handler().exchange(handler ? handler : &LogBrokenContract);
}

void LogBrokenContract(const BrokenContract& contract) {
    Log::Write(LogLevel::Error, Describe(contract));
}

void ThrowContractViolation(const BrokenContract& contract) {
    throw ContractViolation(Describe(contract));
}

void detail::ReportBrokenContract(const BrokenContract& contract) {
    Handler().load()(contract);
}

}  // namespace Engine
