// Tests of the generated data folder: every clip read back with the independent ClipFileCheck,
// the frame counts and sizes the screens rely on, the skins' colours, the sounds and the icon.
// Reads the folder named by MORVANE_DATA_DIR; writes only below the system's temporary folder.
#include "ClipFileCheck.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// The packed value keeps red in bits 16 to 23, green in 8 to 15 and blue in the lowest byte, the
// order in which Mean takes pixels apart. The clip test compares it with each bitmap's colourKey
// exactly, so a change of background in the generated clips has to be made here too.
constexpr std::int32_t backgroundKey = 0xc0c0ff; // red 192, green 192, blue 255

// An unset variable gives an empty string, because building a std::string from a null pointer is
// undefined. SetUp turns that empty string into a failure.
std::string DataDir() {
    const char* dir = std::getenv("MORVANE_DATA_DIR");
    return dir ? dir : "";
}

// A file that cannot be opened gives an empty vector, since the stream iterator then equals the
// end iterator at once. That is why the sound and icon tests assert a size before they read at
// fixed offsets.
std::vector<std::uint8_t> ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Reads four bytes, lowest first, with no bounds check: at + 3 must lie inside b. The top byte is
// widened before its shift because a uint8_t would be promoted to int, where a value of 0x80 or
// more shifted by 24 does not fit.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}

// Lowest byte first, like U32: the bytes 0x44 0xAC give 68 + 172 * 256 = 44100. The result is
// unsigned, so the sound test casts it to int16_t to get a signed sample.
std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

struct Expected {
    std::string path;
    // An exact count, not a minimum: a clip with a frame too many fails as well.
    int frames;
};

// Every clip the game loads, with the frame count its user needs.
std::vector<Expected> ExpectedClips() {
    std::vector<Expected> clips;
    // Ten frames are five colours with a plain and a lit picture each, the pairing that the skin
    // test indexes by.
    for (int skin = 0; skin <= 6; ++skin)
        clips.push_back({"SKINS/" + std::to_string(skin) + ".clp", 10});
    for (const char* name :
         {"def_btn0", "def_btn1", "def_btn2", "btlg1", "btlg2",    "btlg3",    "undo",
          "undo2",    "help",     "help2",    "down",  "down2",    "close",    "close2",
          "bl_sq",    "stat0",    "stat1",    "stat2", "stat3",    "stat4",    "bar",
          "options",  "boxlg",    "boxsm",    "cube",  "KelLogo1", "KelLogo2", "KelLogo3"})
        clips.push_back({std::string("CLP/") + name + ".clp", 1});
    clips.push_back({"CLP/def_edit.clp", 3});
    clips.push_back({"CLP/edit.clp", 3});
    clips.push_back({"CLP/top.clp", 3});
    clips.push_back({"CLP/ccheck1.clp", 2});
    clips.push_back({"CLP/ccheck2.clp", 2});
    return clips;
}

// Gives the tests parsed clips by path. GoogleTest builds a new fixture object for each test, so
// the cache saves repeated parsing within one test and shares nothing between tests.
class DataFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = DataDir();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to read
        // paths that start at the root folder.
        ASSERT_FALSE(dir.empty()) << "MORVANE_DATA_DIR is not set";
    }

    // Parses a clip on first use and answers from the cache afterwards. A file that does not parse
    // is reported once, and a default ClipFileCheck is stored in its place, so later calls neither
    // parse nor report it again. The returned reference stays valid while other clips are added,
    // because a std::map does not move its elements on insertion.
    const ClipFileCheck& Clip(const std::string& path) {
        auto found = cache.find(path);
        if (found == cache.end()) {
            std::string error;
            auto clip = ClipFileCheck::ParseFile(dir + "/" + path, error);
            EXPECT_TRUE(clip) << path << ": " << error;
            found = cache.emplace(path, clip.value_or(ClipFileCheck{})).first;
        }
        return found->second;
    }

    // Size of the first image of a clip (all frames of a generated clip share one size).
    int Width(const std::string& path) {
        const auto& c = Clip(path);
        // A clip without images measures 0, which would satisfy an upper limit in the layout test.
        // For a file that did not parse, it is the expectation in Clip that makes the test fail.
        return c.images.empty() ? 0 : c.images[0].width;
    }
    int Height(const std::string& path) {
        const auto& c = Clip(path);
        return c.images.empty() ? 0 : c.images[0].Rows();
    }

    std::string dir;
    // Keyed by the path below dir, such as "CLP/bar.clp", not by the full path.
    std::map<std::string, ClipFileCheck> cache;
};

