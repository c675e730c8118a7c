#pragma once
// The Facebook SDK, shaped like the vendor's SDK (FB): started once with a completion that runs
// on an SDK thread, app activations, and app events with an optional value to sum and typed
// parameters. Calls return at once; the SDK checks, keeps and sends on its own threads. App events
// before the SDK has started are dropped. Any thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform::facebook {

using ParameterValue =
    std::variant<std::string, bool, std::int32_t, std::int64_t, std::uint64_t, float, double>;
// An app event's parameters, in the order given.
using AppEventParameters = std::vector<std::pair<std::string, ParameterValue>>;

class FB {
public:
    virtual ~FB() = default;

    // Starts the SDK; `onInitComplete` runs once, on an SDK thread, when it has started. It may
    // never run (a start that fails).
    virtual void Init(std::function<void()> onInitComplete) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void ActivateApp() = 0;
    virtual void LogAppEvent(std::string_view logEvent, std::optional<float> valueToSum,
                             AppEventParameters parameters) = 0;

    // The installed implementation; without one, an SDK that never starts. Never null.
    static std::shared_ptr<FB> Get();
    // Every later Get answers `implementation`; nullptr puts the default back.
    static void Install(std::shared_ptr<FB> implementation);
};

}  // namespace platform::facebook
