/*
 * Takes used and free byte totals from glibc's or Emscripten's allocator and trims under glibc
 * alone; elsewhere the figures stay zero.
 */
#include "engine/core/HeapUse.h"

#include <malloc.h>

namespace engine {

HeapUse ReadHeapUse() {
#if defined(__GLIBC__)
    const struct mallinfo2 heap = mallinfo2();
    return {heap.uordblks, heap.fordblks};
#elif defined(__EMSCRIPTEN__)
    const struct mallinfo heap = mallinfo();
    return {static_cast<std::size_t>(heap.uordblks), static_cast<std::size_t>(heap.fordblks)};
#else
    return {};
#endif
}

void TrimHeap() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace engine
