#pragma once
// The C heap's figures for memory reports, and the hand-back of its idle memory to the system.
// Any thread.
#include <cstddef>

namespace engine {

struct HeapUse {
    std::size_t allocatedBytes = 0;  // in blocks the program holds
    std::size_t idleBytes = 0;       // free in the heap, not yet given back to the system
};

// Zeros where the C library does not tell.
HeapUse ReadHeapUse();

// Gives the heap's idle memory back to the system where the allocator can. A WebAssembly memory
// never shrinks, so there it does nothing.
void TrimHeap();

}  // namespace engine
