#pragma once
// The framework's global switches. Process-wide; start-up code sets them on the main thread.
namespace vyn {

class VynConfig {
public:
    static bool IsEditor();
    static bool IsAndroid();
    static void SetIsAndroid(bool value);
    static bool IsIOS();
    static bool CheatEnable();
    static void SetCheatEnable(bool value);
    static bool LogEnable();
    static void SetLogEnable(bool value);
};

}  // namespace vyn
