// The quit question driven by hand: its layout, "No" leaving everything as it was, and "Yes"
// writing state.dat and marking the game window finished.
#include "DialogTestSupport.h"

#include "Game.h"
#include "OButton.h"
#include "ResultsSession.h"
#include "TScoresTable.h"
#include "Wndexit.h"

#include <algorithm>

namespace dialogs_test {
namespace {

// Fixture for the quit question. Each test opens the dialog over a parent window, answers it by
// click, key or direct notification, and then looks at three things: the parent's finished flag,
// the dialog's closing state and the files left in the working folder.
class ExitWindowTest : public DialogTest {
  protected:
    // The setup step runs before the dialog is opened, so the results pointer is already in place
    // when Open and the first FrameStep run. The dialog borrows the fixture's own results object,
    // so a test can inspect it after the answer.
    OWndExit* OpenExit(OWindow* parent) {
        return OpenDialog<OWndExit>(parent, 300, 200,
                                    [this](OWndExit* w) { w->results = &results; });
    }

    // Reads the settings back through the sealed-file reader, so tests compare plain text and not
    // the stored bytes. The reader's return value is ignored here; a test notices a failed read
    // only through the text it compares.
    static std::string StateOnDisk() {
        std::string text;
        TScoresTable().ReadSealedFile("state.dat", text);
        return text;
    }
};

TEST_F(ExitWindowTest, QuestionButtonsAndPictureStandWhereTheLayoutPutsThem) {
    WriteClip("CLP/cube.clp", {{120, 60}});
    OWindow* game = OpenStandIn();
    OWndExit* w = OpenExit(game);
    const int W = w->clientWidth, H = w->clientHeight;
    EXPECT_EQ(w->fps, 12);
    EXPECT_TRUE(game->blocked.load());
    EXPECT_EQ(std::string(w->yesButton->GetCaption()), "Yes");
    EXPECT_EQ(std::string(w->noButton->GetCaption()), "No");
    // The buttons leave 10 pixels on either side of the centre line. In a client area 300 wide,
    // "Yes" spans 50 to 140 and "No" starts at 160.
    EXPECT_EQ(w->yesButton->winX, W / 2 - ButtonWidth - 10);
    EXPECT_EQ(w->noButton->winX, W / 2 + 10);
    EXPECT_EQ(w->yesButton->winY, H - ButtonHeight - 10);
    EXPECT_EQ(w->noButton->winY, H - ButtonHeight - 10);
    EXPECT_EQ(w->focusControl, nullptr) << "no initial focus";
    EXPECT_EQ(Words(w), (std::vector<std::string>{"Quit", "the", "game?"}));
    const auto clips = PlainClips(w);
    ASSERT_EQ(clips.size(), 1u);
    // The picture is centred across: (300 - 120) / 2 = 90 for the 120-pixel frame written above.
    // Changing the clip's width changes this number.
    EXPECT_EQ(clips[0]->x, 90);
    EXPECT_EQ(clips[0]->y, 45);
}

// No CLP/cube.clp is written here, and OpenDialog still expects the window to be created and
// opened.
TEST_F(ExitWindowTest, MissingPictureLeavesTheQuestionAlone) {
    OWndExit* w = OpenExit(OpenStandIn());
    EXPECT_TRUE(PlainClips(w).empty());
    EXPECT_EQ(Words(w), (std::vector<std::string>{"Quit", "the", "game?"}));
}

TEST_F(ExitWindowTest, NoClosesTheQuestionAndLeavesTheGameRunning) {
    OWindow* game = OpenStandIn();
    OWndExit* w = OpenExit(game);
    ClickControl(w, w->noButton);
    EXPECT_TRUE(ClosedAfterPumping(w));
    w->Destroy();
    EXPECT_FALSE(game->finished.load());
    // Checked after Destroy, so this holds the parent to being unblocked once the dialog is gone,
    // not at the moment of the click.
    EXPECT_FALSE(game->blocked.load());
    EXPECT_FALSE(std::filesystem::exists("state.dat"));
}

TEST_F(ExitWindowTest, YesWritesTheSettingsAndFinishesTheGame) {
    const struct {
        GameType type;
        int32_t skin;
        bool sound;
        const char* text;
    } cases[] = {
        {GameType::Collector, 0, true, "1\t0\t1\t"},
        {GameType::TurnPlay, 6, false, "3\t6\t0\t"},
        {GameType::Remover, 4, true, "2\t4\t1\t"},
    };
    // The expected text is game type, skin and sound, each followed by a TAB: TurnPlay, skin 6 and
    // sound off give 3, 6 and 0.
    for (const auto& c : cases) {
        OWindow* game = OpenStandIn();
        OWndExit* w = OpenExit(game);
        gameType = c.type;
        skin = c.skin;
        // Sound is set after the pointer has reached "Yes", so the click plays nothing.
        const int cx = w->yesButton->winX + 5, cy = w->yesButton->winY + 5;
        w->MouseMove(cx, cy);
        soundOn = c.sound;
        // Mouse buttons go through the same KeyDown and KeyUp as keys, with the pointer position
        // in place of flags.
        w->KeyDown(ButtonLeft, cx, cy);
        w->KeyUp(ButtonLeft, cx, cy);
        soundOn = false;
        // Nothing is pumped between the click and this read, so the file must be written by the
        // time KeyUp returns. Only the closing of the dialog is given time in the message loop.
        EXPECT_EQ(StateOnDisk(), c.text);
        EXPECT_TRUE(game->finished.load()) << c.text;
        EXPECT_TRUE(ClosedAfterPumping(w)) << c.text;
    }
}

// A result whose save failed earlier gets its last try at "Yes", from the run's results that the
// question was handed; "No" leaves it waiting.
TEST_F(ExitWindowTest, YesSavesTheResultsThatWaitForASave) {
    TScoresTableRec record;
    record.date = "2026-12-15";
    record.name = "Kim";
    record.gameType = GameType::Remover;
    PendingResult waiting;
    waiting.score = 640;
    waiting.record = record;
    results.Keep(waiting, false);
    OWindow* game = OpenStandIn();
    OWndExit* no = OpenExit(game);
    ClickControl(no, no->noButton);
    EXPECT_TRUE(ClosedAfterPumping(no));
    no->Destroy();
    EXPECT_EQ(results.PendingCount(), 1u);
    EXPECT_FALSE(std::filesystem::exists("table.dat"));

    // The second question gets the same results object, so it finds the entry that "No" left
    // waiting.
    OWndExit* yes = OpenExit(game);
    ClickControl(yes, yes->yesButton);
    EXPECT_EQ(results.PendingCount(), 0u);
    TScoresTable table;
    table.Load("table.dat");
    ASSERT_EQ(table.records.size(), 1u);
    // The table is keyed by score, with the record as the value.
    EXPECT_EQ(table.records.begin()->first, 640);
    EXPECT_EQ(table.records.begin()->second, record);
    EXPECT_TRUE(results.LastRecorded().recorded);
}

TEST_F(ExitWindowTest, YesOverTheGameWindowSavesThroughIt) {
    auto* game = new OMorvaneWindow(nullptr, defaults.Description(), results);
    windows.push_back(game);
    ASSERT_EQ(game->createFailed, 0);
    // Cleared by hand so that the check for true below can only be met by the answer "Yes". This
    // window is never opened in the test.
    game->finished = false;
    gameType = GameType::Remover;
    skin = 5;
    OWndExit* w = OpenExit(game);
    ClickControl(w, w->yesButton);
    EXPECT_EQ(StateOnDisk(), "2\t5\t0\t");
    EXPECT_TRUE(game->finished.load());
    EXPECT_TRUE(ClosedAfterPumping(w));
}

// An installed game keeps its settings in the user's configuration folder: "Yes" makes the
// folder, owner-only, and writes nothing into the working directory; the next game window reads
// the settings back from there.
TEST_F(ExitWindowTest, OutsideAPortableFolderYesSavesIntoTheUsersConfigFolder) {
    // This local path hides the fixture's scratch folder member of the same name. The test does
    // not create the directory, so the save has to.
    const std::filesystem::path folder = std::filesystem::current_path() / "config-home/morvane";
    const std::string file = (folder / "state.dat").string();
    // This has to be a named object: a temporary would put the default paths back at the end of
    // the statement, before the click saves and the second window reads.
    const UserFilesAt userFiles((folder / "table.dat").string(), file);
    auto* game = new OMorvaneWindow(nullptr, defaults.Description(), results);
    windows.push_back(game);
    ASSERT_EQ(game->createFailed, 0);
    gameType = GameType::TurnPlay;
    skin = 2;
    OWndExit* w = OpenExit(game);
    ClickControl(w, w->yesButton);
    EXPECT_TRUE(ClosedAfterPumping(w));
    std::string text;
    ASSERT_TRUE(TScoresTable().ReadSealedFile(file, text));
    EXPECT_EQ(text, "3\t2\t0\t");
    EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all);
    EXPECT_FALSE(std::filesystem::exists("state.dat"));

