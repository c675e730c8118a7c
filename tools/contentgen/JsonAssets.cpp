/*
 * Turns the catalogue's modes, items, interface sounds and music loops into JSON text and saves it
 * under a content directory. Each builder assembles one whole document in memory and returns it as
 * a string; the exported function at the end pairs these strings with their paths and hands them
 * to a shared writer. The builders keep no state between calls, so the order of the writes does
 * not matter. A failed write throws and ends the run, leaving the files written before it in
 * place.
 */
#include "JsonAssets.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "Catalogue.h"

namespace contentgen {

namespace {

// Every string we write is a path or a plain name, so quoting needs no escapes.
std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}
// Streams print a bool as 1 or 0 by default, while JSON needs the bare words.
const char* boolean(bool value) {
    return value ? "true" : "false";
}

// Creates the parent directories first, because opening an output stream does not make them. An
// existing file is replaced. Binary mode keeps line ends as a single newline on Windows too, so
// the output has the same bytes on any platform.
void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    // A stream that could not be opened is already in a failed state, so this one test covers a
    // failed open as well as a failed write.
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// Fixed text that takes nothing from the catalogue. The ModeData value is the path of the file
// written by writeJsonAssets, without the leading Resources folder and the extension, so the two
// must change together.
std::string gameData() {
    return "{\n"
           "  \"ModeData\": \"ModeData/ModeData\",\n"
           "  \"UseLockData\": false,\n"
           "  \"forceInterWhenSelectIconCapping\": 5,\n"
           "  \"forceInterCapping\": 90\n"
           "}\n";
}

std::string modeData() {
    std::ostringstream out;
    out << "{\n  \"data\": [\n";
    const auto& all = modes();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Mode& m = all[i].mode;
        // JSON allows no comma after the last element, hence the test at the end of the entry:
        // with two modes, i = 0 gives 1 < 2 and a comma, i = 1 gives 2 < 2 and none.
        out << "    {\n"
            << "      \"mode\": " << quoted(m.id) << ",\n"
            << "      \"lockByAd\": " << boolean(m.lockByAd) << ",\n"
            << "      \"defaultVisual\": " << quoted(characterPath(m, "default")) << ",\n"
            << "      \"avatarPrefab\": " << quoted(characterPath(m, "avatar")) << ",\n"
            << "      \"background\": " << quoted(spritePath(m, "background")) << ",\n"
            << "      \"containerSprite\": " << quoted(spritePath(m, "container")) << ",\n"
            << "      \"stageSprite\": " << quoted(spritePath(m, "stage")) << ",\n"
            << "      \"podiumDefaultSprite\": " << quoted(spritePath(m, "podium_default")) << ",\n"
            << "      \"podiumActiveSprite\": " << quoted(spritePath(m, "podium_active")) << ",\n"
            << "      \"id\": \"\",\n"
            << "      \"name\": " << quoted(m.name) << "\n"
            << "    }" << (i + 1 < all.size() ? "," : "") << "\n";
    }
    out << "  ]\n}\n";
    return out.str();
}

// Called twice per mode; the two results differ in lockByAd alone. An item with lockedInLockList
// set is false in the plain list and true in the lock list, and other items are false in both.
std::string itemList(const ModeContent& content, bool withLocks) {
    std::ostringstream out;
    const Mode& m = content.mode;
    out << "{\n  \"mode\": " << quoted(m.id) << ",\n  \"data\": [\n";
    for (std::size_t i = 0; i < content.items.size(); ++i) {
        const Item& it = content.items[i];
        out << "    {\n"
            << "      \"lockByAd\": " << boolean(withLocks && it.lockedInLockList) << ",\n"
            << "      \"waitForEndSound\": " << boolean(!it.selfLooping) << ",\n"
            << "      \"soundClip\": " << quoted(soundPath(m, it)) << ",\n"
            << "      \"icon\": " << quoted(iconPath(m, it)) << ",\n"
            << "      \"prefab\": " << quoted(characterPath(m, it.id)) << ",\n"
            << "      \"animSizeScale\": 0.005,\n"
            << "      \"animTimeScale\": 1,\n"
            // Both modes have a beat_01 and so on, and ownership goes by identity alone: the
            // clip's name would make an item unlocked in one mode unlocked in the other too.
            << "      \"id\": " << quoted(m.folder + "_" + it.id) << ",\n"
            << "      \"group\": " << quoted(groupName(it.group)) << "\n"
            << "    }" << (i + 1 < content.items.size() ? "," : "") << "\n";
    }
    out << "  ]\n}\n";
    return out.str();
}

std::string soundData() {
    std::ostringstream out;
    out << "{\n  \"data\": [\n";
    const auto& all = uiSounds();
    for (std::size_t i = 0; i < all.size(); ++i) {
        out << "    {\"eventId\": " << all[i].eventId << ", \"clip\": " << quoted("Sounds/UI/" + all[i].name)
            << "}" << (i + 1 < all.size() ? "," : "") << "\n";
    }
    out << "  ]\n}\n";
    return out.str();
}

// Unlike the other lists this is one flat object with the loop's key as the property name, so keys
// in the catalogue must be unique.
std::string music() {
    std::ostringstream out;
    out << "{\n";
    const auto& all = musicLoops();
    for (std::size_t i = 0; i < all.size(); ++i) {
        out << "  " << quoted(all[i].key) << ": " << quoted("Music/" + all[i].file)
            << (i + 1 < all.size() ? "," : "") << "\n";
    }
    out << "}\n";
    return out.str();
}

}  // namespace

void writeJsonAssets(const std::filesystem::path& contentDir) {
    writeFile(contentDir / "Resources/GameData/GameData.json", gameData());
    writeFile(contentDir / "Resources/ModeData/ModeData.json", modeData());
    writeFile(contentDir / "Resources/SoundData/SoundData.json", soundData());
    writeFile(contentDir / "Resources/Music/Music.json", music());
    for (const ModeContent& content : modes()) {
        // The folder name decides both file names: a folder X gives X.json and X_Lock.json. Two
        // modes with the same folder would overwrite each other's lists.
        writeFile(contentDir / "Addressables" / (content.mode.folder + ".json"), itemList(content, false));
        writeFile(contentDir / "Addressables" / (content.mode.folder + "_Lock.json"),
                  itemList(content, true));
    }
}

}  // namespace contentgen
