#pragma once
// The key-to-value table of the event registries: open addressing over a power-of-two number of
// slots with linear probing, so that a lookup is one multiplication and a short probe (no
// division, no node to follow). Removal shifts the rest of the probe run back, leaving no
// tombstones. Values move when the table grows or a key is removed: a reference to one is good
// until the next insertion or removal. Main thread only.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace vyn::observer {

template <class Key, class Value, class Hash>
class KeyTable {
public:
    // The key's value; null when the key is absent.
    Value* Find(const Key& key) {
        if (size_ == 0) return nullptr;
        for (size_t i = Home(key);; i = Next(i)) {
            Slot& slot = slots_[i];
            if (!slot.used) return nullptr;
            if (slot.key == key) return &slot.value;
        }
    }
    const Value* Find(const Key& key) const { return const_cast<KeyTable*>(this)->Find(key); }

    // The key's value, a default-valued one added when the key is absent.
    Value& operator[](const Key& key) {
        if (Value* found = Find(key)) return *found;
        if ((size_ + 1) * 4 > slots_.size() * 3) Grow();  // at most three quarters full
        return Place(key, Value{});
    }

    // Removes the key and its value; false when the key was absent.
    bool Erase(const Key& key) {
        if (size_ == 0) return false;
        size_t hole = Home(key);
        for (;; hole = Next(hole)) {
            if (!slots_[hole].used) return false;
            if (slots_[hole].key == key) break;
        }
        // Entries later in the run move into the hole unless their home lies after it (cyclically),
        // where a lookup starting at the home would no longer pass over them.
        for (size_t i = Next(hole); slots_[i].used; i = Next(i)) {
            const size_t home = Home(slots_[i].key);
            const bool homeAfterHole = hole < i ? (hole < home && home <= i) : (hole < home || home <= i);
            if (homeAfterHole) continue;
            slots_[hole] = std::move(slots_[i]);
            hole = i;
        }
        slots_[hole] = Slot{};
        --size_;
        return true;
    }

    void Clear() {
        slots_.clear();
        size_ = 0;
    }

    size_t Size() const { return size_; }

    // Calls visit(key, value) for every entry, in no particular order; visit must not add or
    // remove keys.
    template <class Visit>
    void ForEach(Visit&& visit) {
        for (Slot& slot : slots_)
            if (slot.used) visit(slot.key, slot.value);
    }

private:
    struct Slot {
        bool used = false;
        Key key{};
        Value value{};
    };

    static constexpr size_t kFirstCapacity = 16;

    // The first slot to look at: the top bits of the hash times 2^64 / golden ratio, which spreads
    // keys that differ only in low bits (aligned addresses, small integers).
    size_t Home(const Key& key) const {
        const std::uint64_t mixed = static_cast<std::uint64_t>(Hash{}(key)) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(mixed >> shift_);
    }
    size_t Next(size_t i) const { return (i + 1) & (slots_.size() - 1); }

    Value& Place(const Key& key, Value value) {
        size_t i = Home(key);
        while (slots_[i].used)
            i = Next(i);
        slots_[i] = Slot{true, key, std::move(value)};
        ++size_;
        return slots_[i].value;
    }

    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        const size_t capacity = old.empty() ? kFirstCapacity : old.size() * 2;
        slots_ = std::vector<Slot>(capacity);
        shift_ = 64 - static_cast<unsigned>(std::countr_zero(capacity));
        size_ = 0;
        for (Slot& slot : old)
            if (slot.used) Place(slot.key, std::move(slot.value));
    }

    std::vector<Slot> slots_;
    size_t size_ = 0;
    unsigned shift_ = 64;  // 64 - log2 of the slot count; used only once there are slots
};

}  // namespace vyn::observer
