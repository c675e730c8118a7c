/*
 * Changes values over time: each tween is an entry in a TweenService, and Advance steps the
 * entries, turning elapsed time into an eased progress for the entry's apply function. A Tween
 * handle finds its entry by id on each use, so it does nothing once the tween is killed. An entry
 * waits out its delay, runs capture once before the first apply, plays its loops and ends in
 * Complete, unless it is killed earlier. Killed entries are only marked, and the outermost Advance
 * erases them. The Tweens shortcuts share one service kept in the running engine's state.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/core/Guarded.h"
#include "engine/world/Transform.h"

namespace engine {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;
constexpr int kFlashes = 3;

// Four parabolas that meet at 1, the end value: at t = 1/2.75 the first gives 1, and the second
// starts there with 0.25 + 0.75 = 1. The added constants are the low points of the later bounces.
float OutBounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// The flash family blinks between start and end a few times and lands on the end value.
float Flash(float t) {
    // With kFlashes = 3 the cosine runs through 5 half waves, so the result reaches 1 at t = 0.2,
    // 0.6 and 1. The odd count is what makes it land on 1 instead of 0.
    return 0.5f - 0.5f * std::cos(kPi * (2 * kFlashes - 1) * t);
}

void Call(const std::function<void()>& callback, const char* hook) {
    if (callback) Guarded("tween", hook, callback);
}
}  // namespace

// Only the input is clamped. The Back eases return values outside 0 to 1 on the way, so an apply
// function must cope with that: InBack gives about -0.09 at t = 0.5 and OutBack about 1.09.
float Evaluate(Ease ease, float t) {
    t = Clamp01(t);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InBack:
            return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            const float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            const float c = kBack * 1.525f;
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c + 1) * 2 * t - c)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
        }
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::Flash:
            return Flash(t);
        // Scaling by t lets the peaks grow: 0.2, 0.6, then 1.
        case Ease::InFlash:
            return Flash(t) * t;
        // The mirror case: the dips get shallower. At t = 0.4 Flash is 0, and the result is 1 - 1
        // * 0.6 = 0.4.
        case Ease::OutFlash:
            return 1 - (1 - Flash(t)) * (1 - t);
        case Ease::InOutFlash:
            return t < 0.5f ? Flash(t) * 2 * t : 1 - (1 - Flash(t)) * (2 - 2 * t);
    }
    return t;
}

// ---- Tween handle

namespace {
// Runs `fn` on the live entry behind a handle. An empty handle or a finished tween skips it, and
// the handle comes back either way so that calls can be chained.
template <class Fn>
Tween& With(Tween& self, TweenService* service, std::uint64_t id, Fn&& fn) {
    if (service)
        if (auto* entry = service->Find(id)) fn(*entry);
    return self;
}
}  // namespace

Tween& Tween::SetDelay(float seconds) {
    return With(*this, service_, id_, [&](auto& e) { e.delay = std::max(0.0f, seconds); });
}
Tween& Tween::SetEase(Ease ease) {
    return With(*this, service_, id_, [&](auto& e) { e.ease = ease; });
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    return With(*this, service_, id_, [&](auto& e) {
        // Zero counts as one loop. A negative count never meets the `loops > 0` tests in Step and
        // Complete, so it repeats until killed.
        e.loops = loops == 0 ? 1 : loops;
        e.loopType = type;
    });
}
Tween& Tween::SetUpdate(bool realTime) {
    return With(*this, service_, id_, [&](auto& e) { e.realTime = realTime; });
}
Tween& Tween::SetTarget(const void* target) {
    return With(*this, service_, id_, [&](auto& e) { e.target = target; });
}
Tween& Tween::SetLink(const Object& object) {
    return With(*this, service_, id_, [&](auto& e) {
        e.link = object.life();
        e.linked = true;
    });
}
Tween& Tween::OnStart(std::function<void()> callback) {
    return With(*this, service_, id_, [&](auto& e) { e.onStart = std::move(callback); });
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
    return With(*this, service_, id_, [&](auto& e) { e.onUpdate = std::move(callback); });
}
Tween& Tween::OnStepComplete(std::function<void()> callback) {
    return With(*this, service_, id_, [&](auto& e) { e.onStepComplete = std::move(callback); });
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    return With(*this, service_, id_, [&](auto& e) { e.onComplete = std::move(callback); });
}
Tween& Tween::OnKill(std::function<void()> callback) {
    return With(*this, service_, id_, [&](auto& e) { e.onKill = std::move(callback); });
}

void Tween::Kill(bool complete) {
    if (service_) service_->Kill(id_, complete);
}
void Tween::Pause() {
    With(*this, service_, id_, [](auto& e) { e.paused = true; });
}
void Tween::Play() {
    With(*this, service_, id_, [](auto& e) { e.paused = false; });
}
// A paused tween, or one still waiting out its delay, counts as active.
bool Tween::IsActive() const {
    if (!service_) return false;
    auto* entry = service_->Find(id_);
    return entry && !entry->killed;
}

// ---- Service

TweenService::~TweenService() {
    entries_.clear();
}

// The entry lives on the heap, so references to it stay valid when a callback adds tweens and the
// vector grows. Nothing is applied until the next Advance, which leaves the caller time to set up
// the handle.
Tween TweenService::Add(float duration, std::function<void()> capture, std::function<void(float)> apply) {
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->duration = std::max(0.0f, duration);
    entry->capture = std::move(capture);
    entry->apply = std::move(apply);
    const std::uint64_t id = entry->id;
    entries_.push_back(std::move(entry));
    return Tween(this, id);
}

TweenService::Entry* TweenService::Find(std::uint64_t id) {
    for (auto& entry : entries_)
        if (entry->id == id && !entry->killed) return entry.get();
    return nullptr;
}

void TweenService::Kill(std::uint64_t id, bool complete) {
    Entry* entry = Find(id);
    if (!entry) return;
    if (complete) {
        // Complete marks the entry and calls OnKill itself, so the plain kill below must not run
        // as well.
        Complete(*entry);
        return;
    }
    // Marked before the callback, so an OnKill that kills the same tween finds nothing and does
    // not run twice.
    entry->killed = true;
    Call(entry->onKill, "OnKill");
}

int TweenService::Kill(const void* target, bool complete) {
    if (!target) return 0;
    int killed = 0;
    // Goes by index because callbacks may add entries, which would invalidate iterators. The size
    // is read again each round, so tweens added meanwhile for the same target are killed too.
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = *entries_[i];
        if (entry.killed || entry.target != target) continue;
        Kill(entry.id, complete);
        ++killed;
    }
    return killed;
}

// Ends every tween silently: no final value is applied and no OnKill runs.
void TweenService::KillAll() {
    for (auto& entry : entries_)
        entry->killed = true;
}

void TweenService::Complete(Entry& entry) {
    // A tween completed before its first step still needs its capture before apply; OnStart is not
    // called in that case.
    if (!entry.started && entry.capture) entry.capture();
    entry.started = true;
    // An even number of yoyo loops finishes back at the start: with 2 loops the value goes 0 to 1
    // to 0, so the final value is the ease at 0.
    const bool yoyoEndsAtStart = entry.loopType == LoopType::Yoyo && entry.loops > 0 && entry.loops % 2 == 0;
    if (entry.apply) entry.apply(Evaluate(entry.ease, yoyoEndsAtStart ? 0.0f : 1.0f));
    entry.killed = true;
    // The last loop is a step too.
    Call(entry.onStepComplete, "OnStepComplete");
    Call(entry.onComplete, "OnComplete");
    Call(entry.onKill, "OnKill");
}

void TweenService::Step(Entry& entry, float delta) {
    // Comes before capture and apply, which may use the linked object. A tween whose object is
    // gone ends without callbacks.
    if (entry.linked && !entry.link->object) {
        entry.killed = true;
        return;
    }
    if (entry.delayElapsed < entry.delay) {
        entry.delayElapsed += delta;
        if (entry.delayElapsed < entry.delay) return;
        // Time beyond the delay counts towards the tween: with a delay of 0.5, 0.4 already waited
        // and a delta of 0.2, the tween starts 0.1 in.
        delta = entry.delayElapsed - entry.delay;
    }
    if (!entry.started) {
        entry.started = true;
        if (entry.capture) entry.capture();
        Call(entry.onStart, "OnStart");
        // OnStart may have killed this tween, and then nothing more may be applied.
        if (entry.killed) return;
    }
    entry.elapsed += delta;
    // Every loop that ended in this step.
    while (true) {
        const bool lastLoop = entry.loops > 0 && entry.completedLoops + 1 >= entry.loops;
        // A long step can end several loops. With duration 1, 3 loops and a first delta of 2.25,
        // two loops end and 0.25 carries over into the third. A zero duration never breaks out
        // here.
        if (entry.duration > 0 && entry.elapsed < entry.duration) break;
        if (lastLoop) {
            Complete(entry);
            return;
        }
        ++entry.completedLoops;
        entry.elapsed = entry.duration > 0 ? entry.elapsed - entry.duration : 0;
        // Puts the value where the next loop begins before OnStepComplete sees it: at 1 after an
        // odd yoyo loop, otherwise at 0.
        if (entry.apply)
            entry.apply(Evaluate(
                entry.ease, entry.loopType == LoopType::Yoyo && entry.completedLoops % 2 == 1 ? 1.0f : 0.0f));
        Call(entry.onStepComplete, "OnStepComplete");
        // A zero-length tween ends one loop per step; without this return an endless one would
        // never leave the loop.
        if (entry.killed || entry.duration <= 0) return;
    }
    float progress = entry.elapsed / entry.duration;
    // Odd yoyo loops run backwards along the same curve, so a quarter of the way in evaluates the
    // ease at 0.75.
    if (entry.loopType == LoopType::Yoyo && entry.completedLoops % 2 == 1) progress = 1 - progress;
    if (entry.apply) entry.apply(Evaluate(entry.ease, progress));
    Call(entry.onUpdate, "OnUpdate");
}

void TweenService::Advance(float deltaTime, float unscaledDeltaTime) {
    // A callback may call Advance again. Erasing in the inner call would shift entries the outer
    // loop still indexes and free the one it is stepping, so only the outermost call erases.
    ++depth_;
    // Tweens added by callbacks start on the next advance.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& entry = *entries_[i];
        if (entry.killed || entry.paused) continue;
        Step(entry, entry.realTime ? unscaledDeltaTime : deltaTime);
    }
    --depth_;
    if (depth_ == 0) std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->killed; });
}

size_t TweenService::activeCount() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->killed; }));
}

// ---- Shortcuts

namespace {
// The running engine's tweens, advanced in the frame's tween phase and killed at shutdown.
struct RunTweens {
    TweenService service;
    // Both subscriptions capture `this`, so the struct must stay at one address. They are declared
    // after the service and are therefore destroyed before it.
    Connection advance = Engine::Current().phase(FramePhase::Tweens).Subscribe([this] {
        const TimeState& time = Engine::Current().time();
        service.Advance(static_cast<float>(time.deltaTime), static_cast<float>(time.unscaledDeltaTime));
    });
    Connection shutdown = Engine::Current().shutdown().Subscribe([this] { service.KillAll(); });
};
}  // namespace

TweenService& Tweens::Service() {
    return Engine::Current().state().Get<RunTweens>().service;
}
int Tweens::Kill(const void* target, bool complete) {
    return Service().Kill(target, complete);
}

namespace {
// The target lets Tweens::Kill(&transform) find the tween, and the link makes Step end it once the
// transform is gone. The shortcuts' lambdas hold the transform by reference and rely on that link.
Tween Linked(Tween tween, Transform& transform) {
    tween.SetTarget(&transform).SetLink(transform);
    return tween;
}
}  // namespace

Tween Tweens::Move(Transform& t, Vector3 end, float duration) {
    return Linked(
        To<Vector3>([&t] { return t.position(); }, [&t](Vector3 v) { t.SetPosition(v); }, end, duration), t);
}
Tween Tweens::LocalMove(Transform& t, Vector3 end, float duration) {
    return Linked(To<Vector3>([&t] { return t.localPosition(); }, [&t](Vector3 v) { t.SetLocalPosition(v); },
                              end, duration),
                  t);
}
Tween Tweens::Scale(Transform& t, Vector3 end, float duration) {
    return Linked(
        To<Vector3>([&t] { return t.localScale(); }, [&t](Vector3 v) { t.SetLocalScale(v); }, end, duration),
        t);
}
Tween Tweens::Scale(Transform& t, float end, float duration) {
    return Scale(t, Vector3{end, end, end}, duration);
}
// The angles are tweened as a plain Vector3, not as a rotation.
Tween Tweens::LocalRotate(Transform& t, Vector3 endEuler, float duration) {
    return Linked(To<Vector3>([&t] { return t.localEulerAngles(); },
                              [&t](Vector3 v) { t.SetLocalEulerAngles(v); }, endEuler, duration),
                  t);
}
// A tween of zero length with nothing to capture or apply: the delay does the waiting and
// OnComplete runs the callback. Killing it with `complete` set runs the callback early, and a
// plain kill drops it.
Tween Tweens::DelayedCall(float delay, std::function<void()> callback) {
    Tween tween = Service().Add(0, nullptr, nullptr);
    tween.SetDelay(delay).SetEase(Ease::Linear).OnComplete(std::move(callback));
    return tween;
}

}  // namespace engine