// Holds channel sums while Mean runs and averages once it returns. A count of 0 means no pixel
// qualified, and the colour then stays at 0, 0, 0.
struct Average {
    double r = 0, g = 0, b = 0;
    int count = 0;
};

// Average colour of the pixels that are not keyed out; with minSaturation above 0, only of the
// coloured pixels (leaving out white gloss, rims and symbols, and dark outlines).
Average Mean(const ClipFileCheck::Image& image, double minSaturation = 0) {
    Average a;
    for (int y = 0; y < image.Rows(); ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::int32_t p = image.PixelAt(x, y);
            if (p == image.colourKey) continue;
            const int channels[3] = {p & 0xff, (p >> 8) & 0xff, (p >> 16) & 0xff};
            const int high = *std::max_element(channels, channels + 3);
            const int low = *std::min_element(channels, channels + 3);
            // Works on the spread between the strongest and weakest channel. With 0.35, a pixel of
            // 200, 180, 190 has a spread of 20 against a needed 70 and is left out, while 200,
            // 100, 60 has 140 and counts. Pixels whose strongest channel is below 40 are dropped
            // first, because tiny differences look like strong colour there. The default of 0
            // switches the whole filter off.
            if (minSaturation > 0 && (high < 40 || high - low < minSaturation * high)) continue;
            a.b += p & 0xff;
            a.g += (p >> 8) & 0xff;
            a.r += (p >> 16) & 0xff;
            ++a.count;
        }
    // Without this guard an image with no qualifying pixel would give 0 / 0, and comparisons with
    // the resulting NaN would fail without a useful number in the message.
    if (a.count > 0) {
        a.r /= a.count;
        a.g /= a.count;
        a.b /= a.count;
    }
    return a;
}

} // namespace

TEST_F(DataFiles, EveryClipIsWellFormedWithTheFramesItsScreenNeeds) {
    for (const Expected& expected : ExpectedClips()) {
        SCOPED_TRACE(expected.path);
        const ClipFileCheck& clip = Clip(expected.path);
        // A fatal check ends the whole test, so clips later in the list are not looked at once one
        // has the wrong number of frames. The trace names the clip that stopped it.
        ASSERT_EQ(static_cast<int>(clip.frames.size()), expected.frames);
        ASSERT_FALSE(clip.images.empty());
        // Clips that are sent to a frame must step (rate above 0) and no faster than the game's 12.
        EXPECT_GT(clip.frameRate, 0.0f);
        EXPECT_LE(clip.frameRate, 12.0f);
        const auto bitmaps = clip.Bitmaps();
        for (const ClipFileCheck::Image* image : bitmaps) {
            EXPECT_EQ(image->channelBits, (std::array<std::uint8_t, 3>{8, 8, 8}));
            EXPECT_EQ(image->colourKey, backgroundKey);
            // Comparing each bitmap with the first proves a common size, without which one
            // measured image could not stand for the clip in the layout test.
            EXPECT_EQ(image->width, bitmaps[0]->width);
            EXPECT_EQ(image->Rows(), bitmaps[0]->Rows());
            const Average mean = Mean(*image);
            // The limit uses whole-number division: a 32 by 32 image has 1024 / 10 = 102, so at
            // least 103 pixels must differ from the key colour.
            EXPECT_GT(mean.count, image->width * image->Rows() / 10) << "almost nothing is drawn";
        }
        // Every frame rests once shown, so check boxes and titles stay on the frame they were sent
        // to.
        for (const ClipFileCheck::Frame& frame : clip.frames) {
            // The whole command list is compared, so an additional command after the 1 fails too.
            EXPECT_EQ(frame.commands, (std::vector<std::int32_t>{1}));
            EXPECT_EQ(frame.x, 0.0);
            EXPECT_EQ(frame.y, 0.0);
        }
    }
}

