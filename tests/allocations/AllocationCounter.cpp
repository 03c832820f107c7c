/*
 * Replaces the global new and delete operators so that a test can count the allocations made
 * between a start and a stop call. Each form of new ends in one of two helpers, which count and
 * then allocate; frees are not counted.
 */
#include "allocations/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
// Per thread: allocations made by other threads in the meantime do not show in the count.
thread_local bool counting = false;
thread_local long allocations = 0;

void* Allocate(std::size_t size) {
    if (counting) ++allocations;
    // malloc(0) may return null, which would look like a failure here, so an empty request takes
    // one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* AllocateAligned(std::size_t size, std::align_val_t align) {
    if (counting) ++allocations;
    const auto a = static_cast<std::size_t>(align);
    // aligned_alloc expects a multiple of the alignment, so the size is rounded up: 70 bytes at 32
    // become 96.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
}  // namespace

namespace Testing::detail {
void StartCountingAllocations() {
    // Starts from zero, so a second start before the stop discards the first count.
    allocations = 0;
    counting = true;
}
long StopCountingAllocations() {
    counting = false;
    return allocations;
}
}  // namespace Testing::detail

// Under AddressSanitizer the runtime's own allocations meet ours on the way back: not a mismatch here.
extern "C" const char* __asan_default_options() {
    return "alloc_dealloc_mismatch=0";
}

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void operator delete(void* p) noexcept {
    // Memory from malloc and from aligned_alloc is both released by free, so every delete form can
    // be the same.
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
