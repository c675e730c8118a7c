#pragma once
// The sound of every item, interface event and music loop. An item returns exactly its length
// in frames; levels and the loop-safe edges are applied afterwards, the same way for all.
#include "Audio.h"
#include "Catalogue.h"
#include "Synth.h"

namespace contentgen {

// Places a pitched note of `steps` sixteenths.
struct Note {
    double step = 0.0;  // sixteenths from the start of the item
    double steps = 1.0;
    double midi = 60.0;
    float velocity = 1.0f;
};

double stepsToSeconds(const Mode& mode, double steps);
int stepFrame(const Mode& mode, double step);  // step may run past bar 1
void place(Track& track, const Mode& mode, double step, const Mono& sound, float gain, float pan);
// Shortens a decaying sound to `frames`, fading its end (a choked hat, a damped string).
Mono choke(Mono sound, int frames);

// Mode_1 (bright, C major, 120 BPM)
Track brightKick(const Mode& m);
Track brightHats(const Mode& m);
Track brightGroove(const Mode& m);
Track brightBongos(const Mode& m);
Track brightClaps(const Mode& m);
Track brightZaps(const Mode& m);
Track brightBlips(const Mode& m);
Track brightSparkles(const Mode& m);
Track brightWhistle(const Mode& m);
Track brightBubbles(const Mode& m);
Track brightBass(const Mode& m);
Track brightKeys(const Mode& m);
Track brightPluck(const Mode& m);
Track brightMarimba(const Mode& m);
Track brightFlute(const Mode& m);
Track brightChoir(const Mode& m);
Track brightScat(const Mode& m);
Track brightDoo(const Mode& m);
Track brightLaLa(const Mode& m);
Track brightRobot(const Mode& m);

// Mode_2 (dark, A minor, 96 BPM)
Track darkHeartbeat(const Mode& m);
Track darkGroove(const Mode& m);
Track darkBones(const Mode& m);
Track darkToms(const Mode& m);
Track darkChains(const Mode& m);
Track darkWind(const Mode& m);
Track darkDoor(const Mode& m);
Track darkClock(const Mode& m);
Track darkThunder(const Mode& m);
Track darkTheremin(const Mode& m);
Track darkBass(const Mode& m);
Track darkMusicBox(const Mode& m);
Track darkOrgan(const Mode& m);
Track darkHarpsichord(const Mode& m);
Track darkStrings(const Mode& m);
Track darkChoir(const Mode& m);
Track darkWhispers(const Mode& m);
Track darkMonks(const Mode& m);
Track darkCackle(const Mode& m);
Track darkMoan(const Mode& m);

// Interface
Track uiClick();
Track uiDisabled();
Track uiCounting();
Track uiWin();
Track uiLose();
Track uiNewUnlocked();
Track uiOpenChest();

// Music loops, eight bars each
Track musicMenu();
Track musicBright();
Track musicDark();

}  // namespace contentgen