TEST_F(DataFiles, SkinsHoldFiveDistinctColoursWithBrighterHighlights) {
    for (int skin = 0; skin <= 6; ++skin) {
        const std::string path = "SKINS/" + std::to_string(skin) + ".clp";
        SCOPED_TRACE(path);
        const ClipFileCheck& clip = Clip(path);
        // Must be fatal, since the loop below indexes frames up to 2 * 4 + 1 = 9.
        ASSERT_EQ(clip.frames.size(), 10u);
        const auto bitmaps = clip.Bitmaps();
        std::vector<Average> normal;
        for (int colour = 0; colour < 5; ++colour) {
            // Frames come in pairs, plain then lit: colour 3 uses frames 6 and 7. The frame's
            // image number is an index into the list from Bitmaps, not into clip.images.
            const ClipFileCheck::Image& plain = *bitmaps[clip.frames[2 * colour].image];
            const ClipFileCheck::Image& lit = *bitmaps[clip.frames[2 * colour + 1].image];
            EXPECT_EQ(plain.width, 32);
            EXPECT_EQ(plain.Rows(), 32);
            // A square fills its cell up to a one-pixel gap: its middle row and column are drawn
            // from edge to edge but for one pixel at most on each side.
            EXPECT_NE(plain.PixelAt(1, 16), plain.colourKey);
            EXPECT_NE(plain.PixelAt(30, 16), plain.colourKey);
            EXPECT_NE(plain.PixelAt(16, 1), plain.colourKey);
            EXPECT_NE(plain.PixelAt(16, 30), plain.colourKey);
            // Brightness is averaged over all drawn pixels, gloss and outlines included, because a
            // highlight may change any of them.
            const Average a = Mean(plain), b = Mean(lit);
            // These are the usual luma weights for red, green and blue. They add up to 1, so the
            // result stays on the 0 to 255 scale and the margin of 8 is in the same units.
            const double lumaPlain = 0.299 * a.r + 0.587 * a.g + 0.114 * a.b;
            const double lumaLit = 0.299 * b.r + 0.587 * b.g + 0.114 * b.b;
            EXPECT_GT(lumaLit, lumaPlain + 8) << "colour " << colour + 1;
            // Hue is compared on coloured pixels only; gloss and outlines common to the squares
            // would pull the averages together and hide how different the colours are.
            normal.push_back(Mean(plain, 0.35));
        }
        // Starting j at i + 1 visits each of the ten pairs once and avoids comparing a colour with
        // itself.
        for (int i = 0; i < 5; ++i)
            for (int j = i + 1; j < 5; ++j) {
                // Straight-line distance in RGB. Averages of 200, 60, 60 and 200, 100, 90 differ
                // by 0, 40 and 30, which gives exactly 50 and is not enough.
                const double distance =
                    std::hypot(normal[i].r - normal[j].r, normal[i].g - normal[j].g,
                               normal[i].b - normal[j].b);
                EXPECT_GT(distance, 50) << "colours " << i + 1 << " and " << j + 1;
            }
    }
}

