#include "world/home_airfield.h"

namespace simhost {

std::filesystem::path AirfieldDatabaseFile(const std::filesystem::path& dataDirectory) {
    return dataDirectory / "airfields.toml";
}

AirfieldDatabase LoadAirfields(const std::filesystem::path& dataDirectory) {
    AirfieldDatabase airfields;
    const std::filesystem::path file = AirfieldDatabaseFile(dataDirectory);
    // Anything by that name is read: a folder or a pipe there is refused
    // rather than taken for a missing database.
    if (std::filesystem::exists(file)) airfields.LoadFile(file.string());
    return airfields;
}

std::string HomeAirfieldIdent(const std::string& named) { return named.empty() ? kDefaultAirfieldIdent : named; }

const Airfield* FindHomeAirfield(const AirfieldDatabase& airfields, const std::string& named) {
    return airfields.Find(HomeAirfieldIdent(named));
}

}  // namespace simhost
