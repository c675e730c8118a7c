#pragma once
// Every picture of the game, drawn in code. Mode_1 is candy-coloured and round; Mode_2 is dark
// purple and green, with glowing eyes and torn, restless outlines.
#include <string>

#include "Canvas.h"
#include "Catalogue.h"

namespace contentgen {

// One frame of a character's clip.
struct Pose {
    int frame = 0;
    bool singing = false;
    float bob = 0.0f;      // units lifted off the ground
    float stretch = 1.0f;  // vertical squash and stretch of the figure
    float mouth = 0.0f;    // 0 closed .. 1 wide open
    float swing = 0.0f;    // arms, sticks and bows, -1..1
    bool blink = false;
};

constexpr int kClipFrames = 4;
Pose idlePose(int frame);
Pose singingPose(int frame);

constexpr int kCharacterSize = 256;
constexpr int kIconSize = 160;

Canvas characterFrame(const Mode& mode, const Item& item, const Pose& pose);
Canvas placeholderFrame(const Mode& mode, const Pose& pose);
Canvas avatarFrame(const Mode& mode, const Pose& pose);
Canvas itemIcon(const Mode& mode, const Item& item);

// Scenery of a mode.
Canvas background(const Mode& mode);
Canvas container(const Mode& mode);
Canvas stage(const Mode& mode);
Canvas podium(const Mode& mode, bool active);

// Interface pieces shared by both modes.
Canvas lockBadge();
Canvas adBadge();
Canvas button();
Canvas roundButton();
Canvas panel();
// A five-pointed gold star with the ink outline, for the rating popup.
Canvas ratingStar();
// "home", "restart", "settings", "mute", "unmute", "remove", "music", "sound", "vibrate".
Canvas interfaceIcon(const std::string& name);
const std::vector<std::string>& interfaceIconNames();
// The game's logo (640x640, transparent around it) for the first loading screen.
Canvas logo();

}  // namespace contentgen
