#pragma once
// What the screen manager asks of a screen: show it and hide it, with or without animation,
// calling back when done. Main thread only.
#include <functional>

namespace vyn {

class IFrame {
public:
    virtual ~IFrame() = default;
    virtual void Show(bool animate, std::function<void()> callback) = 0;
    virtual void Hide(bool animate, std::function<void()> callback) = 0;
};

}  // namespace vyn