TEST_F(DataFiles, PicturesFitTheLayoutsThatPlaceThem) {
    // Client sizes: outer size less a 3-pixel frame on each side; the intro has no frame.
    const int gameW = 704, gameH = 484, optionsW = 294, optionsH = 464, exitW = 294, exitH = 194;
    const int resultW = 394, resultH = 294, scoresW = 524, scoresH = 514;
    // The first button's size stands for the command buttons, the dialog buttons and the score
    // tabs in the checks below.
    const int button = Height("CLP/def_btn0.clp");
    const int buttonW = Width("CLP/def_btn0.clp");
    const int bar = Height("CLP/bar.clp");
    // Panel: labels at y = 50 and 120 are 24 high; the bar is at y = 180.
    const int squaresLabelY = 180 + bar + 3;
    // The positions build on each other from the bar down. For a bar of height h the label is at
    // 183 + h, the status line at 243 + h and the game-type button at 326 + h, so bar and button
    // together may take 44 pixels before they reach the command buttons at 370.
    const int statusY = squaresLabelY + 60;
    const int gameButtonY = statusY + 19 + 40 + 24;
    // The window buttons are placed from the right edge leftwards with 2 pixels after each. If all
    // three were 24 wide, they would start at 678, 652 and 626, and undo would have to end by 622.
    const int closeX = gameW - Width("CLP/close.clp") - 2;
    const int downX = closeX - Width("CLP/down.clp") - 2;
    const int helpX = downX - Width("CLP/help.clp") - 2;
    // The halves meet at y = 200 and part in steps of 10, so the remainder of the free room
    // divided by 10 is what is left at the edge. A top half 93 high leaves 107 % 10 = 7, so the
    // gap starts at 100. A bottom half 95 high leaves 5, so the gap ends at 300.
    const int logoTop = Height("CLP/KelLogo1.clp"), logoBottom = Height("CLP/KelLogo2.clp");
    // After parting, the top half stops within 10 pixels of the top, the bottom half likewise.
    const int gapTop = (200 - logoTop) % 10 + logoTop;
    const int gapBottom = 400 - logoBottom - (400 - 200 - logoBottom) % 10;
    // Neighbouring score rows overlap by 2 pixels, so only the last row adds its full height.
    // Boxes 32 high give a step of 30, and ten rows from y = 120 end at 422.
    const int rowStep = Height("CLP/boxlg.clp") - 2;
    // Each condition is worked out while the array is filled, so the measurements above must come
    // first. The text is the failure message, and the limits are inclusive: a picture that exactly
    // fills its space fits.
    const struct {
        const char* what;
        bool fits;
    } checks[] = {
        {"two command buttons side by side in the panel", 495 + 2 * buttonW <= gameW},
        {"two rows of command buttons above the bottom", 370 + 2 * button + 5 <= gameH},
        {"three buttons or tabs in the scores window", 3 * buttonW + 20 <= scoresW},
        {"window buttons right of undo", 500 + Width("CLP/undo.clp") + 4 <= helpX},
        {"window buttons above the first label", Height("CLP/close.clp") <= 48},
        {"five digit boxes from x = 500", 500 + 5 * Width("CLP/bl_sq.clp") + 16 <= gameW},
        {"first digit row above the second label", 76 + Height("CLP/bl_sq.clp") <= 120},
        {"second digit row above the bar", 146 + Height("CLP/bl_sq.clp") <= 180},
        {"five count boxes from x = 500", 500 + 5 * Width("CLP/stat0.clp") + 16 <= gameW},
        {"count boxes above the status line",
         squaresLabelY + 20 + Height("CLP/stat0.clp") <= statusY},
        {"bar inside the panel", 489 + Width("CLP/bar.clp") <= gameW},
        {"game-type button inside the panel", 489 + Width("CLP/btlg1.clp") <= gameW},
        {"game-type button above the command buttons",
         gameButtonY + Height("CLP/btlg1.clp") <= 370},
        {"sound button inside the options window", Width("CLP/btlg1.clp") <= optionsW},
        {"sound button above the skin rows", 75 + Height("CLP/btlg1.clp") <= 135},
        {"options title above the sound button", 2 + Height("CLP/options.clp") <= 75},
        {"options title inside the window", Width("CLP/options.clp") <= optionsW},
        {"check box left of the skin previews", Width("CLP/ccheck1.clp") + 3 <= 70},
        {"check boxes in their 37-pixel rows", Height("CLP/ccheck1.clp") <= 37},
        {"last skin row above the buttons", 37 * 6 + 135 + 32 <= optionsH - button - 10},
        {"quit picture between question and buttons",
         45 + Height("CLP/cube.clp") <= exitH - button - 10},
        {"quit picture inside the window", 90 + Width("CLP/cube.clp") <= exitW},
        {"name box inside the result window", Width("CLP/edit.clp") <= resultW},
        {"name box above the result buttons",
         177 + Height("CLP/edit.clp") <= resultH - button - 10},
        {"default edit box inside the result window", Width("CLP/def_edit.clp") <= resultW},
        {"scores title above the tabs", Height("CLP/top.clp") <= 70},
        {"scores tabs above the first row", 70 + button <= 120},
        {"scores title inside the window", Width("CLP/top.clp") <= scoresW},
        {"score rows (rank, name, date, score) inside the window",
         36 + Width("CLP/boxlg.clp") + 2 * Width("CLP/boxsm.clp") <= scoresW},
        {"a date inside its box", Width("CLP/boxsm.clp") >= 96},
        {"ten score rows above the message line and the buttons",
         120 + 9 * rowStep + rowStep + 2 <= scoresH - button - 10 - 22},
        {"logo halves inside the intro",
         std::max(Width("CLP/KelLogo1.clp"), Width("CLP/KelLogo2.clp")) <= 400},
        {"middle logo inside the intro", Width("CLP/KelLogo3.clp") <= 400},
        {"middle logo between the parted halves", Height("CLP/KelLogo3.clp") <= gapBottom - gapTop},
    };
    // Non-fatal checks let one run list every picture that does not fit.
    for (const auto& check : checks)
        EXPECT_TRUE(check.fits) << check.what;
}

