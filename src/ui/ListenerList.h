#pragma once
// A list of parameterless listeners with identities (vyn::Listen), so that callers can remove
// exactly what they added: the click listeners of a control, the show and hide triggers of a
// screen. Adding a listener twice keeps one registration. Main thread only.
#include <algorithm>
#include <vector>

#include "core/events/Listener.h"

namespace vyn {

class ListenerList {
public:
    void Add(Listener<> listener) {
        if (!listener || Contains(listener)) return;
        listeners_.push_back(listener);
    }
    void Remove(Listener<> listener) {
        std::erase_if(listeners_, [&](const Listener<>& l) { return l.id() == listener.id(); });
    }
    void Clear() { listeners_.clear(); }
    bool Contains(Listener<> listener) const {
        return std::any_of(listeners_.begin(), listeners_.end(),
                           [&](const Listener<>& l) { return l.id() == listener.id(); });
    }
    size_t Count() const { return listeners_.size(); }

    // A listener may add or remove listeners; this call runs the ones present when it began.
    void Invoke() const {
        const std::vector<Listener<>> running = listeners_;
        for (const Listener<>& listener : running)
            listener();
    }

private:
    std::vector<Listener<>> listeners_;
};

}  // namespace vyn
