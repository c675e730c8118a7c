#pragma once
// Pictures by resource path: registered in code (the content tools draw them), or a .png under
// <content>/Resources or the generated content, read once and kept for the run; a file's pixels
// are decoded when first drawn. Registrations belong to the running engine. Missing pictures and
// files that are not whole PNGs read as absent. Main thread only.
#include <string>

#include "engine/graphics/Sprite.h"

namespace engine {

class Sprites {
public:
    static void Register(const std::string& path, SpriteRef sprite);
    static SpriteRef Load(const std::string& path);
};

}  // namespace engine
