/*
 * Passes each race result, as one JSON line, to the line file.
 */
#include "app/RaceReport.h"

#include "app/RobotPlayer.h"

std::optional<std::string> RaceReport::Open(const std::string& target) {
    return file_.Open(target, "the report");
}

void RaceReport::Write(const RaceResult& result) { file_.WriteLine(result.ToJson()); }
