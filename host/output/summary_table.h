// The table printed at the end of a run: one row per glider.
#pragma once

#include <string>
#include <vector>

#include "observe/glider_tracker.h"

namespace simhost {

// The table's lines; `startTimeOfDay` turns run times into times of day.
std::vector<std::string> SummaryTable(const std::vector<GliderHistory>& gliders, double startTimeOfDay);

}  // namespace simhost
