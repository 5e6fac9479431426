// The two tow key commands: their default bindings, and how a press sets or
// clears the attach request. The request shows in the next frame's brake
// message to the tow aircraft (0.5 every frame while it is set, 0.0 once
// after it ends).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "named_case.h"
#include "plugin_test.h"

namespace thermix::test {
namespace {

using named_case::PrintTo;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kQueryAttach = "GetKeyBinding('atch', out, out)";
constexpr const char* kQueryDetach = "GetKeyBinding('dtch', out, out)";
constexpr const char* kBindAttach = "BindKeyCommand('atch', \"Glider Attached\", 14, 0)";
constexpr const char* kBindDetach = "BindKeyCommand('dtch', \"Glider Detached\", 14, 1)";
constexpr const char* kAcknowledgeAttach = "AcknowledgeKeyCommand('atch')";
constexpr const char* kAcknowledgeDetach = "AcknowledgeKeyCommand('dtch')";

struct RegisterCase {
    const char* name;
    std::optional<KeyBinding> attach;  // what the host holds before OnRegisterKeys
    std::optional<KeyBinding> detach;
    std::vector<std::string> calls;
    KeyBinding attachAfter;
    KeyBinding detachAfter;
};

class RegisterKeysTest : public PluginTest, public ::testing::WithParamInterface<RegisterCase> {};

TEST_P(RegisterKeysTest, OnlyACommandWithoutABindingGetsItsDefault) {
    const RegisterCase& c = GetParam();
    if (c.attach) ProgramKeyBinding(tags::kAttachCommand, c.attach->first, c.attach->second);
    if (c.detach) ProgramKeyBinding(tags::kDetachCommand, c.detach->first, c.detach->second);

    RegisterKeys();

    EXPECT_EQ(CallTexts(), c.calls);
    const KeyBinding attach = Host().keyBindings[tags::kAttachCommand];
    const KeyBinding detach = Host().keyBindings[tags::kDetachCommand];
    EXPECT_EQ(attach.first, c.attachAfter.first);
    EXPECT_EQ(attach.second, c.attachAfter.second);
    EXPECT_EQ(detach.first, c.detachAfter.first);
    EXPECT_EQ(detach.second, c.detachAfter.second);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Bindings, RegisterKeysTest,
    ::testing::Values(
        RegisterCase{"NeitherBound", {}, {}, {kQueryAttach, kBindAttach, kQueryDetach, kBindDetach}, {14, 0}, {14, 1}},
        RegisterCase{"AttachBound", KeyBinding{3, 4}, {}, {kQueryAttach, kQueryDetach, kBindDetach}, {3, 4}, {14, 1}},
        RegisterCase{"DetachBound", {}, KeyBinding{5, 6}, {kQueryAttach, kBindAttach, kQueryDetach}, {14, 0}, {5, 6}},
        RegisterCase{"BothBound", KeyBinding{3, 4}, KeyBinding{5, 6}, {kQueryAttach, kQueryDetach}, {3, 4}, {5, 6}},
        RegisterCase{"AttachBoundByItsSecondValueOnly", KeyBinding{0, 9}, {}, {kQueryAttach, kQueryDetach, kBindDetach},
                     {0, 9}, {14, 1}},
        RegisterCase{"DetachBoundByItsFirstValueOnly", {}, KeyBinding{9, 0}, {kQueryAttach, kBindAttach, kQueryDetach},
                     {14, 0}, {9, 0}}),
    CaseName());
// clang-format on

// The default bindings registered and two gliders chosen, so presses count.
class KeyCommandTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        if (HasFatalFailure()) return;
        RegisterKeys();
        SelectGliders(2);
        Host().ClearCalls();
    }

    // The brake values one frame sends: {0.5} while the request is set,
    // {0.0} in the first frame after it ends, {} otherwise.
    std::vector<double> BrakeValuesOfAFrame() {
        Host().ClearCalls();
        RunFrame();
        std::vector<double> values;
        for (const HostMessage& message : Host().Messages()) values.push_back(message.value);
        Host().ClearCalls();
        return values;
    }
};

TEST_F(KeyCommandTest, AtCountZeroAPressQueriesNothingAndAnswersZero) {
    SelectGliders(0);
    Host().ClearCalls();

    EXPECT_EQ(PressCommandKey(tags::kAttachCommand), 0);

    EXPECT_THAT(CallTexts(), IsEmpty());
    EXPECT_THAT(BrakeValuesOfAFrame(), IsEmpty()) << "the request stays clear";
}

