#pragma once
// This binary replaces the global operator new (AllocationCounter.cpp) to count what a piece of code
// allocates. Only the calling thread's allocations count: worker threads (the SDK stand-ins, audio) do
// their own work, not the counted code's.
#include <utility>

namespace Testing {

namespace detail {
void StartCountingAllocations();
long StopCountingAllocations();
}  // namespace detail

// How many times `body` allocated on this thread.
template <typename F>
long AllocationsDuring(F&& body) {
    detail::StartCountingAllocations();
    std::forward<F>(body)();
    return detail::StopCountingAllocations();
}

}  // namespace Testing
