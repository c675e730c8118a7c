#pragma once
// A label that shows the build's version: when its scene starts it, the first text label on its
// object or among its children reads the version text and number with their prefixes
// ("v1.0.0_7" with the defaults). Without a label it changes nothing. Main thread only.
#include <string>

#include "engine/world/Component.h"

namespace vyn {

class BuildVersionInfo : public engine::Component {
public:
    std::string versionNamePrefix = "v";
    std::string versionCodePrefix = "_";

protected:
    void Start() override;
};

}  // namespace vyn
