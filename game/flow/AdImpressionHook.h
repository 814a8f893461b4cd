#pragma once
// Where ad impressions would be reported. The game shows no ads: listening does nothing, and the
// callback is neither kept nor called.
#include <functional>
#include <string>

class AdImpressionHook {
public:
    static void ListenForImpressions(const std::function<void(const std::string&)>& onImpression);
};