TEST_F(KeyCommandTest, AtCountZeroARequestAlreadySetStaysSet) {
    ASSERT_EQ(PressCommandKey(tags::kAttachCommand), 1);
    SelectGliders(0);
    Host().ClearCalls();

    EXPECT_EQ(PressCommandKey(tags::kDetachCommand), 0);
    EXPECT_EQ(PressCommandKey(tags::kAttachCommand), 0);

    EXPECT_THAT(CallTexts(), IsEmpty());
    EXPECT_THAT(BrakeValuesOfAFrame(), ElementsAre(0.5));
}

TEST_F(KeyCommandTest, AttachPressedTwiceKeepsTheRequestAndAnswersOneEachTime) {
    EXPECT_EQ(PressCommandKey(tags::kAttachCommand), 1);
    EXPECT_EQ(PressCommandKey(tags::kAttachCommand), 1);

    EXPECT_THAT(CallTexts(), ElementsAre(kQueryAttach, kQueryDetach, kAcknowledgeAttach, kQueryAttach, kQueryDetach,
                                         kAcknowledgeAttach));
    EXPECT_THAT(BrakeValuesOfAFrame(), ElementsAre(0.5));
    EXPECT_THAT(BrakeValuesOfAFrame(), ElementsAre(0.5));
}

TEST_F(KeyCommandTest, DetachClearsTheRequest) {
    ASSERT_EQ(PressCommandKey(tags::kAttachCommand), 1);
    ASSERT_THAT(BrakeValuesOfAFrame(), ElementsAre(0.5));

    EXPECT_EQ(PressCommandKey(tags::kDetachCommand), 1);

    EXPECT_THAT(CallTexts(), ElementsAre(kQueryAttach, kQueryDetach, kAcknowledgeDetach));
    EXPECT_THAT(BrakeValuesOfAFrame(), ElementsAre(0.0));
    EXPECT_THAT(BrakeValuesOfAFrame(), IsEmpty());
}

TEST_F(KeyCommandTest, OneKeyBoundToBothCommandsAcknowledgesBothAndClearsTheRequest) {
    ASSERT_EQ(PressCommandKey(tags::kAttachCommand), 1);
    ASSERT_THAT(BrakeValuesOfAFrame(), ElementsAre(0.5));
    ProgramKeyBinding(tags::kDetachCommand, 14, 0);  // the user binds release to the attach key

    EXPECT_EQ(PressKey(14, 0), 1);

    EXPECT_THAT(CallTexts(), ElementsAre(kQueryAttach, kQueryDetach, kAcknowledgeAttach, kAcknowledgeDetach));
    EXPECT_THAT(BrakeValuesOfAFrame(), ElementsAre(0.0));
}

TEST_F(KeyCommandTest, ABindingChangedInTheHostCountsFromTheNextPress) {
    ProgramKeyBinding(tags::kAttachCommand, 20, 3);

    EXPECT_EQ(PressKey(14, 0), 0);
    EXPECT_EQ(PressKey(20, 3), 1);

    EXPECT_THAT(CallTexts(), ElementsAre(kQueryAttach, kQueryDetach, kQueryAttach, kQueryDetach, kAcknowledgeAttach));
}

TEST_F(KeyCommandTest, APressMatchingOnlyOneValueOfABindingMatchesNothing) {
    struct Press {
        std::int32_t first;
        std::int32_t second;
    };
    // Bindings: attach (14, 0), release (14, 1).
    const Press presses[] = {{14, 5}, {14, 2}, {7, 0}, {7, 1}, {0, 14}, {1, 14}, {0, 0}};
    const auto pressAll = [&] {
        for (const Press& press : presses) {
            SCOPED_TRACE(::testing::Message() << "press (" << press.first << ", " << press.second << ")");
            Host().ClearCalls();
            EXPECT_EQ(PressKey(press.first, press.second), 0);
            EXPECT_THAT(CallTexts(), ElementsAre(kQueryAttach, kQueryDetach));
        }
    };

    pressAll();
    EXPECT_THAT(BrakeValuesOfAFrame(), IsEmpty()) << "no press set the request";

    ASSERT_EQ(PressCommandKey(tags::kAttachCommand), 1);
    pressAll();
    EXPECT_THAT(BrakeValuesOfAFrame(), ElementsAre(0.5)) << "no press cleared the request";
}

}  // namespace
}  // namespace thermix::test
