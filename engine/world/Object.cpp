#include "engine/world/Object.h"

namespace engine {
namespace {
std::uint64_t nextInstanceId = 1;  // main thread only, like every object
}

Object::Object() : life_(std::make_shared<ObjectLife>()), instanceId_(nextInstanceId++) {
    life_->object = this;
}

Object::~Object() {
    life_->object = nullptr;
}

}  // namespace engine
