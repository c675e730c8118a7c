#pragma once
// What the crash writer stores in frame number `counter`, so that the test can tell a value that
// was written from one that came from nowhere. Every frame rewrites every key.
#include <string>

#include "engine/resources/PreferenceStore.h"

namespace crash_frame {

inline constexpr int kFloats = 4;
inline constexpr int kTexts = 4;

// Frames that are a multiple of this are left pending and committed with the next one.
inline constexpr int kUncommittedEvery = 3;
// Frames that are a multiple of this start with DeleteAll.
inline constexpr int kClearEvery = 50;

// The keys of the floats and the texts: "f0", "s0" and so on. The prefix is appended to, not
// inserted before a temporary ("f" + std::to_string(j)), on which GCC 12 gives a false
// -Wrestrict warning in optimised builds.
inline std::string KeyOf(char prefix, int j) {
    std::string key(1, prefix);
    key += std::to_string(j);
    return key;
}
inline std::string FloatKey(int j) {
    return KeyOf('f', j);
}
inline std::string TextKey(int j) {
    return KeyOf('s', j);
}

inline float FloatOf(int counter, int j) {
    return static_cast<float>(counter) + static_cast<float>(j) / 8.0f;
}

inline std::string TextOf(int counter, int j) {
    return std::to_string(counter) + "-" + std::to_string(j) + "-" +
           std::string(static_cast<size_t>((counter * 7 + j) % 200), static_cast<char>('a' + j));
}

// Large enough that a frame spans several pages of the file.
inline std::string BlobOf(int counter) {
    return std::string(static_cast<size_t>(3000 + counter % 1000), static_cast<char>('A' + counter % 26));
}

inline std::string OddOf(int counter) {
    return "odd-" + std::to_string(counter);
}

inline void Write(engine::PreferenceStore& store, int counter) {
    if (counter % kClearEvery == 0) store.DeleteAll();
    store.SetInt("counter", counter);
    for (int j = 0; j < kFloats; ++j)
        store.SetFloat(FloatKey(j), FloatOf(counter, j));
    for (int j = 0; j < kTexts; ++j)
        store.SetString(TextKey(j), TextOf(counter, j));
    store.SetString("blob", BlobOf(counter));
    if (counter % 2 == 1) {
        store.SetString("odd", OddOf(counter));
    } else {
        store.DeleteKey("odd");
    }
}

}  // namespace crash_frame