    // Both settings are moved away from the saved 3 and 2, so the checks at the end pass only if
    // the new window loads the file.
    gameType = GameType::Collector;
    skin = 0;
    auto* again = new OMorvaneWindow(nullptr, defaults.Description(), results);
    windows.push_back(again);
    ASSERT_EQ(again->createFailed, 0);
    again->Open();
    EXPECT_EQ(gameType, GameType::TurnPlay);
    EXPECT_EQ(skin, 2);
}

TEST_F(ExitWindowTest, HoverSoundFollowsTheSetting) {
    std::filesystem::create_directories("WAV");
    WriteSilentWave("WAV/over.wav", 5);
    OWndExit* w = OpenExit(OpenStandIn());
    // HoverPlaysSound first parks the pointer at (1, 1), so each call is a fresh entry onto the
    // button, even right after the other one.
    for (bool sound : {true, false}) {
        soundOn = sound;
        EXPECT_EQ(HoverPlaysSound(w, w->yesButton), sound);
        EXPECT_EQ(HoverPlaysSound(w, w->noButton), sound);
    }
    soundOn = false;
}

TEST_F(ExitWindowTest, OtherNotificationsDoNothing) {
    OWindow* game = OpenStandIn();
    OWndExit* w = OpenExit(game);
    for (int code : {NotifyMouseLeave, NotifyFocusIn, NotifyPress, NotifyRelease, NotifyEnterUp}) {
        w->Notify(w->yesButton, code);
        w->Notify(w->noButton, code);
    }
    // A click that names no control must be ignored too.
    w->Notify(nullptr, NotifyClick);
    // Gives a close that was only posted time to arrive; without it the checks below could pass
    // too early.
    PlatformLoop::PumpFor(50);
    EXPECT_FALSE(w->closing.load());
    EXPECT_FALSE(game->finished.load());
    EXPECT_FALSE(std::filesystem::exists("state.dat"));
}

// The keys answer the question as the buttons do: Enter and Y are "Yes", Esc and N are "No";
// held keys and keys with Ctrl or Alt answer nothing.
TEST_F(ExitWindowTest, KeysAnswerTheQuestion) {
    struct Case {
        const char* what;
        int key, flags;
        bool closes, quits;
    };
    const Case cases[] = {
        {"Enter", KeyEnter, 0, true, true},
        {"Y", 'Y', 0, true, true},
        {"Y with Shift", 'Y', ModifierShift, true, true},
        {"Esc", KeyEscape, 0, true, false},
        {"N", 'N', 0, true, false},
        {"Ctrl+Y", 'Y', ModifierControl, false, false},
        {"Alt+N", 'N', ModifierAlt, false, false},
        {"a held Y", 'Y', KeyRepeat, false, false},
        {"Q", 'Q', 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OWindow* game = OpenStandIn();
        game->finished = false;
        OWndExit* w = OpenExit(game);
        PressKey(w, c.key, c.flags);
        if (c.closes) {
            EXPECT_TRUE(ClosedAfterPumping(w));
        } else {
            PlatformLoop::PumpFor(30);
            EXPECT_FALSE(w->closing.load());
        }
        EXPECT_EQ(game->finished.load(), c.quits);
        EXPECT_EQ(std::filesystem::exists("state.dat"), c.quits);
        // Removed so that a file written by a "Yes" row cannot fail a later row that expects none.
        std::filesystem::remove("state.dat");
    }
}

// With no focus Enter means "Yes"; here the focused button takes precedence. Focus starts on no
// control, so it takes two Tabs to reach "No".
TEST_F(ExitWindowTest, EnterOnAFocusedButtonPressesThatButton) {
    OWindow* game = OpenStandIn();
    game->finished = false;
    OWndExit* w = OpenExit(game);
    PressKey(w, KeyTab);
    PressKey(w, KeyTab);
    ASSERT_EQ(w->focusControl, w->noButton) << "Tab moves the focus along the buttons";
    PressKey(w, KeyEnter);
    EXPECT_TRUE(ClosedAfterPumping(w));
    EXPECT_FALSE(game->finished.load()) << "Enter on the focused No does not quit";
}

} // namespace
} // namespace dialogs_test
