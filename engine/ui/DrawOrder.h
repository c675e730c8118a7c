#pragma once
// The order in which the interface is drawn, which is also the order of hit tests read backwards.
// Root canvases and nested canvases that override sorting are layers, drawn by ascending sorting
// order (ties in scene order); inside a layer, graphics follow the hierarchy depth first, parents
// before children, siblings in order. A disabled canvas hides its subtree.
// Main thread only.
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

// Every live graphic of the loaded scenes, bottom first.
std::vector<Graphic*> GraphicsInDrawOrder();

}  // namespace engine
