// The multiplayer codec against messages captured from FlightGear 2020.3
// (fgfs --fdm=null, the ufo, its pose set through the property server to
// the values below), and against every kind of bad datagram.
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "flightgear/earth_frame.h"
#include "flightgear/mp_message.h"
#include "flightgear/xdr.h"

namespace simhost::flightgear {
namespace {

std::vector<std::uint8_t> Fixture(const std::string& name) {
    std::ifstream in(std::filesystem::path(FLIGHTGEAR_FIXTURE_DIR) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Captured {
    const char* file;
    double latitude, longitude, altitudeFeet, heading, pitch, roll, speedFps;
};

// What FlightGear's own properties read as each message was captured.
constexpr Captured kCaptured[] = {
    {"user_level.bin", 21.3, -157.9, 1000.0, 0.0, 0.0, 0.0, 0.0},
    {"user_attitude.bin", 21.31, -157.93, 2500.0, 30.0, 10.0, -20.0, 100.0},
};

double AngleApart(double a, double b) { return std::abs(std::remainder(a - b, 360.0)); }

TEST(MultiplayerCodec, DecodesFlightGearsOwnMessages) {
    for (const Captured& captured : kCaptured) {
        SCOPED_TRACE(captured.file);
        const std::vector<std::uint8_t> bytes = Fixture(captured.file);
        ASSERT_EQ(bytes.size(), 401U);  // the position part and the ufo's property values
        const DecodeResult result = DecodePosition(bytes);
        ASSERT_EQ(result.problem, DecodeProblem::kNone) << DecodeProblemText(result.problem);
        const PositionMessage& message = result.message;
        EXPECT_EQ(message.callsign, "TOW");
        EXPECT_EQ(message.model, "Aircraft/ufo/Models/ufo.xml");
        EXPECT_GT(message.time, 0.0);
        GeodeticPose pose;
        Airfield anywhere;
        anywhere.anchor = GeoAnchor{21.3, -157.9};
        pose = EarthFrame(anywhere).FromEarthCentred(message.position);
        // Within 2e-6° (20 cm): FlightGear's own geodesy, in its messages'
        // doubles, differs from GeographicLib's by up to 12 cm here.
        EXPECT_NEAR(pose.latitudeDegrees, captured.latitude, 2e-6);
        EXPECT_NEAR(pose.longitudeDegrees, captured.longitude, 2e-6);
        EXPECT_NEAR(pose.altitudeMetres / 0.3048, captured.altitudeFeet, 0.01);
        AttitudeFromRotation(RotationOf(message.orientation), pose);
        EXPECT_LT(AngleApart(pose.headingDegrees, captured.heading), 0.01);
        EXPECT_NEAR(pose.pitchDegrees, captured.pitch, 0.01);
        EXPECT_NEAR(pose.rollDegrees, captured.roll, 0.01);
        EXPECT_NEAR(message.linearVelocity[0] / 0.3048, captured.speedFps, 1e-3);
    }
}

TEST(MultiplayerCodec, EncodesTheFieldsAsFlightGearDoes) {
    // Every field of the position part, byte for byte, but the length (the
    // host sends no property values, so its messages are 232 bytes) and
    // the word after the vectors (FlightGear's marks its property encoding).
    for (const Captured& captured : kCaptured) {
        SCOPED_TRACE(captured.file);
        const std::vector<std::uint8_t> bytes = Fixture(captured.file);
        const DecodeResult result = DecodePosition(bytes);
        ASSERT_EQ(result.problem, DecodeProblem::kNone);
        std::array<std::uint8_t, kPositionBytes> encoded{};
        ASSERT_EQ(EncodePosition(result.message, encoded), kPositionBytes);
        EXPECT_EQ(xdr::ReadU32(encoded.data() + 12), kPositionBytes);
        EXPECT_TRUE(std::equal(encoded.begin(), encoded.begin() + 12, bytes.begin()));
        EXPECT_TRUE(std::equal(encoded.begin() + 16, encoded.begin() + 228, bytes.begin() + 16));
        EXPECT_EQ(DecodePosition(encoded).problem, DecodeProblem::kNone);
    }
}

TEST(MultiplayerCodec, RefusesEveryKindOfBadDatagram) {
    const std::vector<std::uint8_t> good = Fixture("user_attitude.bin");
    ASSERT_EQ(DecodePosition(good).problem, DecodeProblem::kNone);
    const auto patched = [&good](std::size_t at, std::vector<std::uint8_t> with) {
        std::vector<std::uint8_t> bytes = good;
        std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        return bytes;
    };
    const auto sized = [&good](std::size_t size, std::uint32_t lengthField) {
        std::vector<std::uint8_t> bytes = good;
        bytes.resize(size, 0);
        xdr::WriteU32(bytes.data() + 12, lengthField);
        return bytes;
    };
    const std::vector<std::uint8_t> nan{0x7f, 0xf8, 0, 0, 0, 0, 0, 0};
    const std::vector<std::uint8_t> infinity{0x7f, 0x80, 0, 0};
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        DecodeProblem problem;
    };
    const Case cases[] = {
        {"empty", {}, DecodeProblem::kTooShort},
        {"half a header", std::vector<std::uint8_t>(good.begin(), good.begin() + 16), DecodeProblem::kTooShort},
        {"cut short of its length", std::vector<std::uint8_t>(good.begin(), good.end() - 1), DecodeProblem::kTooShort},
        {"header only, length 32", sized(32, 32), DecodeProblem::kTooShort},
        {"over 1,200 bytes", sized(1201, 1201), DecodeProblem::kTooLong},
        {"length below its size", sized(401, 300), DecodeProblem::kBadLength},
        {"magic", patched(0, {'F', 'G', 'F', 'X'}), DecodeProblem::kBadMagic},
        {"version", patched(4, {0, 1, 0, 2}), DecodeProblem::kBadVersion},
        {"a chat message", patched(8, {0, 0, 0, 1}), DecodeProblem::kNotPosition},
        {"empty callsign", patched(24, {0}), DecodeProblem::kBadCallsign},
        {"unterminated callsign", patched(24, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}), DecodeProblem::kBadCallsign},
        {"control character in the callsign", patched(25, {0x07}), DecodeProblem::kBadCallsign},
        {"unterminated model", patched(32, std::vector<std::uint8_t>(96, 'M')), DecodeProblem::kBadModel},
        {"NaN time", patched(128, nan), DecodeProblem::kNotFinite},
        {"NaN position", patched(152, nan), DecodeProblem::kNotFinite},
        {"infinite orientation", patched(168, infinity), DecodeProblem::kNotFinite},
        {"infinite angular acceleration", patched(224, infinity), DecodeProblem::kNotFinite},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodePosition(c.bytes).problem, c.problem) << c.what;
    }
    // The largest datagram the protocol allows is taken.
    EXPECT_EQ(DecodePosition(sized(1200, 1200)).problem, DecodeProblem::kNone);
}

TEST(MultiplayerCodec, RefusesToEncodeWhatDoesNotFit) {
    std::array<std::uint8_t, kPositionBytes> out{};
    PositionMessage message;
    message.model = "Models/Geometry/glider.ac";
    for (const char* callsign : {"", "GLD12345", "GL\nD1"}) {
        message.callsign = callsign;
        EXPECT_THROW(EncodePosition(message, out), std::invalid_argument) << callsign;
    }
    message.callsign = "GLD1";
    message.model = std::string(96, 'm');
    EXPECT_THROW(EncodePosition(message, out), std::invalid_argument);
}

}  // namespace
}  // namespace simhost::flightgear
