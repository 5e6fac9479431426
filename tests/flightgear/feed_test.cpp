// The user's feed: only the user's callsign, only newer messages, every
// kind of bad input counted and reported once.
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "flightgear/user_feed.h"
#include "flightgear/xdr.h"

namespace simhost::flightgear {
namespace {

std::vector<std::uint8_t> Message(const std::string& callsign, double time) {
    PositionMessage message;
    message.callsign = callsign;
    message.model = "Aircraft/ufo/Models/ufo.xml";
    message.time = time;
    message.position = {-5.5e6, -2.2e6, 2.3e6};
    std::vector<std::uint8_t> bytes(kPositionBytes);
    EncodePosition(message, std::span<std::uint8_t, kPositionBytes>(bytes.data(), kPositionBytes));
    return bytes;
}

TEST(UserFeed, TakesOnlyTheUsersNewerMessagesAndReportsEachKindOnce) {
    std::vector<std::string> reports;
    UserFeed feed("TOW", [&reports](const std::string& text) { reports.push_back(text); });
    feed.Take(Message("TOW", 10.0));
    ASSERT_TRUE(feed.HasNew());
    EXPECT_DOUBLE_EQ(feed.Latest().time, 10.0);
    EXPECT_FALSE(feed.HasNew());
    for (int i = 0; i < 3; ++i) {
        feed.Take(Message("GLD1", 11.0 + i));  // someone else
        feed.Take(Message("TOW", 10.0));       // replayed
        feed.Take(Message("TOW", 9.0));        // older
        feed.Take(std::vector<std::uint8_t>(10, 0xff));
    }
    feed.Flooded(40);
    feed.Flooded(5);
    EXPECT_FALSE(feed.HasNew());
    EXPECT_EQ(feed.Taken(), 1U);
    EXPECT_EQ(feed.Count(InputKind::kOtherCallsign), 3U);
    EXPECT_EQ(feed.Count(InputKind::kReplayed), 6U);
    EXPECT_EQ(feed.Count(InputKind::kMalformed), 3U);
    EXPECT_EQ(feed.Count(DecodeProblem::kTooShort), 3U);
    EXPECT_EQ(feed.Count(InputKind::kFlooding), 45U);
    EXPECT_EQ(reports.size(), 4U);  // one per kind
    feed.Take(Message("TOW", 10.5));
    ASSERT_TRUE(feed.HasNew());
    EXPECT_DOUBLE_EQ(feed.Latest().time, 10.5);
}

}  // namespace
}  // namespace simhost::flightgear
