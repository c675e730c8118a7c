/*
 * Plain int constants, so they pass without a cast to SFX's event-number calls and compare
 * directly with the eventId values in the SoundData table.
 */
#pragma once
// The interface sound event numbers.
namespace vyn {

struct SoundEvent {
    static constexpr int None = 0;
    static constexpr int ButtonClicked = 1;
    static constexpr int ButtonDisable = 2;
    static constexpr int Win = 3;
    static constexpr int Lose = 4;
    static constexpr int CurrencyCounting = 5;
    static constexpr int StarCouting = 6;
    static constexpr int NewRank = 7;
    static constexpr int NewUnlocked = 8;
    static constexpr int OpenChest = 9;
};

}  // namespace vyn
