#pragma once
// The tween service: values animated over time with delay, easing, loops and callbacks.
//
//   Tweens::LocalMove(transform, {0, 10, 0}, 0.3f).SetEase(Ease::OutBack).OnComplete([] { ... });
//   Tweens::To<float>(getter, setter, 1.0f, 0.5f).SetUpdate(true);   // real time
//   Tweens::Kill(target);                                            // stops where it is
//
// Start values are taken when the tween starts (after its delay). A tween linked to an object
// dies with it, so setters never touch a destroyed object. Killing does not complete a tween
// unless asked to. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/world/Object.h"

namespace engine {

class Transform;

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
    Flash,
    InFlash,
    OutFlash,
    InOutFlash,
};
enum class LoopType { Restart, Yoyo };

float Evaluate(Ease ease, float t);

class TweenService;

// A handle to a tween; every setter is a no-op once the tween is gone.
class Tween {
public:
    Tween() = default;
    Tween(TweenService* service, std::uint64_t id) : service_(service), id_(id) {}

    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: forever
    Tween& SetUpdate(bool realTime);
    Tween& SetTarget(const void* target);
    Tween& SetLink(const Object& object);
    Tween& OnStart(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnStepComplete(std::function<void()> callback);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnKill(std::function<void()> callback);

    void Kill(bool complete = false);
    void Pause();
    void Play();
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }

private:
    TweenService* service_ = nullptr;
    std::uint64_t id_ = 0;
};

class TweenService {
public:
    struct Entry {
        std::uint64_t id = 0;
        const void* target = nullptr;
        std::shared_ptr<ObjectLife> link;
        bool linked = false;
        float duration = 0;
        float delay = 0;
        Ease ease = Ease::OutQuad;
        int loops = 1;
        LoopType loopType = LoopType::Restart;
        bool realTime = false;
        bool paused = false;
        bool started = false;
        bool killed = false;
        float elapsed = 0;  // past the delay
        float delayElapsed = 0;
        int completedLoops = 0;
        std::function<void()> capture;     // reads the start value
        std::function<void(float)> apply;  // writes the value at eased progress
        std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;
    };

    ~TweenService();

    Tween Add(float duration, std::function<void()> capture, std::function<void(float)> apply);
    Entry* Find(std::uint64_t id);
    // Kills every tween of the target; returns how many.
    int Kill(const void* target, bool complete = false);
    void Kill(std::uint64_t id, bool complete);
    void KillAll();
    void Advance(float deltaTime, float unscaledDeltaTime);
    size_t activeCount() const;

private:
    void Step(Entry& entry, float delta);
    void Complete(Entry& entry);

    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
    int depth_ = 0;
};

// Shortcuts on the running engine's tween service.
class Tweens {
public:
    template <class T>
    static Tween To(std::function<T()> getter, std::function<void(T)> setter, T end, float duration) {
        auto start = std::make_shared<T>();
        return Service().Add(
            duration, [getter, start] { *start = getter(); },
            [setter, start, end](float t) { setter(Lerp(*start, end, t)); });
    }
    static Tween Float(std::function<float()> getter, std::function<void(float)> setter, float end,
                       float duration) {
        return To<float>(std::move(getter), std::move(setter), end, duration);
    }
    static Tween Move(Transform& transform, Vector3 end, float duration);
    static Tween LocalMove(Transform& transform, Vector3 end, float duration);
    static Tween Scale(Transform& transform, Vector3 end, float duration);
    static Tween Scale(Transform& transform, float end, float duration);
    static Tween LocalRotate(Transform& transform, Vector3 endEuler, float duration);
    // A callback after a delay, as a tween (killed with its target).
    static Tween DelayedCall(float delay, std::function<void()> callback);

    static int Kill(const void* target, bool complete = false);
    static TweenService& Service();
};

}  // namespace engine
