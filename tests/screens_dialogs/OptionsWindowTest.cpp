// The options window driven by hand: the layout of its buttons, heading and skin rows, the sound
// button, the check boxes (one ticked at a time), "Cancel" restoring both settings and "Ok"
// rebuilding the game window's board from the chosen skin file.
#include "DialogTestSupport.h"

#include "FileBytes.h"
#include "Game.h"
#include "Settings.h"
#include "OButton.h"
#include "Wndoptions.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <tuple>

namespace dialogs_test {
namespace {

// The test clips are made at these sizes, and the expected button positions are worked out from
// them again, so a changed size moves both sides together.
constexpr int SoundWidth = 160, SoundHeight = 40;
constexpr int BoxSize = 32;
// Skin i has squares of SquareBase + i pixels, so a board shows which file it came from.
constexpr int SquareBase = 20;

// Fixture that writes the clip and skin files anew before a test opens its window, so a test may
// delete or overwrite some of them first. The helpers read back what the window shows: ticked
// boxes by skin number, preview squares by position and frame.
class OptionsWindowTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        for (int i = 1; i <= 3; ++i)
            WriteClip("CLP/btlg" + std::to_string(i) + ".clp", {{SoundWidth, SoundHeight}});
        // Two looks of two frames, empty and ticked, each holding where it is shown.
        for (const char* name : {"CLP/ccheck1.clp", "CLP/ccheck2.clp"})
            WriteClip(name, {{BoxSize, BoxSize}, {BoxSize, BoxSize}}, true);
        // The width of 200 is also how the heading test recognises the bar among the window's
        // clips.
        WriteClip("CLP/bar.clp", {{200, 6}});
        // Ten frames make a usable skin here; the preview shows frames 0, 2, 4, 6 and 8 of them.
        for (int i = 0; i <= maxSkin; ++i)
            WriteSkin(i, 10);
    }

    // Overwrites the skin file if it exists. The frame count is a parameter so that a test can
    // write a skin with a wrong number of frames.
    static void WriteSkin(int i, int frames) {
        // The size gives the file away: skin 3 has squares of 23 pixels.
        const int size = SquareBase + i;
        WriteClip("SKINS/" + std::to_string(i) + ".clp",
                  std::vector<std::pair<int, int>>(frames, {size, size}));
    }

    // The callback is empty because this window needs no fields set before it opens.
    OWndOptions* OpenOptions(OWindow* parent) {
        return OpenDialog<OWndOptions>(parent, 300, 490, [](OWndOptions*) {});
    }

    // The frame shown by a check box's normal look: 1 ticked, 0 empty.
    static int32_t BoxFrame(OButton* box) {
        // The cast yields null when the child is not a clip; the -1 returned then matches neither
        // the ticked nor the empty frame.
        auto* look = dynamic_cast<OClip*>(box->children[ButtonNormalLook]);
        return look != nullptr ? look->shownFrame : -1;
    }

    // Indices of the check boxes that show the ticked look after one more frame.
    static std::vector<int> Ticked(OWndOptions* w, uint32_t now) {
        // The step comes first so that the frames read below reflect the latest click. Callers
        // pass a later time at each call.
        w->FrameStep(now);
        std::vector<int> ticked;
        for (int i = 0; i < static_cast<int>(w->skinBoxes.size()); ++i)
            if (BoxFrame(w->skinBoxes[i]) == 1) ticked.push_back(i);
        return ticked;
    }

    // The preview squares of every row as (x, y, shown frame), in window order.
    static std::vector<std::tuple<int, int, int>> Squares(OWndOptions* w) {
        std::vector<std::tuple<int, int, int>> squares;
        // Preview squares start at x = 70. The bar, centred in a window 300 wide, starts at (300 -
        // 200) / 2 = 50 and is filtered out.
        for (OClip* clip : PlainClips(w))
            if (clip->x >= 70) squares.emplace_back(clip->x, clip->y, clip->shownFrame);
        return squares;
    }
};

