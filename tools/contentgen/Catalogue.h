#pragma once
// What the game contains: its two modes, their items in tray order, the interface sounds and the
// music. The JSON data assets and the generated files are both made from these tables, so they
// cannot disagree.
#include <cstdint>
#include <string>
#include <vector>

#include "Audio.h"

namespace contentgen {

struct Mode {
    std::string id;      // the game's name for the mode ("Mode_1", "Mode_2_Scary")
    std::string folder;  // the folder of its files ("Mode_1", "Mode_2")
    std::string name;    // shown on the home card
    bool lockByAd = false;
    bool dark = false;
    int barFrames = 0;  // 4/4: 120 BPM is 2.0 s a bar, 96 BPM 2.5 s

    // The frame of a sixteenth note (0..15, fractions allowed) in a bar counted from 0.
    int at(int bar, double sixteenth) const;
    double sixteenthSeconds() const { return barFrames / 16.0 / kSampleRate; }
};

enum class Group { Beats, Effects, Melodies, Voices };
const char* groupName(Group group);

// How an item's character looks: the group decides the figure, these its colours and variant.
struct Look {
    std::uint32_t body = 0;    // 0xRRGGBB
    std::uint32_t accent = 0;  // 0xRRGGBB
    // Which figure of the group: beats 0 bass drum, 1 with a cymbal, 2 snare, 3 conga, 4 clapper;
    // melodies 0 guitar, 1 keyboard, 2 ukulele, 3 xylophone, 4 flute, 5 cello, 6 music box,
    // 7 organ, 8 violin; effects and voices: which accessory.
    int variant = 0;
};

using ItemSound = Track (*)(const Mode&);

struct Item {
    std::string id;  // "beat_01"
    Group group = Group::Beats;
    int bars = 1;
    bool selfLooping = false;  // loops by itself instead of waiting for the end of the cycle
    bool lockedInLockList = false;
    float trimDb = 0.0f;  // level relative to the common item level, by ear
    ItemSound sound = nullptr;
    Look look;
};

struct ModeContent {
    Mode mode;
    std::vector<Item> items;  // tray order
};

struct UiSound {
    std::string name;  // Sounds/UI/<name>
    int eventId = 0;
    Track (*sound)() = nullptr;
};

struct MusicLoop {
    std::string key;   // the key in Music.json
    std::string file;  // Music/<file>
    Track (*sound)() = nullptr;
};

const std::vector<ModeContent>& modes();
const std::vector<UiSound>& uiSounds();
const std::vector<MusicLoop>& musicLoops();

// Resource paths (no extension), as the data assets name them.
std::string soundPath(const Mode& mode, const Item& item);
std::string iconPath(const Mode& mode, const Item& item);
std::string characterPath(const Mode& mode, const std::string& name);
std::string spritePath(const Mode& mode, const std::string& name);

}  // namespace contentgen
