/*
 * Fixed tables tie each item, interface sound and music loop to the function that makes its sound,
 * and each item also to its look. The two mode builders compose their entries from small helpers,
 * and the public accessors hand out lists built once. The path functions at the end turn a mode
 * and a name into a relative path without an extension. Building the tables only stores the sound
 * functions; none of them runs here.
 */
#include "Catalogue.h"

#include <cmath>

#include "Sounds.h"

namespace contentgen {

int Mode::at(int bar, double sixteenth) const {
    return bar * barFrames + static_cast<int>(std::lround(sixteenth * barFrames / 16.0));
}

const char* groupName(Group group) {
    switch (group) {
        case Group::Beats:
            return "beats";
        case Group::Effects:
            return "effects";
        case Group::Melodies:
            return "melodies";
        case Group::Voices:
            return "voices";
    }
    // Reached only by a value outside the enumerators. With no default case above, compilers can
    // warn when a new group has no name here.
    return "beats";
}

namespace {

// Fills in what the tables state and leaves the remaining members as Item sets them up. The two
// flags are not parameters: looping() and locked() set them afterwards.
Item item(std::string id, Group group, int bars, ItemSound sound, Look look, float trimDb = 0.0f) {
    Item result;
    result.id = std::move(id);
    result.group = group;
    result.bars = bars;
    result.sound = sound;
    result.look = look;
    result.trimDb = trimDb;
    return result;
}

// Takes an item by value and returns the changed copy, so wrappers can be nested around item() in
// a table row.
Item looping(Item it) {
    it.selfLooping = true;
    return it;
}

Item locked(Item it) {
    it.lockedInLockList = true;
    return it;
}

// Twenty items, five to a group, with each id used once. The ids repeat in darkMode(), so an id
// alone does not identify an item; the mode's folder in the path tells them apart. Both items
// marked as looping here are one bar long. The trims are zero or negative, so they only ever lower
// an item.
ModeContent brightMode() {
    Mode mode{"Mode_1", "Mode_1", "Normal", false, false, 96000};
    using G = Group;
    return {mode,
            {
                item("beat_01", G::Beats, 1, brightKick, {0xFF6F91, 0xFFE066, 0}),
                looping(item("beat_02", G::Beats, 1, brightHats, {0x6EC6FF, 0xFFF4B8, 1}, -3.0f)),
                item("beat_03", G::Beats, 2, brightGroove, {0xFFB347, 0xFFFFFF, 2}),
                locked(item("beat_04", G::Beats, 2, brightBongos, {0x5EE6B8, 0xFF9F6E, 3})),
                item("beat_05", G::Beats, 1, brightClaps, {0xB89CFF, 0xFFD84D, 4}, -1.0f),
                item("fx_01", G::Effects, 1, brightZaps, {0x7FD8FF, 0xFF6F91, 0}, -3.0f),
                item("fx_02", G::Effects, 2, brightBlips, {0xA8E66B, 0x6EC6FF, 1}, -3.0f),
                looping(item("fx_03", G::Effects, 1, brightSparkles, {0xFFD84D, 0xFF7EB6, 2}, -4.0f)),
                locked(item("fx_04", G::Effects, 2, brightWhistle, {0xFF9FD2, 0x5EE6B8, 3}, -3.0f)),
                item("fx_05", G::Effects, 1, brightBubbles, {0x9AA8FF, 0xFFE066, 4}, -2.0f),
                item("melody_01", G::Melodies, 2, brightBass, {0xFF8C6E, 0x6EC6FF, 0}),
                item("melody_02", G::Melodies, 2, brightKeys, {0x6EE0D0, 0xFF7EB6, 1}, -1.0f),
                item("melody_03", G::Melodies, 1, brightPluck, {0xFFCF5C, 0xB89CFF, 2}, -1.0f),
                locked(item("melody_04", G::Melodies, 2, brightMarimba, {0xC792EA, 0xFFD84D, 3})),
                locked(item("melody_05", G::Melodies, 1, brightFlute, {0x7ED957, 0xFF9FD2, 4}, -1.0f)),
                item("voice_01", G::Voices, 2, brightChoir, {0xFF7EB6, 0xFFE066, 0}, -1.0f),
                item("voice_02", G::Voices, 1, brightScat, {0x59C3FF, 0xFF8C6E, 1}),
                item("voice_03", G::Voices, 2, brightDoo, {0xFFA94D, 0x7ED957, 2}),
                item("voice_04", G::Voices, 1, brightLaLa, {0xB3F06B, 0xC792EA, 3}, -1.0f),
                locked(item("voice_05", G::Voices, 2, brightRobot, {0xA18CFF, 0x7FD8FF, 4}, -2.0f)),
            }};
}

// Has the same ids and group sizes as brightMode(), but an item's length, flags and sound are
// chosen separately: beat_01 loops here and not there, and beat_02 has two bars instead of one.
// The mode's first two strings differ here, while in brightMode() they are equal, so code that
// mixes them up would fail only for this mode.
ModeContent darkMode() {
    Mode mode{"Mode_2_Scary", "Mode_2", "Scary", true, true, 120000};
    using G = Group;
    return {mode,
            {
                looping(item("beat_01", G::Beats, 1, darkHeartbeat, {0x8E3B5E, 0xFF5A6E, 0})),
                item("beat_02", G::Beats, 2, darkGroove, {0x5B3A8C, 0xB6FF6A, 2}),
                item("beat_03", G::Beats, 1, darkBones, {0xCFC6A8, 0x7CFFB2, 4}, -2.0f),
                locked(item("beat_04", G::Beats, 2, darkToms, {0x3F7F4B, 0xFFB347, 3})),
                item("beat_05", G::Beats, 1, darkChains, {0x6E6290, 0xE8FF6A, 1}, -4.0f),
                looping(item("fx_01", G::Effects, 1, darkWind, {0xBFD9CF, 0x7CFFB2, 0}, -3.0f)),
                item("fx_02", G::Effects, 2, darkDoor, {0xC9B8E8, 0xE8FF6A, 1}, -2.0f),
                looping(item("fx_03", G::Effects, 1, darkClock, {0xA8C7A0, 0xFF8A5C, 2}, -3.0f)),
                locked(item("fx_04", G::Effects, 2, darkThunder, {0x9DB4D8, 0xE8FF6A, 3})),
                item("fx_05", G::Effects, 1, darkTheremin, {0xD8C8F0, 0x7CFFB2, 4}, -3.0f),
                item("melody_01", G::Melodies, 2, darkBass, {0x4B2E6F, 0xE8FF6A, 5}),
                item("melody_02", G::Melodies, 2, darkMusicBox, {0x2F6F6A, 0xFFB347, 6}, -1.0f),
                item("melody_03", G::Melodies, 1, darkOrgan, {0x6A3D7A, 0x7CFFB2, 7}, -2.0f),
                item("melody_04", G::Melodies, 1, darkHarpsichord, {0x556B2F, 0xE8FF6A, 1}, -1.0f),
                locked(item("melody_05", G::Melodies, 2, darkStrings, {0x3E4A7A, 0xFF5A6E, 8}, -1.0f)),
                item("voice_01", G::Voices, 2, darkChoir, {0x7A5AA8, 0x7CFFB2, 0}, -1.0f),
                item("voice_02", G::Voices, 1, darkWhispers, {0x4F7F5F, 0xE8FF6A, 1}, -1.0f),
                locked(item("voice_03", G::Voices, 2, darkMonks, {0x5A3F6F, 0xFFB347, 2})),
                item("voice_04", G::Voices, 1, darkCackle, {0x6F9A3E, 0xFF5A6E, 3}, -1.0f),
                locked(item("voice_05", G::Voices, 1, darkMoan, {0x6B7F6A, 0xE8FF6A, 4})),
            }};
}

}  // namespace

const std::vector<ModeContent>& modes() {
    // Built on the first call, which C++ makes safe from several threads, and kept until the
    // program ends, so callers may hold on to the reference and to its elements.
    static const std::vector<ModeContent> all = {brightMode(), darkMode()};
    return all;
}

const std::vector<UiSound>& uiSounds() {
    // The numbers jump from 5 to 8, so an entry's number cannot be worked out from its place in
    // the list.
    static const std::vector<UiSound> all = {
        {"click", 1, uiClick},
        {"disabled", 2, uiDisabled},
        {"win", 3, uiWin},
        {"lose", 4, uiLose},
        {"counting", 5, uiCounting},
        {"new_unlocked", 8, uiNewUnlocked},
        {"open_chest", 9, uiOpenChest},
    };
    return all;
}

const std::vector<MusicLoop>& musicLoops() {
    // The string pairs of the last two entries match those that open the two modes, and have to
    // change together with them. The menu's loop belongs to neither mode.
    static const std::vector<MusicLoop> all = {
        {"menu", "menu", musicMenu},
        {"Mode_1", "Mode_1", musicBright},
        {"Mode_2_Scary", "Mode_2", musicDark},
    };
    return all;
}

// A folder of Mode_1 and the id beat_01 give Sounds/Mode_1/beat_01.
std::string soundPath(const Mode& mode, const Item& item) {
    return "Sounds/" + mode.folder + "/" + item.id;
}

// Icons have a folder of their own below the mode's sprites, so an icon and a sprite from
// spritePath() may share a name.
std::string iconPath(const Mode& mode, const Item& item) {
    return "Sprites/" + mode.folder + "/icons/" + item.id;
}

std::string characterPath(const Mode& mode, const std::string& name) {
    return "Characters/" + mode.folder + "/" + name;
}

std::string spritePath(const Mode& mode, const std::string& name) {
    return "Sprites/" + mode.folder + "/" + name;
}

}  // namespace contentgen
