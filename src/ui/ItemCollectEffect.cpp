/*
 * Sends clones of a picture from a start point to a target and reports their arrivals. Collect
 * finds the effect in the scene, settles the arguments and starts Emit as a routine on it; Emit
 * launches the clones, Fly takes over when a clone's outward move completes, and Arrived does the
 * counting. The items of one call share a Run through a shared_ptr, so overlapping calls count
 * separately and the callbacks outlive the routine.
 */
#include "ui/ItemCollectEffect.h"

#include <cmath>
#include <numbers>

#include "core/Logs.h"
#include "engine/core/TypeName.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiClone.h"
#include "engine/world/Find.h"

namespace vyn {

namespace {
void Call(const std::function<void()>& callback) {
    if (callback) callback();
}
float SquaredLength(engine::Vector3 v) {
    return v.x * v.x + v.y * v.y + v.z * v.z;
}
}  // namespace

// The picture serves as a template and stays inactive; Emit activates each clone itself.
void ItemCollectEffect::OnAwake() {
    if (itemPrefab) itemPrefab->SetActive(false);
}

engine::Vector3 ItemCollectEffect::DefaultTargetPos() const {
    if (target) return target->position();
    if (itemPrefab) return itemPrefab->transform().position();
    return {};
}

void ItemCollectEffect::Collect(engine::Vector3 fromPos, std::optional<engine::Vector3> targetPos,
                                std::function<void()> onStartCollect, std::function<void()> onFinishCallback,
                                int emission, std::function<void()> onStepCallback,
                                engine::Vector3 targetScale) {
    Collect(nullptr, fromPos, targetPos, std::move(onStartCollect), std::move(onFinishCallback), emission,
            std::move(onStepCallback), targetScale);
}

void ItemCollectEffect::Collect(engine::GameObject* prefab, engine::Vector3 fromPos,
                                std::optional<engine::Vector3> targetPos,
                                std::function<void()> onStartCollect, std::function<void()> onFinishCallback,
                                int emission, std::function<void()> onStepCallback,
                                engine::Vector3 targetScale) {
    auto* effect = engine::FindObjectOfType<ItemCollectEffect>();
    if (!effect) {
        Logs::LogError(engine::SimpleTypeName<ItemCollectEffect>() + " not found in scene");
        // Both callbacks still run, so a caller that waits for the end can go on. The step
        // callback does not, as no item arrives.
        Call(onStartCollect);
        Call(onFinishCallback);
        return;
    }
    if (!prefab) prefab = effect->itemPrefab.get();
    if (!prefab) {
        Logs::LogError("Collect item failed with null item prefab!");
        Call(onStartCollect);
        Call(onFinishCallback);
        return;
    }
    // A request for 80 becomes 50, while 1, 0 and negative counts become 1, so a run has at least
    // one item to wait for.
    emission = std::min(emission, kMaxEmission);
    if (emission < 2) emission = 1;
    // A scale shorter than about 0.00001 counts as not given: a zero vector takes the prefab's own
    // scale.
    if (SquaredLength(targetScale) < 1e-10f) targetScale = prefab->transform().localScale();

    auto run = std::make_shared<Run>();
    run->emission = emission;
    run->onStartCollect = std::move(onStartCollect);
    run->onFinishCallback = std::move(onFinishCallback);
    run->onStepCallback = std::move(onStepCallback);
    // The target position is fixed here for the whole run; items do not follow a target that moves
    // afterwards.
    effect->StartRoutine(effect->Emit(prefab, fromPos, targetPos.value_or(effect->DefaultTargetPos()),
                                      targetScale, std::move(run)));
}

engine::Routine ItemCollectEffect::Emit(engine::Ref<engine::GameObject> prefab, engine::Vector3 fromPos,
                                        engine::Vector3 targetPos, engine::Vector3 targetScale,
                                        std::shared_ptr<Run> run) {
    for (int i = 0; i < run->emission; ++i) {
        // Checked on each pass, because the routine sleeps a frame between clones and the prefab
        // can be destroyed meanwhile.
        if (!prefab) co_return;
        engine::GameObject* item = engine::CloneUi(*prefab, prefab->transform().parent());
        item->SetActive(true);
        item->transform().SetLocalScale(prefab->transform().localScale());
        auto* canvas = item->GetOrAddComponent<engine::Canvas>();
        canvas->SetOverrideSorting(true);
        canvas->SetSortingOrder(10);
        // Set in world space first, so that the local position read next is the start point in the
        // parent's space, where LocalMove works.
        item->transform().SetPosition(fromPos);

        engine::Vector3 burst = item->transform().localPosition();
        // A single item gets no offset: its move ends where it began and only holds it there for
        // 0.7 s.
        if (run->emission > 1) {
            std::uniform_int_distribution<int> angles(0, 358);
            // The range grows with the count: 10 items land 110 to 219 local units away, 50 items
            // 150 to 299.
            std::uniform_int_distribution<int> radii(run->emission + 100, 2 * run->emission + 199);
            const float radians = static_cast<float>(angles(random_)) * std::numbers::pi_v<float> / 180.0f;
            const float radius = static_cast<float>(radii(random_));
            burst = burst + engine::Vector3{std::cos(radians) * radius, std::sin(radians) * radius, 0};
        }
        engine::Ref<ItemCollectEffect> self(this);
        engine::Ref<engine::GameObject> flying(item);
        engine::Tweens::LocalMove(item->transform(), burst, 0.7f)
            .SetEase(engine::Ease::OutBack)
            .OnComplete([self, flying, targetPos, targetScale, run] {
                if (self && flying) self->Fly(*flying, targetPos, targetScale, run);
            });
        co_await engine::NextFrame{};
    }
}

void ItemCollectEffect::Fly(engine::GameObject& item, engine::Vector3 targetPos, engine::Vector3 targetScale,
                            std::shared_ptr<Run> run) {
    engine::Transform& t = item.transform();
    engine::Tweens::Scale(t, targetScale, 0.5f);
    engine::Tweens::Move(t, targetPos, 0.5f).SetEase(engine::Ease::OutFlash);
    engine::Ref<engine::GameObject> flying(&item);
    // The delay equals the length of the move and scaling above, so the shrink starts as they end.
    // An item thus arrives 0.7 + 0.5 + 0.1 = 1.3 s after its launch.
    engine::Tweens::Scale(t, 0, 0.1f).SetDelay(0.5f).OnComplete([flying, run] {
        if (flying) engine::Destroy(flying.get());
        Arrived(*run);
    });
}

// With three items the first runs start then step, the second step, the third step then finish. A
// single item runs all three in that order.
void ItemCollectEffect::Arrived(Run& run) {
    ++run.arrived;
    if (run.arrived == 1) Call(run.onStartCollect);
    Call(run.onStepCallback);
    if (run.arrived == run.emission) Call(run.onFinishCallback);
}

}  // namespace vyn
