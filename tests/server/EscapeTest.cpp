// The conversions every shown value passes through: Windows-1252 names to UTF-8, HTML and JSON
// escaping; and the per-address rate limit.
#include "RateLimiter.h"
#include "TextEscape.h"

#include <gtest/gtest.h>

TEST(TextEscape, Windows1252BytesBecomeTheirCharactersInUtf8) {
    const struct {
        std::string bytes;
        std::string utf8;
    } cases[] = {
        {"Ann", "Ann"},
        {"", ""},
        {"\x80", "\xe2\x82\xac"},         // the euro sign
        {"\x9f", "\xc5\xb8"},             // Y with diaeresis
        {"\x85", "\xe2\x80\xa6"},         // the ellipsis
        {"Zo\xeb", "Zo\xc3\xab"},         // e with diaeresis, as in Latin-1
        {"\xa0\xff", "\xc2\xa0\xc3\xbf"}, // the top of the range
        {"\x81\x8d\x8f\x90\x9d",          // the five unassigned bytes
         "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextEscape::Utf8FromWindows1252(c.bytes), c.utf8) << c.bytes;
}

TEST(TextEscape, HtmlAndJsonLeaveNoMarkupOrStringEnd) {
    const struct {
        std::string text;
        std::string html;
        std::string json;
    } cases[] = {
        {"plain", "plain", "plain"},
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;",
         "\\u003cscript\\u003ealert(1)\\u003c/script\\u003e"},
        {"a&b", "a&amp;b", "a\\u0026b"},
        {"\"quoted\"", "&quot;quoted&quot;", "\\\"quoted\\\""},
        {"it's", "it&#39;s", "it's"},
        {"back\\slash", "back\\slash", "back\\\\slash"},
        {"line\nbreak\t", "line\nbreak\t", "line\\u000abreak\\u0009"},
        {"Zo\xc3\xab \xe2\x82\xac", "Zo\xc3\xab \xe2\x82\xac", "Zo\xc3\xab \xe2\x82\xac"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextEscape::Html(c.text), c.html) << c.text;
        EXPECT_EQ(TextEscape::Json(c.text), c.json) << c.text;
    }
}

TEST(RateLimiter, AnAddressGetsItsBurstThenWaitsForItsRate) {
    RateLimiter limiter(5); // 5 a second, bursts of 10
    int allowed = 0;
    for (int i = 0; i < 20; ++i)
        allowed += limiter.Allow("10.0.0.1", 1000) ? 1 : 0;
    EXPECT_EQ(allowed, 10);
    // Another address has its own bucket.
    EXPECT_TRUE(limiter.Allow("10.0.0.2", 1000));
    // 200 ms bring one request back, a full second five.
    EXPECT_FALSE(limiter.Allow("10.0.0.1", 1100));
    EXPECT_TRUE(limiter.Allow("10.0.0.1", 1200));
    EXPECT_FALSE(limiter.Allow("10.0.0.1", 1200));
    allowed = 0;
    for (int i = 0; i < 20; ++i)
        allowed += limiter.Allow("10.0.0.1", 2200) ? 1 : 0;
    EXPECT_EQ(allowed, 5);
}

TEST(RateLimiter, ARateBelowOneASecondStillLetsRequestsThrough) {
    // The command line takes any rate from 0 up; a slow one must thin requests out, not stop them.
    const struct {
        double rate;
        std::int64_t gapMs; // the time that brings one request back
    } cases[] = {{0.5, 2000}, {0.1, 10000}, {0.01, 100000}};
    for (const auto& c : cases) {
        RateLimiter limiter(c.rate);
        EXPECT_TRUE(limiter.Allow("10.0.0.1", 1000)) << c.rate;
        EXPECT_FALSE(limiter.Allow("10.0.0.1", 1000)) << c.rate;
        EXPECT_FALSE(limiter.Allow("10.0.0.1", 1000 + c.gapMs / 2)) << c.rate;
        EXPECT_TRUE(limiter.Allow("10.0.0.1", 1000 + c.gapMs + c.gapMs / 2)) << c.rate;
    }
}

TEST(RateLimiter, AFloodOfAddressesIsForgottenOnceItsBucketsAreFullAgain) {
    RateLimiter limiter(5); // a bucket is full again 2 s after its last request
    for (int i = 0; i < 12000; ++i)
        ASSERT_TRUE(limiter.Allow("10.1." + std::to_string(i), 1000));
    // Still busy half a second later: nothing is forgotten, and each keeps its use.
    EXPECT_TRUE(limiter.Allow("10.2.0.1", 1500));
    EXPECT_EQ(limiter.Tracked(), 12001u);
    for (int i = 0; i < 10; ++i)
        limiter.Allow("10.1.0", 1500);
    EXPECT_FALSE(limiter.Allow("10.1.0", 1500));
    // Idle past a full refill: only the address asking now stays.
    EXPECT_TRUE(limiter.Allow("10.2.0.2", 10000));
    EXPECT_EQ(limiter.Tracked(), 1u);
}

TEST(RateLimiter, ZeroLetsEverythingThrough) {
    RateLimiter limiter(0);
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(limiter.Allow("10.0.0.1", 0));
}
