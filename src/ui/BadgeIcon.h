#pragma once
// Notification badges. A BadgeIcon asks its condition (a data asset) whether to show, and is
// told by the condition when to ask again; a BageIcon (the older badge) asks its condition when
// it is enabled. A shown badge pulses; neither ever activates itself. Main thread only.
#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/world/Component.h"
#include "engine/world/Object.h"

namespace vyn {

class BadgeIcon;

class BadgeCondition {
public:
    virtual ~BadgeCondition() = default;
    // Keeps the badge's update callback, which UpdateStatus calls.
    virtual void Init(BadgeIcon* badge, std::function<void()> updateCallback);
    void UpdateStatus() const;
    virtual bool CanShowBadge() const = 0;

protected:
    engine::Ref<BadgeIcon> badge_;
    std::function<void()> updateCallback_;
};

class BadgeIcon : public engine::Component {
public:
    std::shared_ptr<BadgeCondition> condition;

    void UpdateStatus();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;

private:
    engine::Vector3 restingScale_ = engine::Vector3::one();
};

class BageCondition {
public:
    virtual ~BageCondition() = default;
    virtual bool CanShowBage() const = 0;
};

class BageIcon : public engine::Component {
public:
    std::shared_ptr<BageCondition> condition;

    void CheckCondition();
    void Show();
    void Hide();

protected:
    void Awake() override;
    void OnEnable() override { CheckCondition(); }

private:
    engine::Vector3 restingScale_ = engine::Vector3::one();
};

}  // namespace vyn
