#pragma once
// Where a numbered sound of the sound service begins (see SFX).

namespace vyn {

// With the frame's other starts, or on the boundary where the mix's cycle ended (with the frame
// while no cycle is known).
enum class SoundStart { WithFrame, OnCycle };

}  // namespace vyn
