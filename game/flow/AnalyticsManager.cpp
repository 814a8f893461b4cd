/*
 * Brings up the analytics service and the social SDK in Awake, then turns level starts and
 * completions into progression events. Reporting needs no instance, but events are dropped until
 * the service is initialised.
 */
#include "game/flow/AnalyticsManager.h"

#include "game/flow/AnalyticsService.h"
#include "game/flow/AnalyticsSocialSdk.h"

void AnalyticsManager::Awake() {
    AnalyticsService::Initialize();
    AnalyticsSocialSdk::Init(nullptr, nullptr, "");
}

std::string AnalyticsManager::LevelEventName(int level) { return "level " + std::to_string(level); }

void AnalyticsManager::OnLevelStarted(int level) {
    AnalyticsService::NewProgressionEvent(ProgressionStatus::Start, LevelEventName(level));
}

void AnalyticsManager::OnLevelCompleted(int level) {
    AnalyticsService::NewProgressionEvent(ProgressionStatus::Complete, LevelEventName(level));
}
