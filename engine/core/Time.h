#pragma once
// Game and real time of the running engine. Game time is scaled by `timeScale` (0 stops it);
// unscaled and real time are not. Main thread only.
namespace engine {

struct TimeState {
    double time = 0;  // game time, scaled
    double deltaTime = 0;
    double unscaledTime = 0;
    double unscaledDeltaTime = 0;
    double realtimeSinceStartup = 0;
    float timeScale = 1;
    long long frameCount = 0;

    void Advance(double realDelta);
};

class Time {
public:
    static float time();
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float realtimeSinceStartup();
    static double timeAsDouble();
    static double realtimeAsDouble();
    static long long frameCount();
    static float timeScale();
    static void SetTimeScale(float scale);
};

}  // namespace engine
