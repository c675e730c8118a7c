// Opens hostile store files: a valid store written once, then changed at the places and to the
// bytes the fuzzer chooses (each input is a list of three-byte edits: a 16-bit offset into the
// file and the byte to put there), so that SQLite's header, the schema and the rows all meet
// damage. The store must open every such file (moving it aside when it is not a store of ours),
// answer reads, take a write and commit or refuse it, and close; a crash, a sanitizer report or an
// exception is a finding.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/resources/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
    static const fs::path folder =
        fs::temp_directory_path() / ("tonkle-fuzz-store-" + std::to_string(getpid()));
    return folder;
}

// A store with a few values of each type, committed, as the bytes of its file.
std::vector<char> ValidStore() {
    const fs::path path = Folder() / "base.sqlite";
    {
        engine::PreferenceStore store(path);
        store.SetString("MusicEnable", "1");
        store.SetInt("CurrentLevel", 7);
        store.SetFloat("Volume", 0.5f);
        store.SetString("VY-PVyPlM2Hwe7wE9SpM9mb+A==", "1tm2IByzPEwh1hfxS7MlIQw==");
        store.CommitPending();
    }
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::vector<char>& Base() {
    static const std::vector<char> base = [] {
        engine::Log::SetConsoleEnabled(false);
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        return ValidStore();
    }();
    return base;
}

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<char> bytes = Base();
    for (std::size_t i = 0; i + 3 <= size; i += 3) {
        const std::size_t offset = (static_cast<std::size_t>(data[i]) << 8 | data[i + 1]) % bytes.size();
        bytes[offset] = static_cast<char>(data[i + 2]);
    }
    const fs::path folder = Folder() / "run";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path path = folder / "prefs.sqlite";
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    {
        engine::PreferenceStore store(path);
        for (const char* key : {"MusicEnable", "CurrentLevel", "Volume", "VY-PVyPlM2Hwe7wE9SpM9mb+A=="}) {
            (void)store.HasKey(key);
            (void)store.GetString(key);
            (void)store.GetInt(key);
            (void)store.GetFloat(key);
        }
        store.SetInt("CurrentLevel", 8);
        store.CommitPending();
        Check(store.GetInt("CurrentLevel") == 8);  // a write is seen at once, committed or not
    }
    return 0;
}
