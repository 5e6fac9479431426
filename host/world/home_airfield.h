// The airfields a run knows (the embedded field and the data folder's
// database) and the home airfield a scenario names among them. Every reader
// of a scenario and every run finds them here, so a scenario is checked
// against the same airfields it is flown with.
#pragma once

#include <filesystem>
#include <string>

#include "world/airfield_database.h"

namespace simhost {

// The airfield database file of a data folder; a folder without one knows
// only the embedded field.
std::filesystem::path AirfieldDatabaseFile(const std::filesystem::path& dataDirectory);

// The embedded field and, when the data folder has a database file, its
// airfields; throws DocumentError for a database that cannot be read.
AirfieldDatabase LoadAirfields(const std::filesystem::path& dataDirectory);

// The ident of the home airfield a scenario names: the embedded default
// when it names none.
std::string HomeAirfieldIdent(const std::string& named);

// The home airfield a scenario names, or null when the airfields lack it.
const Airfield* FindHomeAirfield(const AirfieldDatabase& airfields, const std::string& named);

}  // namespace simhost
