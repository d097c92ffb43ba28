// The saved settings: the defaults, the parsing and clamping of state.dat's text, and the file
// round trip including missing and damaged files; the animation setting's own file beside it.
#include "Settings.h"

#include "DurableFile.h"
#include "TScoresTable.h"
#include "FileBytes.h"
#include "ScratchFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// The game type as its stored number, so that the cases read as state.dat does.
struct Values {
    std::int32_t gameType;
    std::int32_t skin;
    bool soundOn;
    bool operator==(const Values&) const = default;
};

// gtest prints a failed EXPECT_EQ through this operator; it stands in the same namespace as Values
// so that argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const Values& v) {
    return out << "{" << v.gameType << ", " << v.skin << ", " << v.soundOn << "}";
}

Values Current() {
    return {GameTypeNumber(gameType), skin, soundOn};
}

// Writes the globals directly, with no clamping and no file. A number that stands for no game type
// makes value() throw, so pass only valid ones.
void Set(const Values& v) {
    gameType = GameTypeOfNumber(v.gameType).value();
    skin = v.skin;
    soundOn = v.soundOn;
}

// Every test starts from and returns to the defaults.
class SettingsTest : public testing::Test {
  protected:
    // The settings and the write hook are globals that outlive the fixture. gtest runs this even
    // after a failed ASSERT, so a test that stops halfway cannot pass its values on to the next.
    void TearDown() override {
        Set({1, 0, true});
        animationsOn = true;
        SetWriteStepHookForTesting({});
    }

    ScratchFolder folder;
    // Must stay declared after folder, which its initializer uses. This is only a path: no file
    // exists until a test writes one.
    std::string file = folder.File("state.dat");
};

TEST_F(SettingsTest, DefaultsAreCollectorFirstSkinAndSoundOn) {
    EXPECT_EQ(Current(), (Values{1, 0, true}));
    // The last field ends with a tab too.
    EXPECT_EQ(StateText(), "1\t0\t1\t");
}

