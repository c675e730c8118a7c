#pragma once
// An event of the AppLovin MAX SDK (the plugin's `event Action<...>`): handlers subscribe and
// unsubscribe, the SDK raises it on its own thread and calls every handler in subscription order.
// Unsubscribe waits for a raise under way on another thread, so a handler never runs after
// Unsubscribe has returned; a handler must therefore not wait for a thread that may be
// unsubscribing. Any thread; a handler may subscribe and unsubscribe from within a raise.
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace platform::max {

template <class... Args>
class MaxEvent {
public:
    using Handler = std::function<void(Args...)>;
    using Token = std::uint64_t;

    Token Subscribe(Handler handler) {
        std::lock_guard lock(mutex_);
        handlers_.emplace_back(++lastToken_, std::move(handler));
        return lastToken_;
    }
    void Unsubscribe(Token token) {
        std::lock_guard lock(mutex_);
        std::erase_if(handlers_, [token](const auto& entry) { return entry.first == token; });
    }
    bool empty() const {
        std::lock_guard lock(mutex_);
        return handlers_.empty();
    }

    // The SDK's side: calls every handler subscribed when the raise starts and still subscribed
    // when its turn comes.
    void Raise(const Args&... args) {
        std::lock_guard lock(mutex_);
        const std::vector<Token> tokens = Tokens();
        for (Token token : tokens) {
            for (const auto& [id, handler] : handlers_) {
                if (id != token) continue;
                const Handler call = handler;  // the handler may unsubscribe itself
                if (call) call(args...);
                break;
            }
        }
    }

private:
    std::vector<Token> Tokens() const {
        std::vector<Token> tokens;
        tokens.reserve(handlers_.size());
        for (const auto& entry : handlers_)
            tokens.push_back(entry.first);
        return tokens;
    }

    mutable std::recursive_mutex mutex_;
    std::vector<std::pair<Token, Handler>> handlers_;
    Token lastToken_ = 0;
};

}  // namespace platform::max
