/*
 * Keeps one initialised flag. Init sets it before running the completion callback, which therefore
 * already sees the SDK as initialised.
 */
#include "game/flow/AnalyticsSocialSdk.h"

namespace {
bool initialized = false;
}

void AnalyticsSocialSdk::Init(InitComplete onInitComplete, VisibilityChanged /*onVisibilityChanged*/,
                              const std::string& /*authResponse*/) {
    initialized = true;
    if (onInitComplete) onInitComplete();
}

bool AnalyticsSocialSdk::IsInitialized() { return initialized; }

void AnalyticsSocialSdk::Shutdown() { initialized = false; }
