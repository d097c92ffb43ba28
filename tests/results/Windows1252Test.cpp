// The one Windows-1252 table of the game and the results service: every byte's code point, and
// the UTF-8 of names with and without the five unassigned bytes replaced.
#include "Windows1252.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(Windows1252Test, BytesMapToTheirCodePoints) {
    const std::pair<unsigned char, char32_t> cases[] = {
        {0x00, 0x0000}, {0x41, 0x0041}, {0x7f, 0x007f}, {0x80, 0x20ac},
        {0x81, 0x0081}, {0x8a, 0x0160}, {0x8d, 0x008d}, {0x8f, 0x008f},
        {0x90, 0x0090}, {0x96, 0x2013}, {0x99, 0x2122}, {0x9d, 0x009d},
        {0x9f, 0x0178}, {0xa0, 0x00a0}, {0xe9, 0x00e9}, {0xff, 0x00ff},
    };
    for (const auto& [byte, code] : cases)
        EXPECT_EQ(Windows1252::CodePoint(byte), code) << static_cast<int>(byte);
    EXPECT_EQ(Windows1252::ToUtf8("A\x80\xe9\x99\x81"),
              "A\xe2\x82\xac\xc3\xa9\xe2\x84\xa2\xc2\x81");
    EXPECT_EQ(Windows1252::ToUtf8(""), "");
}

TEST(Windows1252Test, OnlyTheFiveUnassignedBytesAreReplacedWhereAsked) {
    int unassigned = 0;
    for (int byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<unsigned char>(byte);
        const std::string one(1, static_cast<char>(b));
        if (Windows1252::Unassigned(b)) {
            ++unassigned;
            EXPECT_EQ(Windows1252::ToUtf8(one, true), "\xef\xbf\xbd") << byte;
        } else {
            EXPECT_EQ(Windows1252::ToUtf8(one, true), Windows1252::ToUtf8(one)) << byte;
        }
    }
    EXPECT_EQ(unassigned, 5);
}

} // namespace
