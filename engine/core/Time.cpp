/*
 * Advances one clock record by real seconds and serves its values to callers. The static getters
 * read the record held by the current Engine, so one must exist; totals are kept as doubles and
 * narrowed to float on return.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine {

void TimeState::Advance(double realDelta) {
    if (realDelta < 0) realDelta = 0;
    realtimeSinceStartup += realDelta;
    unscaledDeltaTime = realDelta;
    unscaledTime += realDelta;
    // With timeScale 0.5, a real step of 0.02 s adds 0.01 s to game time.
    deltaTime = realDelta * timeScale;
    time += deltaTime;
    ++frameCount;
}

namespace {
TimeState& Now() {
    return Engine::Current().time();
}
}  // namespace

float Time::time() {
    return static_cast<float>(Now().time);
}
float Time::deltaTime() {
    return static_cast<float>(Now().deltaTime);
}
float Time::unscaledTime() {
    return static_cast<float>(Now().unscaledTime);
}
float Time::unscaledDeltaTime() {
    return static_cast<float>(Now().unscaledDeltaTime);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(Now().realtimeSinceStartup);
}
double Time::timeAsDouble() {
    return Now().time;
}
double Time::realtimeAsDouble() {
    return Now().realtimeSinceStartup;
}
long long Time::frameCount() {
    return Now().frameCount;
}
float Time::timeScale() {
    return Now().timeScale;
}
void Time::SetTimeScale(float scale) {
    // A negative scale is stored as 0, which stops game time.
    Now().timeScale = scale < 0 ? 0 : scale;
}

}  // namespace engine
