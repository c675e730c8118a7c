#pragma once
// The state of one run that the engine's layers keep: at most one object of each type, made on
// first use and destroyed with the engine, the last made first. A layer reaches its state through
// the running engine (`Engine::Current().state().Get<SceneManager>()`), so lower layers never
// need to know the layers above them, and a new engine starts every layer afresh.
// Lookups are an index into a small array: cheap enough for every frame. Main thread only.
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class RunState {
public:
    RunState() = default;
    ~RunState() { Clear(); }
    RunState(const RunState&) = delete;  // deleted on purpose: the state belongs to one run
    RunState& operator=(const RunState&) = delete;

    // The object of type T, made with T's default constructor on first use. T's constructor may
    // itself ask for other state.
    template <class T>
    T& Get() {
        if (T* found = Find<T>()) return *found;
        return Emplace<T>();
    }

    // The object of type T, or none when it was not made yet.
    template <class T>
    T* Find() const {
        const std::size_t id = IdOf<T>();
        return id < slots_.size() ? static_cast<T*>(slots_[id]) : nullptr;
    }

    // Makes the object of type T from `args`; an object made before is destroyed first.
    template <class T, class... Args>
    T& Emplace(Args&&... args) {
        Erase<T>();
        auto owned = std::make_unique<Holder<T>>(std::forward<Args>(args)...);
        T* object = &owned->value;
        const std::size_t id = IdOf<T>();
        if (slots_.size() <= id) slots_.resize(id + 1, nullptr);
        slots_[id] = object;
        order_.push_back({id, std::move(owned)});
        return *object;
    }

    template <class T>
    void Erase() {
        const std::size_t id = IdOf<T>();
        if (id >= slots_.size() || !slots_[id]) return;
        for (auto it = order_.begin(); it != order_.end(); ++it) {
            if (it->id != id) continue;
            std::unique_ptr<HolderBase> owned = std::move(it->owned);
            order_.erase(it);
            owned.reset();  // its destructor still finds it, as in Clear
            slots_[id] = nullptr;
            return;
        }
    }

    // Destroys every object, the last made first. A destructor may still find the objects made
    // before its own.
    void Clear() {
        while (!order_.empty()) {
            Entry last = std::move(order_.back());
            order_.pop_back();
            last.owned.reset();
            slots_[last.id] = nullptr;
        }
    }

private:
    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <class T>
    struct Holder final : HolderBase {
        template <class... Args>
        explicit Holder(Args&&... args) : value(std::forward<Args>(args)...) {}
        T value;
    };
    struct Entry {
        std::size_t id;
        std::unique_ptr<HolderBase> owned;
    };

    // A small number per type, the same for every run of the process.
    static std::size_t NextId();
    template <class T>
    static std::size_t IdOf() {
        static const std::size_t id = NextId();
        return id;
    }

    std::vector<void*> slots_;  // by type number; typed by IdOf
    std::vector<Entry> order_;  // in the order of creation
};

}  // namespace engine
