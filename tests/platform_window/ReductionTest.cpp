// The reduction that makes the game window fit a small display: the fraction chosen per display,
// the window's sizes at it, and pointer positions mapped to picture pixels and back, for a
// 640 x 480 display (reduced) and an 800 x 600 one (where nothing is reduced).
#include "PlatformReduction.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int Whole = PlatformReduction::Whole;

TEST(PlatformReduction, FractionPerDisplay) {
    struct Case {
        int usableWidth, usableHeight, outerWidth, outerHeight, numerator;
    };
    const Case cases[] = {
        {640, 480, 710, 490, 56},    // 624 / 710 = 0.879: seven eighths
        {800, 600, 710, 490, Whole}, // fits: no reduction
        {710, 490, 710, 490, Whole}, // fits exactly
        {709, 490, 710, 490, 61},    // one pixel too narrow: a little smaller, margins all round
        {1280, 470, 710, 490, 59},   // too low only: the height decides
        {320, 240, 710, 490, 27},    // 304 / 710 = 0.428
        {40, 30, 710, 490, PlatformReduction::Smallest}, // never below an eighth
        {0, 0, 710, 490, Whole},                         // no display known
        {640, 480, 0, 490, Whole},                       // no window size known
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlatformReduction::ForDisplay(c.usableWidth, c.usableHeight, c.outerWidth,
                                                c.outerHeight),
                  c.numerator)
            << c.usableWidth << " x " << c.usableHeight;
    }
}

TEST(PlatformReduction, TheGameWindowFitsA640By480DisplayWithItsMargin) {
    const int n = PlatformReduction::ForDisplay(640, 480, 710, 490);
    const int width = PlatformReduction::Length(710, n), height = PlatformReduction::Length(490, n);
    EXPECT_EQ(width, 621);
    EXPECT_EQ(height, 429);
    EXPECT_LE(width + 2 * PlatformReduction::Margin, 640);
    EXPECT_LE(height + 2 * PlatformReduction::Margin, 480);
    EXPECT_EQ(PlatformReduction::Length(1, n), 1) << "a pixel never vanishes";
    EXPECT_EQ(PlatformReduction::Length(0, n), 0);
}

// Places: every screen position is reached by a picture position, and the picture position of a
// screen position lands on it again; monotone, also left of and above the display.
TEST(PlatformReduction, PlacesRoundTrip) {
    for (int n : {PlatformReduction::ForDisplay(640, 480, 710, 490), 27, Whole}) {
        int previous = PlatformReduction::ScreenPosition(-300, n);
        for (int position = -299; position < 1000; ++position) {
            const int screen = PlatformReduction::ScreenPosition(position, n);
            ASSERT_GE(screen, previous) << "numerator " << n << " at " << position;
            ASSERT_LE(screen - previous, 1) << "numerator " << n << " at " << position;
            previous = screen;
        }
        for (int screen = -300; screen < 900; ++screen) {
            ASSERT_EQ(
                PlatformReduction::ScreenPosition(PlatformReduction::PicturePosition(screen, n), n),
                screen)
                << "numerator " << n;
        }
    }
}

// Pointer positions over the client area of the game window (704 x 484 picture pixels) on each
// display: a screen pixel's picture pixel is shown at that screen pixel, the first and the last
// picture pixel are reached, and no picture pixel is further than one from one that is.
TEST(PlatformReduction, PointerPositionsRoundTrip) {
    struct Case {
        int usableWidth, usableHeight;
        int screenWidth, screenHeight; // the client area on the screen
    };
    for (const Case c : {Case{640, 480, 615, 423}, Case{800, 600, 704, 484}}) {
        SCOPED_TRACE(::testing::Message() << c.usableWidth << " x " << c.usableHeight);
        const int n = PlatformReduction::ForDisplay(c.usableWidth, c.usableHeight, 710, 490);
        const int frame = 3;
        // The client area is what the window's rounded outer size leaves inside the frame.
        ASSERT_EQ(PlatformReduction::Length(710, n) - 2 * frame, c.screenWidth);
        ASSERT_EQ(PlatformReduction::Length(490, n) - 2 * frame, c.screenHeight);
        struct Axis {
            int picture, screen;
        };
        for (const Axis axis : {Axis{704, c.screenWidth}, Axis{484, c.screenHeight}}) {
            std::vector<bool> reached(static_cast<size_t>(axis.picture), false);
            int previous = -1;
            for (int s = 0; s < axis.screen; ++s) {
                const int p = PlatformReduction::PointerToPicture(s, axis.picture, axis.screen);
                ASSERT_GE(p, 0);
                ASSERT_LT(p, axis.picture);
                ASSERT_EQ(PlatformReduction::PictureToScreen(p, axis.picture, axis.screen), s)
                    << "screen pixel " << s << " points at picture pixel " << p;
                ASSERT_GT(p, previous);
                previous = p;
                reached[static_cast<size_t>(p)] = true;
            }
            EXPECT_TRUE(reached.front());
            EXPECT_TRUE(reached.back());
            for (int p = 0; p < axis.picture; ++p) {
                const bool near = reached[static_cast<size_t>(p)] ||
                                  (p > 0 && reached[static_cast<size_t>(p) - 1]) ||
                                  (p + 1 < axis.picture && reached[static_cast<size_t>(p) + 1]);
                ASSERT_TRUE(near) << "picture pixel " << p << " is out of reach";
                const int back = PlatformReduction::PointerToPicture(
                    PlatformReduction::PictureToScreen(p, axis.picture, axis.screen), axis.picture,
                    axis.screen);
                ASSERT_LE(std::abs(back - p), 1) << "picture pixel " << p;
            }
            if (axis.picture == axis.screen) {
                for (int s = 0; s < axis.screen; ++s)
                    ASSERT_EQ(PlatformReduction::PointerToPicture(s, axis.picture, axis.screen), s);
            }
            // The frame around the picture continues one to one.
            EXPECT_EQ(PlatformReduction::PointerToPicture(-1, axis.picture, axis.screen), -1);
            EXPECT_EQ(PlatformReduction::PointerToPicture(-3, axis.picture, axis.screen), -3);
            EXPECT_EQ(PlatformReduction::PointerToPicture(axis.screen, axis.picture, axis.screen),
                      axis.picture);
            EXPECT_EQ(
                PlatformReduction::PictureToScreen(axis.picture + 2, axis.picture, axis.screen),
                axis.screen + 2);
        }
    }
}

} // namespace
