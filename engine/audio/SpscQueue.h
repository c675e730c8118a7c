#pragma once
// A fixed-capacity, lock-free queue for exactly one producer thread and one consumer thread.
// Storage is allocated once, by the constructor; pushing and popping never allocate, lock or wait.
// Items pushed in one call become visible to the consumer together.
// Thread rules: Push and FreeSpace on the producer thread only; Pop on the consumer thread only.
//
// NOTE: written here rather than taken from a library because the mixer needs a frame's whole
// batch to appear at once, and because ThreadSanitizer must see plain acquire/release pairs
// (queues built on standalone fences report false races under it).
#include <atomic>
#include <cstddef>
#include <span>
#include <type_traits>
#include <vector>

namespace engine {

template <class T>
class SpscQueue {
    static_assert(std::is_trivially_copyable_v<T>,
                  "items are copied on the consumer thread, which must not allocate");

public:
    explicit SpscQueue(size_t capacity) : slots_(capacity) {}
    SpscQueue(const SpscQueue&) = delete;  // deleted on purpose: both threads hold it by reference
    SpscQueue& operator=(const SpscQueue&) = delete;

    size_t capacity() const { return slots_.size(); }

    // Producer. Pushes as many leading items as fit and publishes them at once; answers how many.
    size_t Push(std::span<const T> items) {
        const size_t write = write_.load(std::memory_order_relaxed);
        const size_t read = read_.load(std::memory_order_acquire);
        const size_t room = slots_.size() - (write - read);
        const size_t count = items.size() < room ? items.size() : room;
        for (size_t i = 0; i < count; ++i)
            slots_[(write + i) % slots_.size()] = items[i];
        write_.store(write + count, std::memory_order_release);
        return count;
    }
    bool Push(const T& item) { return Push(std::span<const T>(&item, 1)) == 1; }

    // Producer.
    size_t FreeSpace() const {
        return slots_.size() -
               (write_.load(std::memory_order_relaxed) - read_.load(std::memory_order_acquire));
    }

    // Consumer.
    bool Pop(T& out) {
        const size_t read = read_.load(std::memory_order_relaxed);
        if (read == write_.load(std::memory_order_acquire)) return false;
        out = slots_[read % slots_.size()];
        read_.store(read + 1, std::memory_order_release);
        return true;
    }

private:
    // Indices only grow (64-bit: they do not wrap in any run); the slot is index % capacity.
    std::vector<T> slots_;
    alignas(64) std::atomic<size_t> write_{0};
    alignas(64) std::atomic<size_t> read_{0};
};

}  // namespace engine
