// The five entry points: SDK version, reference number and the
// copy of the host's service table.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plugin_test.h"

namespace thermix::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A RegisterPluginType that is not the recording host's: it counts.
int foreignRegistrations = 0;
extern "C" void ForeignRegisterPluginType(std::uint32_t, Tag, Tag) { ++foreignRegistrations; }

AnyService Foreign() { return reinterpret_cast<AnyService>(&ForeignRegisterPluginType); }

class EntryPointTest : public LoadedPluginTest {
protected:
    void SetUp() override {
        foreignRegistrations = 0;
        LoadedPluginTest::SetUp();
    }
};

TEST_F(EntryPointTest, ReportsSdkVersion200BeforeAndAfterInitialisation) {
    EXPECT_EQ(Plugin().DLLGetSDKVersion(), 200);
    InitPrivate();
    Init();
    EXPECT_EQ(Plugin().DLLGetSDKVersion(), 200);
}

TEST_F(EntryPointTest, ReferenceNumberIsZeroBeforeInitPrivate) { EXPECT_EQ(Plugin().DLLGetReferenceNumber(), 0); }

TEST_F(EntryPointTest, InitPrivateReturnsAndStoresTheReferenceNumber) {
    EXPECT_EQ(InitPrivate(4711), 4711);
    EXPECT_EQ(Plugin().DLLGetReferenceNumber(), 4711);
    EXPECT_EQ(Plugin().DLLGetReferenceNumber(), 4711) << "reading it changes nothing";
}

TEST_F(EntryPointTest, NegativeReferenceNumbersAreKeptAsGiven) {
    EXPECT_EQ(InitPrivate(-5), -5);
    EXPECT_EQ(Plugin().DLLGetReferenceNumber(), -5);
}

TEST_F(EntryPointTest, InitPrivateCallsNoService) {
    InitPrivate();
    EXPECT_THAT(CallTexts(), IsEmpty());
}

TEST_F(EntryPointTest, ASecondInitPrivateOverwritesTheReferenceNumberAndTheTable) {
    InitPrivate(1);
    HostServices second = RecordingHost::Table();
    second.slots[static_cast<std::size_t>(ServiceSlot::RegisterPluginType)] = Foreign();
    EXPECT_EQ(Plugin().DLLInitPrivate(&second, 2), 2);
    EXPECT_EQ(Plugin().DLLGetReferenceNumber(), 2);

    EXPECT_EQ(Init(), 1);
    EXPECT_EQ(foreignRegistrations, 2) << "DLLInit used the second table";
    EXPECT_EQ(CallCount("RegisterPluginType"), 0u);
}

TEST_F(EntryPointTest, TheTableIsCopiedSoLaterChangesAreNotSeen) {
    HostServices table = RecordingHost::Table();
    Plugin().DLLInitPrivate(&table, kReferenceNumber);
    table.slots[static_cast<std::size_t>(ServiceSlot::RegisterPluginType)] = Foreign();

    EXPECT_EQ(Init(), 1);
    EXPECT_EQ(foreignRegistrations, 0);
    EXPECT_EQ(CallCount("RegisterPluginType"), 2u);
}

TEST_F(EntryPointTest, DLLKillDoesNothing) {
    InitPrivate(9);
    Plugin().DLLKill();
    EXPECT_THAT(CallTexts(), IsEmpty());
    EXPECT_EQ(Plugin().DLLGetReferenceNumber(), 9);
}

// DLLInit's registrations pass the host's value on unchanged, whatever it is.
class RegistrationTest : public LoadedPluginTest, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(RegistrationTest, DLLInitRegistersTheWindowTypeThenTheSubsystemType) {
    const std::uint32_t value = GetParam();
    InitPrivate();
    EXPECT_EQ(Init(value), 1);

    const std::vector<RecordedCall> calls = Calls();
    ASSERT_THAT(CallNames(), ElementsAre("RegisterPluginType", "RegisterPluginType"));
    EXPECT_EQ(calls[0].IntAt(0), static_cast<std::int64_t>(value));
    EXPECT_EQ(calls[0].TagAt(1), tags::kView);
    EXPECT_EQ(calls[0].TagAt(2), tags::kGliderWindow);
    EXPECT_EQ(calls[1].IntAt(0), static_cast<std::int64_t>(value));
    EXPECT_EQ(calls[1].TagAt(1), tags::kSubsystem);
    EXPECT_EQ(calls[1].TagAt(2), tags::kSubsystemType);
}

INSTANTIATE_TEST_SUITE_P(Values, RegistrationTest,
                         ::testing::Values(0u, 1u, LoadedPluginTest::kRegistrationValue, 0x7FFFFFFFu, 0x80000000u,
                                           0xFFFFFFFFu));

TEST_F(EntryPointTest, RegistrationsReadAsTheHostRecordsThem) {
    InitPrivate();
    Init(3235774530u);
    EXPECT_THAT(CallTexts(), ElementsAre("RegisterPluginType(3235774530, 'view', 'gldw')",
                                         "RegisterPluginType(3235774530, 'subs', 'xxxx')"));
}

}  // namespace
}  // namespace thermix::test