TEST_F(DataFiles, SoundsAreShortQuietSixteenBitPcm) {
    const struct {
        const char* name;
        double maxSeconds;
    } sounds[] = {{"over", 0.5}, {"check", 0.5}, {"del", 0.5}, {"congr", 2.0}, {"end", 2.0}};
    for (const auto& sound : sounds) {
        const std::string path = dir + "/WAV/" + sound.name + ".wav";
        SCOPED_TRACE(path);
        const std::vector<std::uint8_t> b = ReadAll(path);
        // The plain header takes 12 bytes for RIFF, 24 for the format chunk and 8 for the data
        // chunk's head. The fixed offsets below depend on that layout.
        ASSERT_GE(b.size(), 44u);
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
        // The RIFF size leaves out its own field and the four letters before it, hence the 8.
        EXPECT_EQ(U32(b, 4), b.size() - 8);
        EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
        // A format chunk of exactly 16 bytes is what puts the data chunk at offset 36 and the
        // samples at 44.
        EXPECT_EQ(U32(b, 16), 16u);
        EXPECT_EQ(U16(b, 20), 1) << "PCM";
        const std::uint16_t channels = U16(b, 22);
        const std::uint32_t rate = U32(b, 24);
        EXPECT_EQ(channels, 1);
        EXPECT_GE(rate, 22050u);
        // Bytes per second: mono at 22050 with two bytes a sample gives 44100.
        EXPECT_EQ(U32(b, 28), rate * channels * 2);
        EXPECT_EQ(U16(b, 32), channels * 2);
        EXPECT_EQ(U16(b, 34), 16);
        EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
        const std::uint32_t dataBytes = U32(b, 40);
        // The samples must run to the end of the file, with no chunk after them. It is fatal
        // because this equality keeps the sample loop inside b.
        ASSERT_EQ(dataBytes, b.size() - 44);
        const std::size_t count = dataBytes / 2;
        EXPECT_GT(count, 0u);
        // One channel makes a sample count a time: 11025 samples at 22050 per second last exactly
        // 0.5 seconds, which still passes.
        EXPECT_LE(static_cast<double>(count) / rate, sound.maxSeconds);
        int peak = 0, opening = 0;
        for (std::size_t i = 0; i < count; ++i) {
            // The cast restores the sign, so the bytes 0xFF 0xFF count as -1 and not 65535. The
            // absolute value is taken as an int, where even 32768 fits.
            const int s = std::abs(static_cast<std::int16_t>(U16(b, 44 + 2 * i)));
            peak = std::max(peak, s);
            // At 22050 samples per second the division gives 11, so samples 0 to 10 count as the
            // opening.
            if (i < rate / 2000) opening = std::max(opening, s); // the first half millisecond
        }
        EXPECT_GT(peak, 3000) << "audible";
        EXPECT_LT(peak, 20000) << "well below full scale";
        EXPECT_LT(opening, peak / 3) << "soft attack";
        const int first = std::abs(static_cast<std::int16_t>(U16(b, 44)));
        const int last = std::abs(static_cast<std::int16_t>(U16(b, 44 + 2 * (count - 1))));
        EXPECT_LT(first, 200) << "starts without a click";
        EXPECT_LT(last, 200) << "ends without a click";
    }
}