TEST_F(SettingsTest, TextsApplyWithTheirClamps) {
    struct Case {
        const char* what;
        std::string text;
        Values expected;
    };
    // Every case starts from game type 2, skin 4, sound off, so untouched settings show.
    const Values start{2, 4, false};
    // An absent or empty field leaves its setting alone, while letters count as 0. An out-of-range
    // skin falls to 0, not to the nearest valid one: 7 gives 0. Any nonzero sound number means on.
    // The last case tells clamping from wrapping: cut to 32 bits its fields would be 2, 1 and 0,
    // giving {2, 1, false} instead of {1, 0, true}.
    const Case cases[] = {
        {"all three", "3\t6\t0\t", {3, 6, false}},
        {"out of range", "0\t7\t5\t", {1, 0, true}},
        {"game type only, with tab", "3\t", {3, 4, false}},
        {"game type only, no tab", "3", {3, 4, false}},
        {"minus one", "-1\t", {1, 4, false}},
        {"empty text", "", {2, 4, false}},
        {"empty middle field", "3\t\t1\t", {3, 4, true}},
        {"letters", "x\ty\tz\t", {1, 0, false}},
        {"white space and sign", " +3\t 5\t-0\t", {3, 5, false}},
        {"digits then junk", "3abc\t2x\t7y\t", {3, 2, true}},
        {"negative skin", "1\t-6\t1\t", {1, 0, true}},
        {"trailing fields ignored", "3\t6\t1\t2\t9\t", {3, 6, true}},
        {"no tab after sound", "3\t6\t0", {3, 6, false}},
        {"values beyond 32 bits do not wrap", "4294967298\t4294967297\t4294967296\t", {1, 0, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset in each round, or a field that a text leaves untouched would show the previous
        // case's result.
        Set(start);
        ApplyStateText(c.text);
        EXPECT_EQ(Current(), c.expected);
    }
}

TEST_F(SettingsTest, SavedSettingsLoadBack) {
    Set({3, 5, false});
    EXPECT_TRUE(SaveState(file));
    std::string text;
    EXPECT_TRUE(TScoresTable().ReadSealedFile(file, text));
    EXPECT_EQ(text, "3\t5\t0\t");

    // Differs from the saved values in all three fields, so the check below passes only if the
    // load restored each of them.
    Set({1, 0, true});
    LoadState(file);
    EXPECT_EQ(Current(), (Values{3, 5, false}));
}

TEST_F(SettingsTest, SavingTheDefaultsWritesTheirText) {
    LoadState(file); // no file yet: the defaults stay
    EXPECT_EQ(Current(), (Values{1, 0, true}));
    EXPECT_TRUE(SaveState(file));
    std::string text;
    EXPECT_TRUE(TScoresTable().ReadSealedFile(file, text));
    EXPECT_EQ(text, "1\t0\t1\t");
    // The text has six characters, so sealing adds six bytes.
    EXPECT_EQ(ReadBytes(file).size(), 12u);
}

TEST_F(SettingsTest, ADamagedFileIsStillParsed) {
    Set({2, 6, false});
    ASSERT_TRUE(SaveState(file));
    std::string bytes = ReadBytes(file);
    // XOR flips one bit, so the byte changes whatever it held. Three one-digit fields make a
    // 12-byte file, so index 9 exists.
    bytes[9] = static_cast<char>(bytes[9] ^ 0x40); // the checksum
    WriteBytes(file, bytes);

    Set({1, 0, true});
    CaptureStdout();
    LoadState(file);
    EXPECT_THAT(GetCapturedStdout(), testing::StartsWith("CRC error! "));
    EXPECT_EQ(Current(), (Values{2, 6, false}));
}

TEST_F(SettingsTest, LoadStateReadsStateDatInTheWorkingDirectoryByDefault) {
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path);
    Set({3, 2, false});
    EXPECT_TRUE(SaveState());
    Set({1, 0, true});
    LoadState();
    // The working directory belongs to the whole process, so it is put back before the checks. No
    // ASSERT stands above, as one would return early and skip this.
    std::filesystem::current_path(previous);
    EXPECT_EQ(Current(), (Values{3, 2, false}));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"state.dat"});
}

TEST_F(SettingsTest, ADamagedFileIsKeptBesideTheSavedOne) {
    Set({2, 6, false});
    ASSERT_TRUE(SaveState(file));
    std::string damaged = ReadBytes(file);
    damaged[9] = static_cast<char>(damaged[9] ^ 0x40);
    WriteBytes(file, damaged);
    CaptureStdout();
    LoadState(file);
    // The text is dropped, but the call is needed to end the capture: gtest allows only one at a
    // time.
    GetCapturedStdout();
    Set({3, 1, true});
    ASSERT_TRUE(SaveState(file));
    // Checked after both the load and the save, so the test does not settle which of them makes
    // the copy.
    EXPECT_EQ(ReadBytes(file + ".damaged"), damaged);
    Set({1, 0, false});
    LoadState(file);
    EXPECT_EQ(Current(), (Values{3, 1, true}));
}

TEST_F(SettingsTest, AFifoOrAnEndlessDeviceIsNoStateFile) {
    // Opening a FIFO to read normally waits for a writer, and /dev/zero never reaches an end, so a
    // plain read of either would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    const std::string zero = folder.File("zero.dat");
    std::filesystem::create_symlink("/dev/zero", zero);
    Set({2, 3, false});
    for (const std::string& name : {file, zero}) {
        LoadState(name);
        EXPECT_EQ(Current(), (Values{2, 3, false}));
        EXPECT_FALSE(SaveState(name));
    }
}

TEST_F(SettingsTest, TheAnimationSettingLivesBesideStateDat) {
    EXPECT_EQ(AnimationSettingFile("/home/a/.local/share/morvane/state.dat"),
              "/home/a/.local/share/morvane/animations.txt");
    EXPECT_EQ(AnimationSettingFile("state.dat"), "animations.txt");
    EXPECT_TRUE(animationsOn) << "animations are on by default";
}

