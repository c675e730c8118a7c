#pragma once
// What every ad slot offers its adapter: whether it reloads by itself, a load, hide and destroy.
// Main thread only.

namespace vyn::api::ads {

class IAd {
public:
    virtual ~IAd() = default;
    virtual bool AutoRequest() const = 0;
    virtual void SetAutoRequest(bool value) = 0;
    virtual void Request() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
};

}  // namespace vyn::api::ads
