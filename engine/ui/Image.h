#pragma once
// A picture on the interface: a sprite (or a plain colour without one) stretched over the
// element's rectangle, optionally cut by a horizontal or vertical fill. The override sprite,
// when set, is shown instead of the sprite. Main thread only.
#include "engine/graphics/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical };
    // Horizontal fills grow from the left (0) or the right (1); vertical ones from the bottom (0) or the top
    // (1).
    enum class FillOrigin { Start = 0, End = 1 };

    const SpriteRef& sprite() const { return sprite_; }
    void SetSprite(SpriteRef value) { sprite_ = std::move(value); }
    const SpriteRef& overrideSprite() const { return overrideSprite_; }
    void SetOverrideSprite(SpriteRef value) { overrideSprite_ = std::move(value); }
    // What is drawn: the override sprite when there is one, else the sprite (absent: plain colour).
    const SpriteRef& activeSprite() const { return overrideSprite_ ? overrideSprite_ : sprite_; }

    Type type() const { return type_; }
    void SetType(Type value) { type_ = value; }
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod value) { fillMethod_ = value; }
    FillOrigin fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(FillOrigin value) { fillOrigin_ = value; }
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float value) { fillAmount_ = Clamp01(value); }

    // The share of the rectangle that is drawn, in the element's own space.
    Rect VisibleRect() const;

    // A filled image is hit only where it is drawn.
    bool Raycast(Vector2 screenPoint) const override;

private:
    SpriteRef sprite_;
    SpriteRef overrideSprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    FillOrigin fillOrigin_ = FillOrigin::Start;
    float fillAmount_ = 1;
};

}  // namespace engine
