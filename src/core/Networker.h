#pragma once
// The connectivity test of the framework. Any thread.
namespace vyn {

class Networker {
public:
    // True when the platform reports any reachability (mobile data or local network).
    static bool IsInternetAvaiable();
};

}  // namespace vyn
