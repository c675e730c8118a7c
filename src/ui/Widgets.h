#pragma once
// Small self-contained components placed by scenes: a sorting-order setter for scene renderers,
// a material fill bar, a spinner, a text bender, the end-of-level multiplier arrow, and a tester
// tool that hides the interface. Main thread only.
#include <string>
#include <vector>

#include "engine/core/Signal.h"
#include "engine/graphics/AnimationCurve.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/world/Component.h"
#include "engine/world/Routine.h"

namespace vyn {

// Gives the object's renderer, and every renderer below it, one sorting order. Nothing happens
// without a renderer on the object itself.
class MySortingOrder : public engine::Component {
public:
    int sortingOrder = 0;
    void Apply();

protected:
    void Start() override { Apply(); }
};

// A bar drawn by the renderer's material, filled through the material property "_FillAmount".
class FillAmount3D : public engine::Component {
public:
    static constexpr const char* MatProperty = "_FillAmount";

    float startAmount = 0;
    float targetAmount = 0;
    engine::MaterialRef mat;

    float CurrentAmount() const;
    // Clamped to [0, 1]. Duration 0 sets it at once; a timed fill runs only while the object is
    // active (asked for while inactive, it only stores the target).
    void DoFillAmount(float value, float duration);

protected:
    void Start() override;

private:
    engine::Routine Fill(float from, float to, float duration);
    void SetAmount(float value);

    engine::RoutineHandle filling_;
};

// Turns its object by `speed` degrees every frame: about the world axes (rotateSpace 1) or its
// own (0); other values do nothing.
class Rotator : public engine::Component {
public:
    engine::Vector3 speed{0, 0, -1};
    int rotateSpace = 0;

protected:
    void Update() override;
};

// Bends its text along a curve once, 0.1 s after it is enabled.
class WarpText : public engine::Component {
public:
    engine::Ref<engine::Text> m_TextComponent;
    engine::AnimationCurve VertexCurve;
    float AngleMultiplier = 1;
    float SpeedMultiplier = 1;
    float CurveScale = 1;

    void WarpNow();

protected:
    void OnEnable() override;
};

struct CustomAngle {
    float startAngle = 0;
    float endAngle = 0;
    float valueMutiple = 1;
};

// The end-of-level multiplier arrow: swings back and forth until stopped; the angle where it
// stops picks the multiplier of the coins.
class ProgesstionEndGame : public engine::Component {
public:
    engine::Ref<engine::Transform> arrowMutiple;
    std::vector<CustomAngle> angleMutilple;
    float angle = 60;
    float duration = 1.5f;
    engine::Ease easeLoop = engine::Ease::Flash;
    engine::Ref<engine::Text> coinTextWithAds;
    float mutilple = 0;
    engine::Tween arrowTween;

    void Init(engine::Text* text, int numberCoin);
    void Init(int numberCoin);
    // Stops the swing and answers the multiplier where the arrow stands (also kept in mutilple).
    float MutilpleValue();
    // The arrow's angle about the view axis, folded into 0..180.
    float CurrentAngle() const;
    float MultiplierOf(float angleDegrees) const;

private:
    void Swing();
    engine::Routine UpdateText(int numberCoin);
};

// A tester tool (only with cheats on): enough fingers at once, or enough quick clicks on a button,
// flip the visibility of the listed objects.
class HideAllUI : public engine::Component {
public:
    engine::Ref<engine::Button> btnClickToHide;
    int touchCountTrigger = 3;
    float timeCapping = 1;
    std::vector<engine::Ref<engine::GameObject>> uiToHide;
    float lastTouchedTime = 0;
    int forceTriggerCount = 0;

    void OnClickHide();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void FlipAll(bool fromButton);

    engine::Connection click_;
};

}  // namespace vyn
