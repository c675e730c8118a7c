#pragma once
// The build's version code, as the start-up settings asset "BootstrapConfig/BootstrapConfig" gives
// it, for the services below the start-up code that need it (analytics, the in-app update).
// Main thread only.
#include <cstdint>
#include <optional>

namespace vyn {

// Absent when the asset is missing (its loader says so); 0 when it names no version code.
std::optional<std::int32_t> BuildVersionCode();

}  // namespace vyn