TEST_F(OptionsWindowTest, ButtonsSoundButtonAndCheckBoxesStandWhereTheLayoutPutsThem) {
    OWndOptions* w = OpenOptions(OpenStandIn());
    // Expected places are worked out from the client area, not from the 300 by 490 the window is
    // opened with.
    const int W = w->clientWidth, H = w->clientHeight;
    EXPECT_EQ(w->fps, 25);
    EXPECT_EQ(std::string(w->okButton->GetCaption()), "Ok");
    EXPECT_EQ(std::string(w->cancelButton->GetCaption()), "Cancel");
    // Both buttons keep 10 pixels from the centre line, which leaves a gap of 20 between them.
    EXPECT_EQ(w->okButton->winX, W / 2 - ButtonWidth - 10);
    EXPECT_EQ(w->okButton->winY, H - ButtonHeight - 10);
    EXPECT_EQ(w->cancelButton->winX, W / 2 + 10);
    EXPECT_EQ(w->cancelButton->winY, H - ButtonHeight - 10);
    EXPECT_TRUE(w->okButton->focusable);
    EXPECT_TRUE(w->soundButton->focusable);
    EXPECT_EQ(w->soundButton->winX, (W - SoundWidth) / 2);
    EXPECT_EQ(w->soundButton->winY, 75);
    EXPECT_EQ(w->focusControl, nullptr) << "no initial focus";

    ASSERT_EQ(w->skinBoxes.size(), static_cast<size_t>(maxSkin + 1));
    for (int i = 0; i <= maxSkin; ++i) {
        EXPECT_EQ(w->skinBoxes[i]->winX, 70 - (BoxSize + 3)) << "box " << i;
        // Boxes stand at a fixed step of 37, while preview rows step by the square size plus 5.
        // The two agree for squares of 32 pixels; with the small test skins they drift apart: for
        // skin 3 the box is at 246 and the squares are at 219.
        EXPECT_EQ(w->skinBoxes[i]->winY, 37 * i + 135) << "box " << i;
        EXPECT_TRUE(w->skinBoxes[i]->focusable);
    }
}

TEST_F(OptionsWindowTest, EachUsableSkinShowsItsFiveColoursInARow) {
    // Skin 2 is missing, skin 4 has the wrong number of frames, skin 5 is damaged.
    std::filesystem::remove("SKINS/2.clp");
    // Replaces the good file from SetUp with one that is a frame short.
    WriteSkin(4, 9);
    {
        // The inner scope closes the stream, so the bad contents are on disk before the window
        // opens.
        std::ofstream damaged("SKINS/5.clp", std::ios::binary | std::ios::trunc);
        damaged << "not a clip";
    }
    OWndOptions* w = OpenOptions(OpenStandIn());
    w->FrameStep(1100);

    std::vector<std::tuple<int, int, int>> expected;
    // Row 3 as an example: squares of 23 pixels give x = 70, 96, 122, 148, 174, y = 28 * 3 + 135 =
    // 219 and frames 0, 2, 4, 6, 8. A skipped skin leaves its row empty; later rows do not move
    // up, since y depends on the skin number.
    for (int i : {0, 1, 3, 6}) {
        const int size = SquareBase + i;
        for (int j = 0; j < 5; ++j)
            expected.emplace_back(70 + (size + 3) * j, (5 + size) * i + 135, 2 * j);
    }
    // Comparing whole lists also proves that the three unusable skins add no square.
    EXPECT_EQ(Squares(w), expected);
    EXPECT_EQ(w->skinBoxes.size(), static_cast<size_t>(maxSkin + 1))
        << "rows without a preview keep their check box";
}

TEST_F(OptionsWindowTest, HeadingIsTheClipOrElseTheTitleAboveTheBar) {
    {
        OWndOptions* w = OpenOptions(OpenStandIn());
        ASSERT_NE(FindWord(w, "Options:"), nullptr);
        const auto clips = PlainClips(w);
        const bool barPlaced = std::any_of(clips.begin(), clips.end(), [&](OClip* c) {
            return c->width == 200 && c->x == (w->clientWidth - 200) / 2 && c->y == 40;
        });
        EXPECT_TRUE(barPlaced);
        EXPECT_LT(FindWord(w, "Options:")->y, 40);
    }
    // Written after the first window opened, so the second one has to look for the heading clip
    // itself.
    WriteClip("CLP/options.clp", {{180, 60}});
    OWndOptions* w = OpenOptions(OpenStandIn());
    EXPECT_EQ(FindWord(w, "Options:"), nullptr);
    const auto clips = PlainClips(w);
    EXPECT_TRUE(std::any_of(clips.begin(), clips.end(), [&](OClip* c) {
        return c->width == 180 && c->x == (w->clientWidth - 180) / 2 && c->y == 2;
    }));
    // The heading clip reaches from y = 2 to 62, across the bar's place at 40, and the bar is left
    // out.
    EXPECT_FALSE(std::any_of(clips.begin(), clips.end(), [](OClip* c) { return c->y == 40; }));
}

