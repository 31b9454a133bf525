/*
 * Gives the calling thread a separate signal stack and notes its ordinary stack's bounds in a
 * thread-local, which the fault handler reads through CurrentThreadStack. Both belong to one
 * thread, so the object must be made and destroyed on the same one.
 */
#include "platform/crash/AlternateStack.h"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>

namespace Orvel::Platform {

namespace {

thread_local StackBounds tStackBounds;

StackBounds QueryThreadStack() {
    StackBounds bounds;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return bounds;
    void* address = nullptr;
    std::size_t size = 0;
    if (pthread_attr_getstack(&attributes, &address, &size) == 0) {
        bounds.low = reinterpret_cast<std::uint64_t>(address);
        bounds.high = bounds.low + size;
    }
    pthread_attr_destroy(&attributes);
    return bounds;
}

} // namespace

AlternateStack::AlternateStack() {
    tStackBounds = QueryThreadStack();
    void* memory = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (memory == MAP_FAILED)
        return;
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = kSize;
    if (sigaltstack(&stack, nullptr) != 0) {
        munmap(memory, kSize);
        return;
    }
    // Set only once the stack is in use, so the destructor undoes nothing that failed.
    mMemory = memory;
}

AlternateStack::~AlternateStack() {
    if (mMemory == nullptr)
        return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    // Switched off before unmapping, or a later signal would run on freed memory.
    sigaltstack(&off, nullptr);
    munmap(mMemory, kSize);
}

StackBounds AlternateStack::CurrentThreadStack() {
    return tStackBounds;
}

} // namespace Orvel::Platform
