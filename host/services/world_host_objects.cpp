// Objects, positions and the questions the plug-in asks about the world.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <fmt/format.h>

#include "common/toml_reader.h"
#include "kit/bounded_text.h"
#include "services/world_host.h"
#include "world/kinematics.h"
#include "world/model_file.h"

namespace simhost {
namespace {

// True when `text` is `known` up to and with its terminator: a text the
// host holds already, checked when it came. strncmp reads no further than
// the first difference or terminator.
bool SameText(const std::string& known, const char* text) {
    return text != nullptr && std::strncmp(text, known.c_str(), known.size() + 1) == 0;
}

// True when `name` and `label` are the object's name and label as they
// stand. The plug-in passes one text as both: then, while the object's name
// and label are alike, the one comparison answers for both.
bool SameIdentity(const SimObject& object, const char* name, const char* label) {
    if (!SameText(object.name, name)) return false;
    return label == name ? object.label == object.name : SameText(object.label, label);
}

std::int32_t StatusOf(const SimObject& object) {
    if (!object.onGround) return 0;
    return object.speed == 0.0 ? 2 : 1;
}

}  // namespace

void* WorldHost::CreateSimObject(const char* modelFile, std::int32_t referenceNumber) {
    const char* name = Text(modelFile, "CreateSimObject");
    if (name == nullptr) return nullptr;
    if (referenceNumber != referenceNumber_) {
        monitor_.Warn(fmt::format("CreateSimObject with reference number {}, the plug-in's is {}", referenceNumber,
                                  referenceNumber_));
    }
    ObjectModel model;
    try {
        model = LoadObjectModel(world_.Data().Resolve(name).string());
    } catch (const std::exception& error) {
        timeline_.Event(EventKind::kObject, fmt::format("no object from \"{}\": {}", name, error.what()));
        return nullptr;
    }
    HostObjectBlock* block = nullptr;
    SimObject& object = world_.Objects().CreateModelObject(block);
    object.modelFile = name;
    object.typeName = model.typeName;
    object.sizeFactor = model.sizeFactor;
    object.colour = model.colour;
    object.position = world_.Home().reference;
    SettleOnTerrain(object, world_.Ground());
    timeline_.Event(EventKind::kObject, fmt::format("object {} created from {} ({}, size {:.2f}, colour {})", object.id,
                                                    name, model.typeName, model.sizeFactor, model.colour));
    return block;
}

void WorldHost::DestroySimObject(void* hostObject) {
    const SimObject* object = world_.Objects().FindByBlock(hostObject);
    if (object == nullptr) {
        monitor_.Misuse(fmt::format("DestroySimObject of {}, which is no live object", hostObject));
        return;
    }
    const std::string description = fmt::format("object {} ({}) destroyed", object->id,
                                                object->name.empty() ? object->modelFile : object->name);
    world_.Objects().Destroy(hostObject);
    timeline_.Event(EventKind::kObject, description);
}

std::int32_t WorldHost::FindAirportNear(const WorldPosition* near, AirportRecord* out, std::int32_t* extra) {
    if (!Present(near, "FindAirportNear", "position") || !Present(out, "FindAirportNear", "record")) return 0;
    const Airfield* airfield = world_.Airfields().Nearest(*near, world_.AirportSearchRangeFeet());
    if (airfield == nullptr) return 0;
    std::memset(out, 0, sizeof *out);
    const std::string title = airfield->ident + " " + airfield->name;
    thermix::kit::WriteBoundedText(title, reinterpret_cast<char*>(out->reserved0), sizeof out->reserved0,
                                   thermix::kit::TextEnd::kCutToFit);
    out->firstRunway = world_.RunwayRecordsOf(*airfield);
    if (extra != nullptr) *extra = static_cast<std::int32_t>(airfield->runways.size());
    return 1;
}

void WorldHost::GetUserVehicle(HostRef* out) {
    if (Present(out, "GetUserVehicle", "record")) world_.Objects().FillUserReference(out);
}

void WorldHost::GetObjectPosition(HostRef* reference, WorldPosition* out) {
    SimObject* object = Resolve(reference, "GetObjectPosition");
    if (object != nullptr && Present(out, "GetObjectPosition", "output")) *out = object->position;
}

void WorldHost::SetObjectPosition(HostRef* reference, const WorldPosition* position) {
    SimObject* object = Resolve(reference, "SetObjectPosition");
    if (object == nullptr || !Present(position, "SetObjectPosition", "position")) return;
    object->position = *position;
    object->lastPlacedFrame = world_.Clock().Frame();
    SettleOnTerrain(*object, world_.Ground());
}

void WorldHost::GetObjectAttitude(HostRef* reference, Attitude* out) {
    SimObject* object = Resolve(reference, "GetObjectAttitude");
    if (object != nullptr && Present(out, "GetObjectAttitude", "output")) *out = object->attitude;
}

void WorldHost::SetObjectAttitude(HostRef* reference, const Attitude* attitude) {
    SimObject* object = Resolve(reference, "SetObjectAttitude");
    if (object != nullptr && Present(attitude, "SetObjectAttitude", "attitude")) object->attitude = *attitude;
}

void WorldHost::SetObjectSpeed(HostRef* reference, const float* speed) {
    SimObject* object = Resolve(reference, "SetObjectSpeed");
    if (object != nullptr && Present(speed, "SetObjectSpeed", "speed")) object->speed = *speed;
}

void WorldHost::GetObjectTypeName(HostRef* reference, char* buffer, std::int32_t size) {
    SimObject* object = Resolve(reference, "GetObjectTypeName");
    if (object == nullptr || !Present(buffer, "GetObjectTypeName", "buffer")) return;
    if (size <= 0) {
        monitor_.Misuse(fmt::format("GetObjectTypeName with a buffer of {} bytes", size));
        return;
    }
    thermix::kit::WriteBoundedText(object->typeName, buffer, static_cast<std::size_t>(size),
                                   thermix::kit::TextEnd::kCutToFit);
}

void WorldHost::SetObjectName(HostRef* reference, const char* name) {
    SimObject* object = Resolve(reference, "SetObjectName");
    const char* text = Text(name, "SetObjectName");
    if (object == nullptr || text == nullptr || object->name == text) return;
    object->name = text;
    ++object->nameChanges;
    timeline_.Event(EventKind::kObject, fmt::format("object {} named {}", object->id, object->name));
}

void WorldHost::SetObjectIdentity(HostRef* reference, const char* name, const char* label) {
    SimObject* object = Resolve(reference, "SetObjectIdentity");
    // The plug-in gives each object its identity again every frame: the
    // same texts need neither checks nor copies.
    if (object != nullptr && SameIdentity(*object, name, label)) return;
    const char* nameText = Text(name, "SetObjectIdentity");
    const char* labelText = Text(label, "SetObjectIdentity");
    if (object == nullptr || nameText == nullptr || labelText == nullptr) return;
    if (object->name != nameText) ++object->nameChanges;
    object->name = nameText;
    object->label = labelText;
    timeline_.Event(EventKind::kObject,
                    fmt::format("object {} known as {}, labelled \"{}\"", object->id, object->name, object->label));
}

void WorldHost::GetObjectHeightAboveGround(HostRef* reference, float* out) {
    SimObject* object = Resolve(reference, "GetObjectHeightAboveGround");
    if (object == nullptr || !Present(out, "GetObjectHeightAboveGround", "output")) return;
    *out = static_cast<float>(object->heightAboveGround);
}

void WorldHost::GetObjectSizeFactor(HostRef* reference, float* out) {
    SimObject* object = Resolve(reference, "GetObjectSizeFactor");
    if (object != nullptr && Present(out, "GetObjectSizeFactor", "output")) *out = object->sizeFactor;
}

void WorldHost::GetObjectStatus(HostRef* reference, std::int32_t* out) {
    SimObject* object = Resolve(reference, "GetObjectStatus");
    if (object == nullptr || !Present(out, "GetObjectStatus", "output")) return;
    *out = object->kind == ObjectKind::kUserAircraft ? world_.Tow().Status() : StatusOf(*object);
}

void WorldHost::ActivateSimObject(HostRef* reference) {
    SimObject* object = Resolve(reference, "ActivateSimObject");
    if (object == nullptr || object->active) return;
    object->active = true;
    timeline_.Event(EventKind::kObject, fmt::format("object {} activated", object->id));
}

double WorldHost::GetGroundElevation(const WorldPosition* position) {
    if (!Present(position, "GetGroundElevation", "position")) return world_.Ground().FieldElevation();
    return world_.Ground().ElevationAt(*position);
}

void WorldHost::GetUserFlightInfo(FlightInfoRecord* out) {
    if (!Present(out, "GetUserFlightInfo", "record")) return;
    std::memset(out, 0, sizeof *out);
    const double degrees = RadiansToDegrees(world_.Objects().UserAircraft().attitude.heading);
    out->angleDegrees = static_cast<std::int32_t>(std::lround(degrees)) % 360;
}

double WorldHost::WrapHeading(float radians) { return WrapTwoPi(radians); }

double WorldHost::WrapAngle(float radians) { return WrapTwoPi(radians); }

double WorldHost::GetDistanceBetween(const WorldPosition* a, const WorldPosition* b) {
    if (!Present(a, "GetDistanceBetween", "position") || !Present(b, "GetDistanceBetween", "position")) return 0.0;
    return HorizontalDistanceFeet(*a, *b);
}

Attitude WorldHost::GetAttitudeToward(const WorldPosition* from, const WorldPosition* to) {
    if (!Present(from, "GetAttitudeToward", "position") || !Present(to, "GetAttitudeToward", "position")) return {};
    return Attitude{InclinationRadians(*from, *to), BearingRadians(*from, *to), 0.0};
}

TimeOfDayRecord WorldHost::GetSimTimeOfDay() { return world_.Clock().TimeOfDayRecord(); }

void WorldHost::GetDistanceToNamedObject(const char* name, const WorldPosition* from, float* out) {
    const char* text = Text(name, "GetDistanceToNamedObject");
    if (text == nullptr || !Present(from, "GetDistanceToNamedObject", "position") ||
        !Present(out, "GetDistanceToNamedObject", "output")) {
        return;
    }
    const SimObject* object = world_.Objects().FindByName(text);
    if (object == nullptr) {
        monitor_.Warn(fmt::format("GetDistanceToNamedObject: no object is named \"{}\"", text));
        return;
    }
    *out = static_cast<float>(HorizontalDistanceFeet(*from, object->position));
}

}  // namespace simhost
