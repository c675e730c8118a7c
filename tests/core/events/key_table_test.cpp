#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <random>
#include <string>

#include "core/events/KeyTable.h"

namespace {

// Hashes that crowd keys together, so that probe runs grow long and wrap past the last slot.
struct SpreadHash {
    size_t operator()(int key) const { return static_cast<size_t>(key); }
};
struct OneHash {
    size_t operator()(int) const { return 0; }
};
struct OtherOneHash {
    size_t operator()(int) const { return 0x5bd1e995u; }  // a home near the end of a small table
};
struct ThreeHomesHash {
    size_t operator()(int key) const { return static_cast<size_t>(key % 3); }
};

// Random additions and removals, checked against std::map after every step: every key in range is
// found exactly when the model has it, with the model's value.
template <class Hash>
void MatchesAMap(unsigned seed) {
    vyn::observer::KeyTable<int, std::string, Hash> table;
    std::map<int, std::string> model;
    std::mt19937 random(seed);
    constexpr int kKeys = 40;  // enough to grow the table twice
    for (int step = 0; step < 3000; ++step) {
        const int key = static_cast<int>(random() % kKeys);
        if (random() % 3 == 0) {
            EXPECT_EQ(table.Erase(key), model.erase(key) > 0) << "step " << step << " key " << key;
        } else {
            const std::string value = std::to_string(step);
            table[key] = value;
            model[key] = value;
        }
        ASSERT_EQ(table.Size(), model.size()) << "step " << step;
        for (int k = 0; k < kKeys; ++k) {
            const std::string* found = table.Find(k);
            const auto expected = model.find(k);
            ASSERT_EQ(found != nullptr, expected != model.end()) << "step " << step << " key " << k;
            if (found) {
                ASSERT_EQ(*found, expected->second) << "step " << step << " key " << k;
            }
        }
    }
    size_t visited = 0;
    table.ForEach([&](int key, std::string& value) {
        ++visited;
        EXPECT_EQ(value, model.at(key));
    });
    EXPECT_EQ(visited, model.size());
}

TEST(KeyTable, AdditionsAndRemovalsMatchAMapUnderCrowdedHashes) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        MatchesAMap<SpreadHash>(seed);
        MatchesAMap<OneHash>(seed);
        MatchesAMap<OtherOneHash>(seed);
        MatchesAMap<ThreeHomesHash>(seed);
    }
}

TEST(KeyTable, AbsentKeysAndAClearedTable) {
    vyn::observer::KeyTable<int, int, OneHash> table;
    EXPECT_EQ(table.Find(1), nullptr);
    EXPECT_FALSE(table.Erase(1));
    EXPECT_EQ(table[1], 0);  // added with a default value
    table[2] = 5;
    EXPECT_FALSE(table.Erase(3));
    EXPECT_EQ(table.Size(), 2u);
    table.Clear();
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_EQ(table.Find(2), nullptr);
    table[2] = 7;
    EXPECT_EQ(*table.Find(2), 7);
}

}  // namespace
