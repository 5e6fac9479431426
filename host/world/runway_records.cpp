#include "world/runway_records.h"

namespace simhost {

thermix::kit::RunwayRecordList RunwayRecordsOf(const Airfield& airfield) {
    std::vector<thermix::kit::RunwayFields> fields;
    fields.reserve(airfield.runways.size());
    for (const Runway& runway : airfield.runways) {
        fields.push_back({runway.kindCode, static_cast<float>(runway.first.headingDegrees), runway.first.threshold,
                          static_cast<float>(runway.second.headingDegrees), runway.second.threshold});
    }
    return thermix::kit::RunwayRecordList(fields);
}

}  // namespace simhost
