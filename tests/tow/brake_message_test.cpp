// The brake setting sent to the tow aircraft: 0.5 every frame while the
// attach command is active, 0.0 once after, only to the type "ZI-19-REV".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "named_case.h"
#include "tow_test.h"

namespace thermix::test {
namespace {

using named_case::PrintTo;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs the brake tests with one glider in the fleet, so that an attach command has something to
// hook.
class AerotowBrakeMessageTest : public TowTest {
protected:
    void SetUp() override {
        TowTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so it has to be asked for
        // here before gliders are spawned.
        if (HasFatalFailure()) return;
        SpawnGliders(1);
    }

    // The brake values the next frame sends.
    std::vector<double> FrameBrakeValues() {
        std::vector<double> values;
        for (const HostMessage& message : MessagesIn(FrameCalls())) values.push_back(message.value);
        return values;
    }
};

// The four fields take bytes 0x00-0x07, 0x18-0x1F and 0x38-0x3B; all other bytes of the record
// must be zero. The record is copied into a byte array so that bytes outside the named fields are
// seen as well.
bool ReservedBytesAreZero(const HostMessage& message) {
    unsigned char bytes[sizeof message];
    std::memcpy(bytes, &message, sizeof message);
    for (std::size_t i = 0; i < sizeof bytes; ++i) {
        const bool field = i < 0x08 || (i >= 0x18 && i < 0x20) || (i >= 0x38 && i < 0x3C);
        if (!field && bytes[i] != 0) return false;
    }
    return true;
}

TEST_F(AerotowBrakeMessageTest, TowAircraftGetsHalfBrakeEveryAttachedFrameAndZeroOnceAfter) {
    EXPECT_THAT(NamesOf(FrameCalls()), ElementsAre("GetSimTimeOfDay")) << "idle: nothing sent, nothing asked";
    PressAttach();
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        const std::vector<RecordedCall> calls = FrameCalls();
        // The three calls are checked by position, so there must be at least three before they are
        // indexed.
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(calls[0].ToString(), "GetUserVehicle(out)");
        EXPECT_EQ(calls[1].ToString(), "GetObjectTypeName(user, out, 32)");
        EXPECT_EQ(calls[2].ToString(), "SendHostMessage({'setd', 'abrk', 0.5, 'unit'})");
        EXPECT_TRUE(ReservedBytesAreZero(calls[2].MessageAt(0)));
    }
    PressRelease();
    const std::vector<RecordedCall> releaseFrame = FrameCalls();
    // The release frame may hold other calls as well, so the message is picked out by name and
    // must be there exactly once.
    ASSERT_EQ(Only(releaseFrame, "SendHostMessage").size(), 1u);
    EXPECT_EQ(Only(releaseFrame, "SendHostMessage")[0].ToString(), "SendHostMessage({'setd', 'abrk', 0, 'unit'})");
    EXPECT_TRUE(ReservedBytesAreZero(Only(releaseFrame, "SendHostMessage")[0].MessageAt(0)));
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        const std::vector<RecordedCall> calls = FrameCalls();
        // Once the zero is sent, the plug-in does not even ask for the user's aircraft, let alone
        // its type.
        EXPECT_THAT(Only(calls, "GetUserVehicle"), IsEmpty());
        EXPECT_THAT(Only(calls, "SendHostMessage"), IsEmpty());
    }
}

// The flag follows the command whether or not anything was sent, so the one
// 0.0 of a command given in another aircraft never comes.
TEST_F(AerotowBrakeMessageTest, OtherAircraftGetsNothingAndItsReleaseIsNotSentLater) {
    Host().user.typeName = "C-172";
    PressAttach();
    for (int frame = 0; frame < 2; ++frame) {
        const std::vector<RecordedCall> calls = FrameCalls();
        EXPECT_EQ(Only(calls, "GetObjectTypeName").size(), 1u);
        EXPECT_THAT(Only(calls, "SendHostMessage"), IsEmpty());
    }
    PressRelease();
    EXPECT_EQ(Only(FrameCalls(), "GetObjectTypeName").size(), 1u) << "the release is tried once";
    // The aircraft now matches, but the release was used up in the frame before, so a late 0.0
    // would show here.
    Host().user.typeName = "ZI-19-REV";
    for (int frame = 0; frame < 3; ++frame) EXPECT_THAT(FrameBrakeValues(), IsEmpty());
}

