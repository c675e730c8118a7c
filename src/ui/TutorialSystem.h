#pragma once
// Guided steps: a step is any value a caller starts (RunStep) that ends when a chosen event E
// arrives on the bus. At most one step runs per step type S; the bus hears TutorialStart and
// TutorialStop records for S. A service. Main thread only.
#include <any>
#include <map>
#include <optional>
#include <string>
#include <typeindex>

#include <fmt/format.h>

#include "core/Logs.h"
#include "core/Service.h"
#include "core/events/EventDispatcher.h"
#include "core/events/IEventParam.h"
#include "engine/core/TypeName.h"

namespace vyn {

template <class S>
struct TutorialStart : observer::IEventParam {
    S stepObject{};
};
template <class S>
struct TutorialStop : observer::IEventParam {
    S stepObject{};
};

// How a step value reads in log lines: its own text when it has one, else its type's name.
template <class S>
std::string StepText(const S& step) {
    if constexpr (fmt::is_formattable<S>::value) {
        return fmt::format("{}", step);
    } else {
        (void)step;
        return engine::SimpleTypeName<S>();
    }
}

class TutorialSystem : public Service<TutorialSystem> {
public:
    // Absent until the first step runs.
    std::optional<std::map<std::type_index, std::any>> steps;

    template <class S, class E>
    void RunStep(S obj) {
        Logs::Log(fmt::format("<color=magenta>[Tutorial] Run step type={0}, obj={1}, event={2}</color>",
                              engine::SimpleTypeName<S>(), StepText(obj), engine::SimpleTypeName<E>()));
        EventDispatcher::Instance()->Dispatch(TutorialStart<S>{.stepObject = obj});
        EventDispatcher::Instance()->AddListener<E>(Listen<&TutorialSystem::OnStepEvent<S, E>>(this));
        if (!steps) steps.emplace();
        (*steps)[typeid(S)] = obj;
    }

    template <class S, class E>
    void RemoveStep() {
        S running{};
        if (GetStep<S>(running)) {
            EventDispatcher::Instance()->Dispatch(TutorialStop<S>{.stepObject = running});
            steps->erase(typeid(S));
        }
        // Every listener of E goes, not only the step's own.
        EventDispatcher::Instance()->RemoveListener<E>();
        Logs::Log("<color=green>[Tutorial] Completed step type=" + engine::SimpleTypeName<S>() +
                  ", event=" + engine::SimpleTypeName<E>() + "</color>");
    }

    template <class S>
    bool GetStep(S& result) const {
        result = S{};
        if (!steps) return false;
        auto found = steps->find(typeid(S));
        if (found == steps->end()) return false;
        result = std::any_cast<S>(found->second);
        return true;
    }

    // True exactly when a step of type S runs and it is not `obj`.
    template <class S>
    bool WaitingStep(const S& obj) const {
        S running{};
        if (!GetStep<S>(running)) return false;
        return !(running == obj);
    }

protected:
    void Initialize() override {}

private:
    template <class S, class E>
    void OnStepEvent() {
        RemoveStep<S, E>();
    }
};

}  // namespace vyn
