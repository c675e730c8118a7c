#pragma once
// Debug-only buttons that open the MAX mediation debugger through the ad manager, each on an
// object with an engine UI button: AdsDebuggerButton is kept while the cheat or the log switch is
// on, AdsTestSuiteButton only while the cheat switch is on. Main thread only.
#include "engine/core/Signal.h"
#include "engine/world/Component.h"
#include "ui/Debuger.h"

namespace vyn::api::ads {

class AdsDebuggerButton : public engine::Component {
protected:
    void Awake() override;
    void Start() override;

private:
    engine::Connection click_;
};

class AdsTestSuiteButton : public Debuger {
protected:
    void OnStart() override;

private:
    engine::Connection click_;
};

}  // namespace vyn::api::ads
