/*
 * Reads the VynConfig switch for each ordinary line, so toggling it applies to later calls; errors
 * bypass it.
 */
#include "core/Logs.h"

#include "core/VynConfig.h"
#include "engine/core/Log.h"

namespace vyn {

void Logs::Log(std::string_view message) {
    if (VynConfig::LogEnable()) engine::Log::Info(message);
}

void Logs::LogError(std::string_view message) {
    engine::Log::Error(message);
}

}  // namespace vyn
