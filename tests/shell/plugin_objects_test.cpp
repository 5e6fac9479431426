// OnCreateObject and OnDestroyObject.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plugin_test.h"

namespace thermix::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using PluginObjectTest = PluginTest;

TEST_F(PluginObjectTest, TheOptionsWindowTypeIsAnsweredUnderTheCategoryWind) {
    PluginObject* object = CreateObject(tags::kWindowCategory, tags::kGliderWindow);

    EXPECT_THAT(CallTexts(), ElementsAre("NewPluginObject(4711)"));
    ASSERT_TRUE(Host().IsPluginObject(object)) << "the hook stores the object the host made";
    EXPECT_EQ(object->userData, nullptr);
}

TEST_F(PluginObjectTest, TheSubsystemTypeGetsA72ByteHostBlock) {
    PluginObject* object = CreateObject(tags::kSubsystem, tags::kSubsystemType);

    EXPECT_THAT(CallTexts(), ElementsAre("NewPluginObject(4711)", "AllocHostBlock(72)"));
    ASSERT_TRUE(Host().IsPluginObject(object));
    const HostBlock* block = Host().FindBlock(object->userData);
    ASSERT_NE(block, nullptr) << "userData is the block AllocHostBlock returned";
    EXPECT_EQ(block->size, 72);
    EXPECT_TRUE(block->live);
}

TEST_F(PluginObjectTest, ASubsystemObjectWithoutABlockCarriesNullAndFreesNull) {
    Host().FailNext(ServiceSlot::AllocHostBlock);
    PluginObject* object = CreateObject(tags::kSubsystem, tags::kSubsystemType);
    ASSERT_TRUE(Host().IsPluginObject(object));
    EXPECT_EQ(object->userData, nullptr) << "the host's null is stored as it is";

    DestroyObject(object);
    EXPECT_THAT(CallTexts(), ElementsAre("NewPluginObject(4711)", "AllocHostBlock(72)", "FreeHostBlock(null)"));
}

TEST_F(PluginObjectTest, EachRequestMakesANewObject) {
    PluginObject* first = CreateObject(tags::kSubsystem, tags::kSubsystemType);
    PluginObject* second = CreateObject(tags::kSubsystem, tags::kSubsystemType);
    EXPECT_NE(first, second);
    EXPECT_NE(first->userData, second->userData);
    EXPECT_EQ(Host().PluginObjects().size(), 2u);
}

struct TagPair {
    Tag category;
    Tag type;
};

std::ostream& operator<<(std::ostream& out, const TagPair& pair) {
    return out << FormatTag(pair.category) << "/" << FormatTag(pair.type);
}

class UnansweredObjectTest : public PluginTest, public ::testing::WithParamInterface<TagPair> {};

TEST_P(UnansweredObjectTest, LeavesTheObjectPointerUntouchedAndCallsNothing) {
    EXPECT_EQ(CreateObject(GetParam().category, GetParam().type), UntouchedObject());
    EXPECT_THAT(CallTexts(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Pairs, UnansweredObjectTest,
                         ::testing::Values(TagPair{tags::kView, tags::kGliderWindow},  // as registered, not as asked
                                           TagPair{tags::kWindowCategory, tags::kSubsystemType},
                                           TagPair{tags::kSubsystem, tags::kGliderWindow},
                                           TagPair{tags::kView, tags::kSubsystemType},
                                           TagPair{tags::kGliderWindow, tags::kWindowCategory},
                                           TagPair{tags::kSubsystemType, tags::kSubsystem}, TagPair{0, 0}));

TEST_F(PluginObjectTest, DestroyingANullObjectDoesNothing) {
    DestroyObject(nullptr);
    EXPECT_THAT(CallTexts(), IsEmpty());
}

TEST_F(PluginObjectTest, DestroyingTheWindowObjectFreesANullBlock) {
    PluginObject* window = CreateObject(tags::kWindowCategory, tags::kGliderWindow);
    Host().ClearCalls();

    DestroyObject(window);
    EXPECT_THAT(CallTexts(), ElementsAre("FreeHostBlock(null)"));
}

TEST_F(PluginObjectTest, DestroyingTheSubsystemObjectFreesItsBlock) {
    PluginObject* subsystem = CreateObject(tags::kSubsystem, tags::kSubsystemType);
    const void* block = subsystem->userData;
    Host().ClearCalls();

    DestroyObject(subsystem);
    EXPECT_THAT(CallTexts(), ElementsAre("FreeHostBlock(block1)"));
    EXPECT_FALSE(Host().FindBlock(block)->live);
    EXPECT_THAT(Host().LiveBlocks(), IsEmpty());
}

TEST_F(PluginObjectTest, DestroyingPassesWhateverUserDataHolds) {
    PluginObject* subsystem = CreateObject(tags::kSubsystem, tags::kSubsystemType);
    PluginObject* window = CreateObject(tags::kWindowCategory, tags::kGliderWindow);
    window->userData = subsystem->userData;  // the host's object, as the plug-in left it
    subsystem->userData = nullptr;
    Host().ClearCalls();

    DestroyObject(subsystem);
    DestroyObject(window);
    EXPECT_THAT(CallTexts(), ElementsAre("FreeHostBlock(null)", "FreeHostBlock(block1)"));
}

}  // namespace
}  // namespace thermix::test
