#pragma once
// A typed event of the engine and the framework: subscribers are called in subscription order
// when it is raised. Publishing is kept apart from subscribing: owners expose `Signal&` to
// subscribers and raise it themselves.
//
// Subscribe returns a move-only Connection that disconnects when destroyed; Release() keeps the
// subscription for the signal's lifetime. Main thread only.
// WARNING: a callable must not outlive what it captures; hold the Connection beside the capture.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<void> state, void (*disconnect)(void*, std::uint64_t), std::uint64_t id)
        : state_(std::move(state)), disconnect_(disconnect), id_(id) {}
    Connection(Connection&& other) noexcept { *this = std::move(other); }
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            state_ = std::move(other.state_);
            disconnect_ = std::exchange(other.disconnect_, nullptr);
            id_ = other.id_;
        }
        return *this;
    }
    Connection(const Connection&) = delete;  // deleted on purpose: one owner per subscription
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Disconnect(); }

    void Disconnect() {
        if (auto state = state_.lock(); state && disconnect_) disconnect_(state.get(), id_);
        state_.reset();
        disconnect_ = nullptr;
    }
    // Keeps the subscription for as long as the signal lives.
    void Release() {
        state_.reset();
        disconnect_ = nullptr;
    }
    bool Connected() const { return disconnect_ && !state_.expired(); }

private:
    std::weak_ptr<void> state_;
    void (*disconnect_)(void*, std::uint64_t) = nullptr;
    std::uint64_t id_ = 0;
};

template <class... Args>
class Signal {
public:
    using Slot = std::function<void(Args...)>;

    Signal() : state_(std::make_shared<State>()) {}
    Signal(const Signal&) = delete;  // deleted on purpose: connections point at this signal's state
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Connection Subscribe(Slot slot) {
        const std::uint64_t id = ++state_->nextId;
        state_->slots.push_back({id, std::move(slot)});
        return Connection(state_, &State::DisconnectThunk, id);
    }

    // Raise while subscribers change: those removed during the raise are skipped, those added are
    // first called on the next raise.
    void Raise(Args... args) {
        const std::uint64_t last = state_->nextId;
        std::shared_ptr<State> keep = state_;
        ++keep->raising;
        for (size_t i = 0; i < state_->slots.size(); ++i) {
            if (state_->slots[i].id > last) break;
            if (!state_->slots[i].fn) continue;
            Slot fn = state_->slots[i].fn;  // a copy: the slot may disconnect itself
            fn(args...);
        }
        if (--keep->raising == 0) keep->Compact();
    }

    void Clear() {
        for (auto& e : state_->slots)
            e.fn = nullptr;
        if (state_->raising == 0) state_->Compact();
    }
    size_t Count() const {
        size_t n = 0;
        for (auto& s : state_->slots)
            n += s.fn ? 1 : 0;
        return n;
    }

private:
    struct Entry {
        std::uint64_t id;
        Slot fn;
    };
    struct State {
        std::vector<Entry> slots;
        std::uint64_t nextId = 0;
        int raising = 0;  // entries are only erased outside of every raise
        static void DisconnectThunk(void* self, std::uint64_t id) {
            auto* state = static_cast<State*>(self);
            for (auto& e : state->slots)
                if (e.id == id) e.fn = nullptr;
        }
        void Compact() {
            std::erase_if(slots, [](const Entry& e) { return !e.fn; });
        }
    };
    std::shared_ptr<State> state_;
};

}  // namespace engine
