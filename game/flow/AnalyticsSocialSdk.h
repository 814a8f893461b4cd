#pragma once
// The social platform's SDK. The game only initialises it; on this platform there is no such
// SDK, so initialising records that it happened and nothing else. The callbacks are kept for a
// platform that has one; the game passes none.
#include <functional>
#include <string>

class AnalyticsSocialSdk {
public:
    using InitComplete = std::function<void()>;
    using VisibilityChanged = std::function<void(bool shown)>;

    static void Init(InitComplete onInitComplete = nullptr, VisibilityChanged onVisibilityChanged = nullptr,
                     const std::string& authResponse = {});
    static bool IsInitialized();
    static void Shutdown();  // between tests
};