TEST_F(OptionsWindowTest, SoundButtonTogglesTheSettingAndItsCaptionAtOnce) {
    // An odd number of clicks flips the setting and an even number restores it: true clicked 3
    // times ends false. The cases without clicks check the caption the window opens with.
    const struct {
        bool before;
        int clicks;
        bool after;
        const char* caption;
    } cases[] = {
        {false, 0, false, "Sound Off"}, {false, 1, true, "Sound On"},
        {false, 2, false, "Sound Off"}, {true, 0, true, "Sound On"},
        {true, 1, false, "Sound Off"},  {true, 3, false, "Sound Off"},
    };
    OWindow* game = OpenStandIn();
    for (const auto& c : cases) {
        soundOn = c.before;
        OWndOptions* w = OpenOptions(game);
        for (int k = 0; k < c.clicks; ++k)
            ClickControl(w, w->soundButton);
        EXPECT_EQ(soundOn, c.after) << c.before << " clicked " << c.clicks;
        EXPECT_EQ(std::string(w->soundButton->GetCaption()), c.caption)
            << c.before << " clicked " << c.clicks;
        EXPECT_FALSE(w->closing.load()) << "the window stays open";
        // Sounds stay off while the next case opens its window.
        soundOn = false;
        // Ends the window without "Ok" or "Cancel", so neither button's handling of the setting
        // takes part in this test.
        w->Shutdown();
        w->Destroy();
    }
}

TEST_F(OptionsWindowTest, ExactlyOneCheckBoxIsTickedWhateverIsClicked) {
    skin = 2;
    OWndOptions* w = OpenOptions(OpenStandIn());
    uint32_t now = 1100;
    EXPECT_EQ(Ticked(w, now), std::vector<int>{2});
    // Choosing 5 twice shows that clicking a ticked box does not clear it; 0 and 6 are the first
    // and last rows, and 2 returns to the start.
    for (int choice : {5, 5, 0, 6, 2}) {
        ClickControl(w, w->skinBoxes[choice]);
        now += 100;
        EXPECT_EQ(Ticked(w, now), std::vector<int>{choice}) << "after choosing " << choice;
        // The setting changes with the click itself, before any "Ok".
        EXPECT_EQ(skin, choice);
        // Moving the pointer away shows the normal look again, with the frame it kept.
        w->MouseMove(1, 1);
        now += 100;
        EXPECT_EQ(Ticked(w, now), std::vector<int>{choice}) << "pointer gone from " << choice;
    }
}

TEST_F(OptionsWindowTest, CancelRestoresSoundAndSkin) {
    skin = 1;
    soundOn = false;
    OWindow* game = OpenStandIn();
    OWndOptions* w = OpenOptions(game);
    ClickControl(w, w->skinBoxes[3]);
    ClickControl(w, w->soundButton);
    EXPECT_EQ(skin, 3);
    EXPECT_TRUE(soundOn);
    soundOn = false; // no hover sound on the way to "Cancel"
    // The line above wrote false directly, so this click turns the sound on again. Without it the
    // setting would already hold its old value and "Cancel" would have nothing to restore.
    ClickControl(w, w->soundButton);
    ClickControl(w, w->cancelButton);
    EXPECT_EQ(skin, 1);
    EXPECT_FALSE(soundOn);
    EXPECT_TRUE(ClosedAfterPumping(w));
    EXPECT_FALSE(std::filesystem::exists("state.dat"))
        << "settings reach the file only on quitting";
}

