// Strings with a fixed capacity cut what does not fit.
#include "platform/short_string.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShortStringTest, AssignmentAndAppendCutAtTheCapacity) {
    platform::ShortString<5> text = "abcdefgh";
    EXPECT_EQ(text.view(), "abcde");
    text = "ab";
    // After "ab" there is room for three more characters, so of "cdefg" only "cde" is kept and the
    // rest is dropped.
    text += "cdefg";
    EXPECT_EQ(text.str(), "abcde");
    text = std::string(300, 'x');
    EXPECT_EQ(text.size(), 5u);
    platform::String79 name = std::string(100, 'n');
    EXPECT_EQ(name.size(), 79u);
    EXPECT_TRUE(platform::String79().empty());
    EXPECT_TRUE(platform::String79("POINC") == "POINC");
}

}  // namespace