// The type is asked for in each attached frame and not remembered from the key press: the same
// command sends nothing for the first type and 0.5 after the switch.
TEST_F(AerotowBrakeMessageTest, SwitchToTheTowAircraftWhileAttachedStartsTheBrakeNextFrame) {
    Host().user.typeName = "C-172";
    PressAttach();
    EXPECT_THAT(FrameBrakeValues(), IsEmpty());
    Host().user.typeName = "ZI-19-REV";
    EXPECT_THAT(FrameBrakeValues(), ElementsAre(0.5));
    PressRelease();
    EXPECT_THAT(FrameBrakeValues(), ElementsAre(0.0));
}

struct TypeNameCase {
    const char* name;
    std::string typeName;
    // False makes the host fill the name buffer without a closing zero byte.
    bool terminated;
    bool towAircraft;
};

class AerotowAircraftTypeTest : public AerotowBrakeMessageTest, public ::testing::WithParamInterface<TypeNameCase> {};

TEST_P(AerotowAircraftTypeTest, OnlyTheExactTypeNameIsTheTowAircraft) {
    Host().user.typeName = GetParam().typeName;
    Host().user.typeNameTerminated = GetParam().terminated;
    PressAttach();
    // One attached frame is enough to tell: it sends one message to the tow aircraft and none to
    // another type.
    EXPECT_EQ(FrameBrakeValues().size(), GetParam().towAircraft ? 1u : 0u);
}

// A host that fills all 32 bytes without a terminator: the name is cut at
// the buffer's last byte.
const std::string kFullBufferName = "ZI-19-REV" + std::string(23, 'X');

// The names differ from the exact one by case, by an added or missing character, or by length, so
// a comparison of only the first characters would fail. The unterminated name has 9 + 23 = 32
// characters; cut at the last byte it keeps 31 and still does not match.
INSTANTIATE_TEST_SUITE_P(TypeNames, AerotowAircraftTypeTest,
                         ::testing::Values(TypeNameCase{"Exact", "ZI-19-REV", true, true},
                                           TypeNameCase{"LowerCase", "zi-19-rev", true, false},
                                           TypeNameCase{"Suffix", "ZI-19-REV2", true, false},
                                           TypeNameCase{"TrailingSpace", "ZI-19-REV ", true, false},
                                           TypeNameCase{"Prefix", "XZI-19-REV", true, false},
                                           TypeNameCase{"Shorter", "ZI-19-RE", true, false},
                                           TypeNameCase{"Empty", "", true, false},
                                           TypeNameCase{"FullBufferUnterminated", kFullBufferName, false, false}),
                         CaseName());

// The record is kept between frames and only its four fields are rewritten,
// so bytes the host wrote into it stay until the reset hook clears them.
TEST_F(AerotowBrakeMessageTest, ResetMessagesClearsWhatTheHostLeftInTheRecord) {
    // The host writes through the reference into the plug-in's own record, after which the next
    // frame puts back only the four fields.
    Host().onHostMessage = [](HostMessage& message) { std::memset(&message, 0xEE, sizeof message); };
    PressAttach();
    RunFrame();
    // The scribbling stops here, so that the next message shows what the plug-in itself left in
    // the record.
    Host().onHostMessage = nullptr;
    const std::vector<RecordedCall> scribbled = Only(FrameCalls(), "SendHostMessage");
    ASSERT_EQ(scribbled.size(), 1u);
    EXPECT_EQ(scribbled[0].ToString(), "SendHostMessage({'setd', 'abrk', 0.5, 'unit'})");
    EXPECT_FALSE(ReservedBytesAreZero(scribbled[0].MessageAt(0)));

    // Clearing the calls first makes the check below cover the reset hook alone, which must not
    // call the host.
    Host().ClearCalls();
    ResetMessages();
    EXPECT_THAT(CallTexts(), IsEmpty());
    // The attach command outlives the reset: the next frame still sends 0.5, now with the other
    // bytes zero.
    const std::vector<RecordedCall> reset = Only(FrameCalls(), "SendHostMessage");
    ASSERT_EQ(reset.size(), 1u);
    EXPECT_EQ(reset[0].ToString(), "SendHostMessage({'setd', 'abrk', 0.5, 'unit'})");
    EXPECT_TRUE(ReservedBytesAreZero(reset[0].MessageAt(0)));
}

}  // namespace
}  // namespace thermix::test