TEST_F(OptionsWindowTest, OkKeepsTheChosenSettings) {
    skin = 0;
    soundOn = false;
    OWndOptions* w = OpenOptions(OpenStandIn());
    ClickControl(w, w->skinBoxes[4]);
    ClickControl(w, w->soundButton);
    soundOn = false;
    // Turns the sound on once more after the direct write, so that "Ok" has a changed value to
    // keep.
    ClickControl(w, w->soundButton);
    ClickControl(w, w->okButton);
    EXPECT_EQ(skin, 4);
    EXPECT_TRUE(soundOn);
    soundOn = false;
    EXPECT_TRUE(ClosedAfterPumping(w));
    EXPECT_FALSE(std::filesystem::exists("state.dat"));
}

TEST_F(OptionsWindowTest, HoverSoundOnlyFromTheThreeButtonsAndOnlyWithSoundOn) {
    std::filesystem::create_directories("WAV");
    WriteSilentWave("WAV/over.wav", 5);
    OWndOptions* w = OpenOptions(OpenStandIn());
    const struct {
        const char* what;
        OGraph* control;
        bool sound;
        bool plays;
    } cases[] = {
        {"Ok", w->okButton, true, true},
        {"Cancel", w->cancelButton, true, true},
        {"sound", w->soundButton, true, true},
        {"check box", w->skinBoxes[2], true, false},
        {"Ok, sound off", w->okButton, false, false},
        {"sound, sound off", w->soundButton, false, false},
    };
    for (const auto& c : cases) {
        soundOn = c.sound;
        EXPECT_EQ(HoverPlaysSound(w, c.control), c.plays) << c.what;
    }
    // The setting is shared beyond this window, so it is not left on for whatever runs next.
    soundOn = false;
}

// The game window builds its board from the skin setting; the options window only asks it to.
class OptionsOverGameTest : public OptionsWindowTest {
  protected:
    // Creates the game window without a parent, adds it to the fixture's list and builds the board
    // at once, so that callers can read the skin straight away. The skin setting must be chosen
    // before the call.
    OMorvaneWindow* OpenGame() {
        auto* game = new OMorvaneWindow(nullptr, defaults.Description(), results);
        windows.push_back(game);
        EXPECT_EQ(game->createFailed, 0);
        game->RebuildBoardSprites();
        return game;
    }
};

TEST_F(OptionsOverGameTest, OkRebuildsTheBoardFromTheChosenSkinAndCancelLeavesIt) {
    skin = 1;
    OMorvaneWindow* game = OpenGame();
    ASSERT_TRUE(IsLive(game->View().Skin()));
    ASSERT_EQ(game->View().Skin()->width, SquareBase + 1);

    OWndOptions* cancelled = OpenOptions(game);
    ClickControl(cancelled, cancelled->skinBoxes[3]);
    ClickControl(cancelled, cancelled->cancelButton);
    EXPECT_TRUE(ClosedAfterPumping(cancelled));
    cancelled->Destroy();
    EXPECT_EQ(skin, 1);
    // The skin is fetched and checked afresh each time, because a rebuild may replace the object;
    // a pointer kept from earlier could be stale.
    ASSERT_TRUE(IsLive(game->View().Skin()));
    EXPECT_EQ(game->View().Skin()->width, SquareBase + 1) << "the board is unchanged";

    // Opened by the game window itself, which tells the window what "Ok" asks of it.
    game->OpenOptionsWindow();
    // The game window made this dialog itself, so the test finds it as the newest child and adds
    // it to the fixture's list by hand.
    auto* confirmed = dynamic_cast<OWndOptions*>(game->LastChild());
    ASSERT_NE(confirmed, nullptr);
    windows.push_back(confirmed);
    confirmed->FrameStep(1000);
    ClickControl(confirmed, confirmed->skinBoxes[3]);
    EXPECT_EQ(game->View().Skin()->width, SquareBase + 1) << "nothing changes before Ok";
    ClickControl(confirmed, confirmed->okButton);
    EXPECT_EQ(skin, 3);
    // The board is rebuilt on the UI thread once the options window's lock is released.
    EXPECT_TRUE(ClosedAfterPumping(confirmed));
    ASSERT_TRUE(IsLive(game->View().Skin()));
    EXPECT_EQ(game->View().Skin()->width, SquareBase + 3) << "the board now comes from SKINS/3.clp";
}

