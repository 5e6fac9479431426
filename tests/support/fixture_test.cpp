// The fixture's vocabulary against the real plug-in: the helpers drive it as
// the host and its user would.
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "plugin_test.h"

namespace thermix::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using FixtureTest = PluginTest;

TEST_F(FixtureTest, StartsWithAnEmptyRecordAfterInitialisation) {
    EXPECT_THAT(CallTexts(), IsEmpty());
    EXPECT_EQ(Plugin().DLLGetReferenceNumber(), kReferenceNumber);
}

TEST_F(FixtureTest, SelectGlidersOpensTheWindowPicksTheLineAndPressesOk) {
    SelectGliders(2);
    EXPECT_THAT(CallTexts("CreateWindowFromFile"),
                ElementsAre("CreateWindowFromFile('gldw', \"ThermixDLL_Options.win\", pobj1)"));
    EXPECT_THAT(CallTexts("GetPopupSelectionText"), ElementsAre("GetPopupSelectionText('gldw', 'npop', out)"));
    EXPECT_FALSE(Host().windows[tags::kGliderWindow].onScreen) << "OK closed the window";

    RunFrame();
    EXPECT_EQ(CallCount("CreateSimObject"), 2u);
    EXPECT_EQ(Host().LiveSimObjects().size(), 2u);
    EXPECT_NE(Host().LiveSimObjectNamed("GLD1"), nullptr);
    EXPECT_NE(Host().LiveSimObjectNamed("GLD2"), nullptr);
}

TEST_F(FixtureTest, SelectGlidersFailsWhenThePopupDoesNotOfferTheCount) {
    SelectGliders(1);
    EXPECT_NONFATAL_FAILURE(SelectGliders(2), "does not offer 'gld2'");
}

TEST_F(FixtureTest, PressCommandKeyPressesTheBindingTheHostHolds) {
    RegisterKeys();
    EXPECT_THAT(CallTexts("BindKeyCommand"), Contains("BindKeyCommand('atch', \"Glider Attached\", 14, 0)"));
    SelectGliders(1);
    EXPECT_EQ(PressCommandKey(tags::kAttachCommand), 1);
    EXPECT_THAT(CallTexts("AcknowledgeKeyCommand"), ElementsAre("AcknowledgeKeyCommand('atch')"));
}

TEST_F(FixtureTest, ProgrammedUserVehicleIsWhatThePluginReads) {
    ProgramUserVehicle({100, 200, 300}, {0, 1.5, 0});
    ProgramNoAirport();
    SelectGliders(1);
    RunFrame();
    ASSERT_EQ(CallCount("FindAirportNear"), 1u);
    EXPECT_EQ(Calls("FindAirportNear")[0].PositionAt(0).second, 200.0);
}

}  // namespace
}  // namespace thermix::test
