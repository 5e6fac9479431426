// DLLInit's description record and hook record.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <set>
#include <string>

#include "plugin_test.h"

#ifndef THERMIX_MAKER_TEXT
#error "the build passes the description settings"
#endif

namespace thermix::test {
namespace {

using DescriptionTest = PluginTest;

struct TextField {
    const char* name;
    char (PluginInfo::*field)[PluginInfo::kTextSize];
    std::size_t offset;
    std::string text;
};

const TextField kTextFields[] = {
    {"pluginName", &PluginInfo::pluginName, 0x000, "THERMIX DLL"},
    {"makerText", &PluginInfo::makerText, 0x080, THERMIX_MAKER_TEXT},
    {"authorText", &PluginInfo::authorText, 0x100, THERMIX_AUTHOR_TEXT},
    {"versionText", &PluginInfo::versionText, 0x180, "1.00, 15/08/03 2000Z"},
    {"contactText", &PluginInfo::contactText, 0x200, THERMIX_CONTACT_TEXT},
};

TEST_F(DescriptionTest, TextsAreWrittenFromTheStartOfEachField) {
    for (const TextField& field : kTextFields) {
        SCOPED_TRACE(field.name);
        EXPECT_STREQ(Info().*field.field, field.text.c_str());
    }
}

TEST_F(DescriptionTest, InfoNumberIs100) {
    std::int32_t number = 0;
    std::memcpy(&number, InfoBytes() + 0x280, sizeof number);
    EXPECT_EQ(number, 100);
}

TEST_F(DescriptionTest, BytesBehindEachTerminatorAreLeftAsTheHostPassedThem) {
    for (const TextField& field : kTextFields) {
        SCOPED_TRACE(field.name);
        ASSERT_LT(field.text.size(), PluginInfo::kTextSize);
        EXPECT_EQ(std::memcmp(InfoBytes() + field.offset, field.text.c_str(), field.text.size() + 1), 0);
        for (std::size_t i = field.offset + field.text.size() + 1; i < field.offset + PluginInfo::kTextSize; ++i) {
            ASSERT_EQ(InfoBytes()[i], kInfoSentinel) << "byte " << i;
        }
    }
}

TEST_F(DescriptionTest, NothingPastTheInfoNumberIsWritten) {
    for (std::size_t i = sizeof(PluginInfo); i < kInfoRecordSize; ++i) {
        ASSERT_EQ(InfoBytes()[i], kInfoSentinel) << "byte " << i;
    }
}

constexpr std::size_t kHookSlots[] = {0, 1, 2, 4, 5, 6, 46, 50, 51};

bool IsHookSlot(std::size_t slot) {
    for (std::size_t hook : kHookSlots) {
        if (hook == slot) return true;
    }
    return false;
}

TEST_F(DescriptionTest, TheNineHookSlotsHoldDistinctPluginFunctions) {
    std::set<AnyService> hooks;
    for (std::size_t slot : kHookSlots) {
        SCOPED_TRACE(slot);
        EXPECT_NE(HookSlot(slot), nullptr);
        EXPECT_NE(HookSlot(slot), HostHookSentinel(slot));
        hooks.insert(HookSlot(slot));
    }
    EXPECT_EQ(hooks.size(), std::size(kHookSlots));
}

TEST_F(DescriptionTest, EveryOtherHookSlotKeepsWhatTheHostPutThere) {
    for (std::size_t slot = 0; slot < kHookRecordSlots; ++slot) {
        if (IsHookSlot(slot)) continue;
        EXPECT_EQ(HookSlot(slot), HostHookSentinel(slot)) << "slot " << slot;
    }
}

TEST_F(DescriptionTest, ASecondDLLInitWritesTheSameRecords) {
    ResetHostRecords();
    EXPECT_EQ(Init(), 1);
    EXPECT_STREQ(Info().versionText, "1.00, 15/08/03 2000Z");
    EXPECT_NE(HookSlot(6), HostHookSentinel(6));
    EXPECT_EQ(HookSlot(3), HostHookSentinel(3));
}

}  // namespace
}  // namespace thermix::test
