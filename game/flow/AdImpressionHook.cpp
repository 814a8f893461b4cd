/*
 * An empty listener, so callers can register without any effect.
 */
#include "game/flow/AdImpressionHook.h"

void AdImpressionHook::ListenForImpressions(const std::function<void(const std::string&)>& /*onImpression*/) {}
