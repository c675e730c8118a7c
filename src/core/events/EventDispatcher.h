#pragma once
// The one event bus of the process: typed events keyed by their record type, and an
// integer-keyed registry of parameterless callbacks.
//
//   EventDispatcher::Instance()->AddListener(Listen<&GameCtrl::OnGameStart>(this));
//   EventDispatcher::Instance()->Dispatch(OnGameStart{.modeIdx = 1});
//
// Main thread only: answers of platform services go through the scheduler first.
#include <memory>

#include "core/Service.h"
#include "core/events/ParamEventObserver.h"

namespace vyn {

class EventDispatcher : public Service<EventDispatcher> {
public:
    template <class T>
    void Dispatch() {
        ParamEventObserver().Dispatch<T>();
    }
    template <class T>
    void Dispatch(const T& eventParams) {
        ParamEventObserver().Dispatch<T>(eventParams);
    }
    template <class T>
    void AddListener(Listener<const T&> eventCallback) {
        ParamEventObserver().AddListener<T>(eventCallback);
    }
    template <class T>
    void AddListener(Listener<> eventCallback) {
        ParamEventObserver().AddListener<T>(eventCallback);
    }
    template <class T>
    void RemoveListener(Listener<const T&> eventCallback) {
        ParamEventObserver().RemoveListener<T>(eventCallback);
    }
    template <class T>
    void RemoveListener(Listener<> eventCallback) {
        ParamEventObserver().RemoveListener<T>(eventCallback);
    }
    template <class T>
    void RemoveListener() {
        ParamEventObserver().RemoveListener<T>();
    }

    void Dispatch(int key) { IntEventObserver().Dispatch(key); }
    void AddListener(int key, Listener<> eventCallback) {
        IntEventObserver().AddListener(key, eventCallback);
    }
    void RemoveListener(int key, Listener<> eventCallback) {
        IntEventObserver().RemoveListener(key, eventCallback);
    }
    void RemoveListener(int key) { IntEventObserver().RemoveListener(key); }

    // Trace lines of the typed registry (printed only while the framework log is on too).
    void SetLogEnable(bool enable) { ParamEventObserver().EnableDebugLog = enable; }
    // Clears the typed registry; the integer-keyed registrations stay.
    void RemoveAllListener() {
        if (_paramEventObserver) _paramEventObserver->RemoveAllListener();
    }

    observer::ParamEventObserver& ParamEventObserver() {
        if (!_paramEventObserver) _paramEventObserver = std::make_unique<observer::ParamEventObserver>();
        return *_paramEventObserver;
    }
    observer::IntEventObserver& IntEventObserver() {
        if (!_intEventObserver) _intEventObserver = std::make_unique<observer::IntEventObserver>();
        return *_intEventObserver;
    }

protected:
    void Initialize() override {}
    void OnDispose() override { _paramEventObserver.reset(); }

private:
    std::unique_ptr<observer::IntEventObserver> _intEventObserver;
    std::unique_ptr<observer::ParamEventObserver> _paramEventObserver;
};

}  // namespace vyn