TEST_F(DataFiles, IconIsA64PixelBmpWithAlpha) {
    const std::vector<std::uint8_t> b = ReadAll(dir + "/icon.bmp");
    // 54 bytes are the 14-byte file header and the first 40 bytes of the picture header, after
    // which the colour masks begin.
    ASSERT_GE(b.size(), 54u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(U32(b, 2), b.size());
    const std::uint32_t pixelsAt = U32(b, 10);
    const std::uint32_t headerSize = U32(b, 14);
    EXPECT_GE(headerSize, 56u) << "a header that carries the alpha mask";
    EXPECT_EQ(static_cast<std::int32_t>(U32(b, 18)), 64);
    // A BMP stores a negative height when its rows run from top to bottom; either order is
    // accepted.
    EXPECT_EQ(std::abs(static_cast<std::int32_t>(U32(b, 22))), 64);
    EXPECT_EQ(U16(b, 28), 32);
    EXPECT_EQ(U32(b, 30), 3u) << "bit fields";
    // Read lowest byte first, the four masks put blue, green, red and alpha in that order in
    // memory, which is why the loop below finds alpha in each pixel's fourth byte.
    EXPECT_EQ(U32(b, 54), 0x00ff0000u);
    EXPECT_EQ(U32(b, 58), 0x0000ff00u);
    EXPECT_EQ(U32(b, 62), 0x000000ffu);
    EXPECT_EQ(U32(b, 66), 0xff000000u);
    // Rows of 32-bit pixels need no padding, so the pixels take exactly 64 * 64 * 4 = 16384 bytes
    // and end the file.
    ASSERT_EQ(b.size(), pixelsAt + 64u * 64u * 4u);
    int transparent = 0, opaque = 0;
    for (std::size_t i = pixelsAt + 3; i < b.size(); i += 4) {
        transparent += b[i] == 0;
        opaque += b[i] == 255;
    }
    EXPECT_GT(transparent, 0);
    // More than 2048 of the 4096 pixels must be fully opaque; partly transparent edge pixels count
    // for neither total.
    EXPECT_GT(opaque, 64 * 64 / 2);
}

#ifdef MORVANE_DATAGEN
TEST_F(DataFiles, TheGeneratorWritesTheSameBytesEveryTime) {
    namespace fs = std::filesystem;
    const ScratchFolder scratch("data-again");
    const fs::path again = scratch.path / "data";
    // The quotes keep paths with spaces in one piece when the shell splits the command.
    const std::string command =
        std::string("\"") + MORVANE_DATAGEN + "\" --out \"" + again.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(again)) {
        if (!entry.is_regular_file()) continue;
        // The path below the new folder names the counterpart in the data folder, so subfolders
        // are compared like with like.
        const fs::path relative = fs::relative(entry.path(), again);
        EXPECT_EQ(ReadAll(entry.path().string()), ReadAll((fs::path(dir) / relative).string()))
            << relative;
        ++compared;
    }
    // A generator that reported success but wrote nothing would otherwise pass, as the loop would
    // have compared no files.
    EXPECT_GT(compared, 0);
}
#endif
