#pragma once
// The marker of event records: plain value records, copied on dispatch, keyed by their type.
namespace vyn::observer {

struct IEventParam {};

}  // namespace vyn::observer
