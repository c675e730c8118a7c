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
        store.SetFloat("f" + std::to_string(j), FloatOf(counter, j));
    for (int j = 0; j < kTexts; ++j)
        store.SetString("s" + std::to_string(j), TextOf(counter, j));
    store.SetString("blob", BlobOf(counter));
    if (counter % 2 == 1) {
        store.SetString("odd", OddOf(counter));
    } else {
        store.DeleteKey("odd");
    }
}

}  // namespace crash_frame
