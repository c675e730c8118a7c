#pragma once
// Screens that slide in and out instead of scaling: a Page slides horizontally (from and to the
// side the manager names), a PageSlideUp vertically from below. Pages always animate and do not
// raise the show and hide triggers. Animations run in real time. Main thread only.
#include "ui/Frame.h"

namespace vyn {

class Page : public Frame {
public:
    // The horizontal slide distance; 0 until fetched.
    float screenSize = 0;

    // `fromLeft`: the page comes in from the left.
    void Show(bool fromLeft, std::function<void()> callback) override;
    // `toLeft`: the page leaves to the left.
    void Hide(bool toLeft, std::function<void()> callback) override;

protected:
    float FetchDistance();
};

class PageSlideUp : public Frame {
public:
    // The vertical slide distance; 0 until fetched.
    float screenSize = 0;

    void Show(bool anim, std::function<void()> callback) override;
    void Hide(bool anim, std::function<void()> callback) override;

protected:
    float FetchDistance();
};

}  // namespace vyn