TEST_F(OptionsWindowTest, EnterIsOkAndEscIsCancel) {
    // Both keys start from skin 1 with sound off and follow the same two clicks, which set skin 4
    // and sound on. Enter must keep those values and Esc must bring back the first ones.
    struct Case {
        int key;
        int32_t skin; // after the key
        bool sound;
    };
    for (const Case& c : {Case{KeyEnter, 4, true}, Case{KeyEscape, 1, false}}) {
        SCOPED_TRACE(c.key);
        skin = 1;
        soundOn = false;
        OWndOptions* w = OpenOptions(OpenStandIn());
        ClickControl(w, w->skinBoxes[4]);
        ClickControl(w, w->soundButton);
        PressKey(w, c.key);
        EXPECT_EQ(skin, c.skin);
        // For Enter this also shows that the key does not press the sound button clicked just
        // before, which would have turned the sound off again.
        EXPECT_EQ(soundOn, c.sound);
        soundOn = false;
        EXPECT_TRUE(ClosedAfterPumping(w));
    }
}

// The animation switch stands between the last skin row and the two buttons, overlapping neither;
// it toggles the setting at once, "Cancel" takes it back, and "Ok" keeps it in animations.txt
// beside state.dat, which it leaves alone.
TEST_F(OptionsWindowTest, TheAnimationSwitchTogglesAndOkKeepsItInItsOwnFile) {
    struct Case {
        bool before;
        int clicks;
        // A pointer to member, so each case can name its closing button before any window exists.
        OButton* OWndOptions::*closeWith;
        bool after;
        // Read before the window is closed, so it can differ from the final setting: true, one
        // click and "Cancel" shows "Animations Off" but ends true.
        const char* caption; // after the clicks
        // The file is expected only when "Ok" confirms a changed value. Two clicks lead back to
        // the start, so "Ok" writes nothing then.
        bool fileWritten;
    };
    const Case cases[] = {
        {true, 1, &OWndOptions::okButton, false, "Animations Off", true},
        {false, 1, &OWndOptions::okButton, true, "Animations On", true},
        {true, 2, &OWndOptions::okButton, true, "Animations On", false},
        {true, 1, &OWndOptions::cancelButton, true, "Animations Off", false},
        {false, 3, &OWndOptions::cancelButton, false, "Animations On", false},
    };
    const std::string file = AnimationSettingFile(PlatformFolders::SettingsFileForWriting());
    OWindow* game = OpenStandIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " clicked " + std::to_string(c.clicks));
        // Clears what an earlier case wrote, or the cases that expect no file would find it.
        // Removing a missing file is no error.
        std::filesystem::remove(file);
        animationsOn = c.before;
        soundOn = false;
        OWndOptions* w = OpenOptions(game);
        ASSERT_NE(w->animationButton, nullptr);
        EXPECT_EQ(std::string(w->animationButton->GetCaption()),
                  c.before ? "Animations On" : "Animations Off");
        // The top of the last check box plus the last skin's square: 37 * 6 + 135 + 26 = 383.
        const int rowsEnd = 37 * maxSkin + 135 + (SquareBase + maxSkin);
        EXPECT_GE(w->animationButton->winY, rowsEnd);
        EXPECT_LE(w->animationButton->winY + SoundHeight, w->okButton->winY);
        EXPECT_EQ(w->animationButton->winX, (w->clientWidth - SoundWidth) / 2);
        for (int k = 0; k < c.clicks; ++k)
            ClickControl(w, w->animationButton);
        EXPECT_EQ(std::string(w->animationButton->GetCaption()), c.caption);
        ClickControl(w, w->*c.closeWith);
        // Checked before the messages are pumped: the click alone must settle the setting and the
        // file.
        EXPECT_EQ(animationsOn, c.after);
        EXPECT_EQ(std::filesystem::exists(file), c.fileWritten);
        if (c.fileWritten) {
            EXPECT_EQ(ReadBytes(file), c.after ? "animations on\n" : "animations off\n");
            // Sets the opposite value first, so the check below passes only if loading really
            // reads the file.
            animationsOn = !c.after;
            LoadAnimationSetting(file);
            EXPECT_EQ(animationsOn, c.after) << "the next run reads it back";
        }
        EXPECT_FALSE(std::filesystem::exists("state.dat"));
        EXPECT_TRUE(ClosedAfterPumping(w));
    }
    // The last case leaves the switch off, so it is turned on again for later tests.
    animationsOn = true;
}

} // namespace
} // namespace dialogs_test