TEST_F(SettingsTest, TheAnimationFileSetsTheSettingOnlyWhenItSaysOnOrOff) {
    const std::string animations = AnimationSettingFile(file);
    struct Case {
        const char* what;
        std::string bytes; // empty with missing: no file at all
        bool missing;
        int gives; // 1 on, 0 off, -1 the setting stays as it was
    };
    // The damaged bytes are given with their length of 6, since a string built from the bare
    // literal would end at the leading NUL and merely repeat the empty case.
    const Case cases[] = {
        {"no file", "", true, -1},
        {"off", "animations off\n", false, 0},
        {"on", "animations on\n", false, 1},
        {"off without a line end", "animations off", false, 0},
        {"off with CR LF", "animations off\r\n", false, 0},
        {"empty", "", false, -1},
        {"another word", "animations maybe\n", false, -1},
        {"upper case", "ANIMATIONS OFF\n", false, -1},
        {"two lines", "animations off\nanimations on\n", false, -1},
        {"bytes of a damaged disk", std::string("\0\xff\x13off", 6), false, -1},
        {"far too long", std::string(5000, 'a'), false, -1},
    };
    for (const Case& c : cases) {
        // Both starting values are needed: a loader that fell back to on for a bad file would pass
        // when starting from on and fail only from off.
        for (bool before : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (before ? ", on before" : ", off before"));
            // Clears what the previous round wrote, for the missing case above all; removing a
            // file that is not there is no error.
            std::filesystem::remove(animations);
            if (!c.missing) WriteBytes(animations, c.bytes);
            animationsOn = before;
            LoadAnimationSetting(animations);
            EXPECT_EQ(animationsOn, c.gives < 0 ? before : c.gives == 1);
        }
    }
}

TEST_F(SettingsTest, TheAnimationSettingIsKeptAcrossRunsWithoutTouchingStateDat) {
    Set({3, 4, false});
    ASSERT_TRUE(SaveState(file));
    const std::string state = ReadBytes(file);
    const std::string animations = AnimationSettingFile(file);
    animationsOn = false;
    ASSERT_TRUE(SaveAnimationSetting(animations));
    EXPECT_EQ(ReadBytes(animations), "animations off\n");
    EXPECT_EQ(ReadBytes(file), state) << "state.dat keeps its bytes and its format";
    EXPECT_EQ(StateText(), "3\t4\t0\t");

    // Turned on again so that only the load can make it false.
    animationsOn = true;
    LoadAnimationSetting(animations);
    EXPECT_FALSE(animationsOn);
    Set({1, 0, true});
    LoadState(file);
    EXPECT_EQ(Current(), (Values{3, 4, false}));
}

TEST_F(SettingsTest, AnAnimationFileThatCannotBeReplacedKeepsItsSetting) {
    const std::string animations = AnimationSettingFile(file);
    animationsOn = false;
    ASSERT_TRUE(SaveAnimationSetting(animations));
    // The hook answers false for the rename alone, so the save fails at the step that would
    // replace the old file.
    SetWriteStepHookForTesting([](WriteStep step) { return step != WriteStep::Rename; });
    animationsOn = true;
    EXPECT_FALSE(SaveAnimationSetting(animations));
    SetWriteStepHookForTesting({});
    EXPECT_EQ(ReadBytes(animations), "animations off\n");
    // The failed save left the variable on, so false here must come from the old file.
    LoadAnimationSetting(animations);
    EXPECT_FALSE(animationsOn);
}

TEST_F(SettingsTest, AnAnimationFileThatIsNoSettingIsKeptBesideTheNewOne) {
    const std::string animations = AnimationSettingFile(file);
    WriteBytes(animations, "animations sideways\n");
    LoadAnimationSetting(animations);
    // The unrecognized text changed nothing; the save below then keeps it under the .damaged name
    // instead of overwriting it.
    EXPECT_TRUE(animationsOn);
    animationsOn = false;
    ASSERT_TRUE(SaveAnimationSetting(animations));
    EXPECT_EQ(ReadBytes(animations + ".damaged"), "animations sideways\n");
    EXPECT_EQ(ReadBytes(animations), "animations off\n");
}

} // namespace
