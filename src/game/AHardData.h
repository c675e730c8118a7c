#pragma once
// A list of authored records in authoring order, with index access that fails loudly and the
// choice of a random record that is not yet unlocked. Main thread only.
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Logs.h"
#include "engine/core/Random.h"

namespace vyn {

template <class T>
class AHardData {
public:
    virtual ~AHardData() = default;

    std::vector<T> data;

    std::vector<T>& AllData() { return data; }
    const std::vector<T>& AllData() const { return data; }

    // Logs, then throws std::out_of_range, for an index outside the list.
    T& GetItem(int idx) {
        if (idx < 0 || idx >= static_cast<int>(data.size())) {
            const std::string index = std::to_string(idx);
            const std::string length = std::to_string(data.size());
            Logs::LogError("Cannot found item with idx=" + index + ", total data length=" + length);
            throw std::out_of_range("item index " + index + " of " + length);
        }
        return data[static_cast<size_t>(idx)];
    }

    virtual bool IsUnlocked(const T& item) const {
        (void)item;
        return false;
    }

    // One of the records not unlocked, chosen uniformly; false (result untouched) when none.
    bool GetRandomNotUnlocked(T& result) const {
        std::vector<const T*> candidates;
        for (const T& item : data)
            if (!IsUnlocked(item)) candidates.push_back(&item);
        if (candidates.empty()) return false;
        result =
            *candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
        return true;
    }
};

}  // namespace vyn
