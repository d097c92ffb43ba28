// The result window driven by hand: its texts and layout (both scores when the computer won), the
// pre-filled name (from table.dat the first time, then the last one used) focused and selected,
// its keys, "Ok" appending the dated record and "Cancel" writing nothing.
#include "DialogTestSupport.h"

#include "OButton.h"
#include "OEdit.h"
#include "PlatformClock.h"
#include "ResultsPayload.h"
#include "TGameLines.h"
#include "DurableFile.h"
#include "TScoresTable.h"
#include "Wndresult.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <fstream>

namespace dialogs_test {
namespace {

// The edit clip is written at this size, and the centring check of the name field uses the same
// width.
constexpr int EditWidth = 200, EditHeight = 30;

// Builds one record of the table's plain text: date, name, type and score separated by tabs and
// ended by a newline, so calls can be joined with + into a whole table.
std::string Line(const std::string& name, const std::string& type, int score) {
    return "2026-12-15\t" + name + "\t" + type + "\t" + std::to_string(score) + "\n";
}

// Month and day are not padded with zeros, so the seventh of March ends in "-3-7". Expected
// records must use this same form to match those the window writes.
std::string Today() {
    const PlatformClock::Date d = PlatformClock::Today();
    return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
}

// Every record on disk as "date|name|type|score", best first.
std::vector<std::string> RecordsOnDisk() {
    TScoresTable table;
    table.Load("table.dat");
    std::vector<std::string> out;
    for (auto it = table.records.rbegin(); it != table.records.rend(); ++it)
        out.push_back(it->second.date + "|" + it->second.name + "|" +
                      std::string(GameTypeText(it->second.gameType)) + "|" +
                      std::to_string(it->first));
    return out;
}

class ResultWindowTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        // Normal, hover and pressed looks, one frame each.
        WriteClip("CLP/edit.clp",
                  {{EditWidth, EditHeight}, {EditWidth, EditHeight}, {EditWidth, EditHeight}});
        game = OpenStandIn();
    }

    OWndResult* OpenResult(int32_t score, GameType type) {
        return OpenDialog<OWndResult>(game, 400, 300, [&](OWndResult* w) {
            w->results = &results;
            w->score = score;
            w->gameType = type;
        });
    }

    static std::string ShownName(OWndResult* w) {
        // A null caption must not reach the std::string constructor. The marker also keeps "no
        // text" apart from an empty name.
        const char* text = w->nameEdit->GetCaption();
        return text != nullptr ? text : "<none>";
    }

    // Replaces the name through the keyboard: click the field, go to the end, erase, type.
    static void TypeName(OWndResult* w, const std::string& name) {
        ClickControl(w, w->nameEdit);
        w->KeyDown(KeyEnd, 0, 0);
        w->KeyUp(KeyEnd, 0, 0);
        const size_t old = ShownName(w).size();
        for (size_t i = 0; i < old; ++i) {
            w->KeyDown(KeyBackspace, 0, 0);
            w->KeyUp(KeyBackspace, 0, 0);
        }
        for (char c : name)
            w->KeyChar(static_cast<unsigned char>(c));
    }

    void Confirm(OWndResult* w) {
        ClickControl(w, w->okButton);
        EXPECT_TRUE(ClosedAfterPumping(w));
        w->Destroy();
    }

    // "Cancel", and "Yes" to the discard question when the result would enter the top ten.
    void Cancel(OWndResult* w) {
        ClickControl(w, w->cancelButton);
        AnswerDiscard(w, 'Y');
        EXPECT_TRUE(ClosedAfterPumping(w));
        w->Destroy();
    }

    // Answers the discard question, if one is open, with a key; true when there was one.
    static bool AnswerDiscard(OWndResult* w, int key) {
        OWindow* question = w->discardQuestion;
        if (!OWindow::IsLiveWindow(question)) return false;
        PressKey(question, key);
        if (!ClosedAfterPumping(question)) return true;
        question->Destroy();
        w->discardQuestion = nullptr;
        PlatformLoop::PumpFor(20);
        return true;
    }

    OWindow* game = nullptr;
};

TEST_F(ResultWindowTest, TextsNameFieldAndButtonsStandWhereTheLayoutPutsThem) {
    OWndResult* w = OpenResult(-40, GameType::Remover);
    const int W = w->clientWidth, H = w->clientHeight;
    EXPECT_EQ(w->fps, 12);
    EXPECT_EQ(Words(w), (std::vector<std::string>{"Congratulations!", "Your", "score", "is", "-40",
                                                  "Enter", "your", "name:"}));
    EXPECT_EQ(FindWord(w, "Congratulations!")->style.colour, 0x0000FFu);
    EXPECT_EQ(FindWord(w, "-40")->style.colour, 0xFF0000u);
    EXPECT_EQ(FindWord(w, "name:")->style.colour, 0u);
    EXPECT_EQ(FindWord(w, "name:")->style.height, 24);
    // Each line stands below the one before, with the extra gaps before the score and the prompt.
    const int y1 = FindWord(w, "Congratulations!")->y, y2 = FindWord(w, "Your")->y;
    const int y3 = FindWord(w, "-40")->y, y4 = FindWord(w, "Enter")->y;
    EXPECT_GT(y2 - y1, 25);
    EXPECT_GT(y3, y2);
    EXPECT_GT(y4 - y3, 20);

    EXPECT_EQ(w->nameEdit->winX, (W - EditWidth) / 2);
    EXPECT_GT(w->nameEdit->winY, y4);
    EXPECT_TRUE(w->nameEdit->focusable);
    EXPECT_EQ(std::string(w->okButton->GetCaption()), "Ok");
    EXPECT_EQ(std::string(w->cancelButton->GetCaption()), "Cancel");
    EXPECT_EQ(w->okButton->winX, W / 2 - ButtonWidth - 10);
    EXPECT_EQ(w->cancelButton->winX, W / 2 + 10);
    EXPECT_EQ(w->okButton->winY, H - ButtonHeight - 10);
    EXPECT_EQ(w->cancelButton->winY, H - ButtonHeight - 10);
    ASSERT_EQ(w->controls.size(), 3u);
    EXPECT_EQ(w->controls[0], w->nameEdit);
    EXPECT_EQ(w->controls[1], w->okButton);
    EXPECT_EQ(w->controls[2], w->cancelButton);
}

TEST_F(ResultWindowTest, FirstNameComesFromTheBestResultOfTheSameType) {
    const struct {
        const char* what;
        std::string table; // plain text of table.dat; empty: no file at all
        bool damaged;
        GameType type;
        const char* name;
    } cases[] = {
        {"no table", "", false, GameType::Collector, "Anonymous"},
        {"damaged table", "", true, GameType::Collector, "Anonymous"},
        {"best of the type", Line("Ann", "1", 900) + Line("Bob", "2", 500) + Line("Cid", "2", 700),
         false, GameType::Remover, "Cid"},
        {"other types only", Line("Ann", "1", 900) + Line("Bob", "3", 50), false, GameType::Remover,
         "Anonymous"},
        {"best name empty", Line("", "1", 900) + Line("Bob", "1", 100), false, GameType::Collector,
         "Anonymous"},
        {"negative scores", Line("Low", "3", -300) + Line("High", "3", -20), false,
         GameType::TurnPlay, "High"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove("table.dat");
        if (c.damaged) {
            std::ofstream("table.dat", std::ios::binary) << "not a sealed file at all";
        } else if (!c.table.empty()) {
            ASSERT_TRUE(TScoresTable().WriteSealedFile("table.dat", c.table));
        }
        results.SetPlayerName("");
        OWndResult* w = OpenResult(10, c.type);
        EXPECT_EQ(ShownName(w), c.name) << c.what;
        EXPECT_EQ(results.PlayerName(), c.name) << c.what;
        Cancel(w);
    }
}

TEST_F(ResultWindowTest, OkAppendsTheDatedRecordWithTheTypedName) {
    const struct {
        int32_t score;
        GameType type;
        const char* name;
    } cases[] = {
        {1250, GameType::Collector, "Kim Lee"},
        {0, GameType::Remover, "Zero"},
        {-75, GameType::TurnPlay, "Below"},
        {2147483647, GameType::Collector, "Max"},
    };
    ASSERT_TRUE(TScoresTable().WriteSealedFile("table.dat", Line("Old", "2", 10)));
    std::vector<std::string> expected = {"2026-12-15|Old|2|10"};
    for (const auto& c : cases) {
        OWndResult* w = OpenResult(c.score, c.type);
        TypeName(w, c.name);
        ASSERT_EQ(ShownName(w), c.name);
        Confirm(w);
        EXPECT_EQ(results.PlayerName(), c.name);
        expected.push_back(Today() + "|" + c.name + "|" + std::string(GameTypeText(c.type)) + "|" +
                           std::to_string(c.score));
    }
    auto onDisk = RecordsOnDisk();
    std::sort(onDisk.begin(), onDisk.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(onDisk, expected);
}

// The game's line of play is kept beside the table with the recorded result, for "Publish"; a
// game without one (or a cancelled result) leaves no lines.dat.
TEST_F(ResultWindowTest, OkKeepsTheLineOfPlayBesideTheTable) {
    GameLine line;
    line.gameType = GameType::Remover;
    line.board = 2814406;
    line.hints = 1;
    line.moves = {210, 211, 14};
    OWndResult* w = OpenDialog<OWndResult>(game, 400, 300, [&](OWndResult* r) {
        r->results = &results;
        r->score = 26000;
        r->gameType = GameType::Remover;
        r->gameLine = line;
    });
    TypeName(w, "Kim");
    Confirm(w);
    TGameLines kept;
    kept.Load("lines.dat");
    ASSERT_EQ(kept.entries.size(), 1u);
    const GameLine* found = kept.Find({Today(), "Kim", GameType::Remover}, 26000);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->board, line.board);
    EXPECT_EQ(found->hints, line.hints);
    EXPECT_EQ(found->moves, line.moves);

    std::filesystem::remove("lines.dat");
    Confirm(OpenResult(300, GameType::Collector));
    w = OpenDialog<OWndResult>(game, 400, 300, [&](OWndResult* r) {
        r->results = &results;
        r->gameLine = line;
    });
    Cancel(w);
    EXPECT_FALSE(std::filesystem::exists("lines.dat"));
}

TEST_F(ResultWindowTest, OkWithoutATableWritesANewOne) {
    OWndResult* w = OpenResult(300, GameType::Remover);
    ASSERT_EQ(ShownName(w), "Anonymous");
    Confirm(w);
    EXPECT_EQ(RecordsOnDisk(), std::vector<std::string>{Today() + "|Anonymous|2|300"});
}

// An installed game keeps its table in the user's data folder, which the first "Ok" makes.
TEST_F(ResultWindowTest, OutsideAPortableFolderTheTableLivesInTheUsersDataFolder) {
    const std::filesystem::path folder = std::filesystem::current_path() / "data-home/morvane";
    const std::string file = (folder / "table.dat").string();
    const UserFilesAt userFiles(file, (folder / "state.dat").string());
    OWndResult* first = OpenResult(300, GameType::Remover);
    EXPECT_EQ(ShownName(first), "Anonymous");
    TypeName(first, "Ann");
    Confirm(first);
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all);
    EXPECT_FALSE(std::filesystem::exists("table.dat"));

    results.SetPlayerName("");
    OWndResult* next = OpenResult(200, GameType::Remover);
    EXPECT_EQ(ShownName(next), "Ann") << "the name comes from the table in the user's folder";
    Confirm(next);
    TScoresTable table;
    table.Load(file);
    EXPECT_EQ(table.records.size(), 2u);
}

TEST_F(ResultWindowTest, ConfirmedNameIsOfferedNextWhateverTheType) {
    ASSERT_TRUE(
        TScoresTable().WriteSealedFile("table.dat", Line("Ann", "1", 900) + Line("Bob", "3", 900)));
    OWndResult* first = OpenResult(100, GameType::Collector);
    ASSERT_EQ(ShownName(first), "Ann");
    TypeName(first, "Dee");
    Confirm(first);
    OWndResult* next = OpenResult(50, GameType::TurnPlay);
    EXPECT_EQ(ShownName(next), "Dee") << "not Bob, the best of type 3";
}

TEST_F(ResultWindowTest, CancelWritesNothingAndKeepsThePrefilledName) {
    ASSERT_TRUE(TScoresTable().WriteSealedFile("table.dat", Line("Ann", "1", 900)));
    OWndResult* first = OpenResult(100, GameType::Collector);
    TypeName(first, "Typed but cancelled");
    Cancel(first);
    EXPECT_EQ(RecordsOnDisk(), std::vector<std::string>{"2026-12-15|Ann|1|900"});
    EXPECT_EQ(results.PlayerName(), "Ann");

    // The table is not read again: a better result on file now does not change the offer.
    ASSERT_TRUE(TScoresTable().WriteSealedFile("table.dat",
                                               Line("Ann", "1", 900) + Line("Eve", "1", 5000)));
    OWndResult* next = OpenResult(100, GameType::Collector);
    EXPECT_EQ(ShownName(next), "Ann");
    Cancel(next);
    EXPECT_EQ(RecordsOnDisk().size(), 2u);
}

TEST_F(ResultWindowTest, EmptyNameIsRecordedAndTheNextWindowLooksTheTableUpAgain) {
    ASSERT_TRUE(TScoresTable().WriteSealedFile("table.dat", Line("Bob", "1", 100)));
    OWndResult* first = OpenResult(500, GameType::Collector);
    ASSERT_EQ(ShownName(first), "Bob");
    TypeName(first, "");
    Confirm(first);
    EXPECT_EQ(results.PlayerName(), "");
    EXPECT_EQ(RecordsOnDisk(),
              (std::vector<std::string>{Today() + "||1|500", "2026-12-15|Bob|1|100"}));

    // The best of type 1 now has the empty name, so the offer falls back to "Anonymous".
    OWndResult* again = OpenResult(10, GameType::Collector);
    EXPECT_EQ(ShownName(again), "Anonymous");
}

// A name of 100 000 bytes could not be published (its address was too long for the browser): the
// name field takes at most what can be, from an older table as from the keyboard, and the older
// table's own record stays as it is.
TEST_F(ResultWindowTest, ALongNameIsCutToWhatCanBePublished) {
    const std::string huge(100000, 'n');
    ASSERT_TRUE(TScoresTable().WriteSealedFile("table.dat", Line(huge, "1", 900)));
    OWndResult* w = OpenResult(100, GameType::Collector);
    EXPECT_EQ(ShownName(w), std::string(ResultsPayload::longestName, 'n'));
    EXPECT_EQ(results.PlayerName(), ShownName(w));
    TypeName(w, std::string(ResultsPayload::longestName + 50, 'm'));
    const std::string kept(ResultsPayload::longestName, 'm');
    EXPECT_EQ(ShownName(w), kept);
    Confirm(w);
    EXPECT_EQ(RecordsOnDisk(), (std::vector<std::string>{"2026-12-15|" + huge + "|1|900",
                                                         Today() + "|" + kept + "|1|100"}));
}

TEST_F(ResultWindowTest, HoverSoundFromTheButtonsOnlyAndOnlyWithSoundOn) {
    std::filesystem::create_directories("WAV");
    WriteSilentWave("WAV/over.wav", 5);
    OWndResult* w = OpenResult(100, GameType::Collector);
    for (bool sound : {true, false}) {
        soundOn = sound;
        EXPECT_EQ(HoverPlaysSound(w, w->okButton), sound);
        EXPECT_EQ(HoverPlaysSound(w, w->cancelButton), sound);
        EXPECT_FALSE(HoverPlaysSound(w, w->nameEdit));
    }
    soundOn = false;
}

TEST_F(ResultWindowTest, NotificationsOtherThanAButtonClickDoNotConfirm) {
    OWndResult* w = OpenResult(100, GameType::Collector);
    ClickControl(w, w->nameEdit);
    for (int code : {NotifyMouseLeave, NotifyFocusIn, NotifyPress, NotifyRelease, NotifyEnterUp})
        w->Notify(w->okButton, code);
    w->nameEdit->ClickAction();
    w->Notify(nullptr, NotifyClick);
    PlatformLoop::PumpFor(50);
    EXPECT_FALSE(w->closing.load());
    EXPECT_FALSE(std::filesystem::exists("table.dat"));
}

// White pixels inside the name field's text box: the marked (selected) characters are drawn in
// inverted colours, white behind black text, and nothing else there is white.
int MarkedPixels(OWndResult* w) {
    w->Render();
    const OText* text = w->nameEdit->text;
    int count = 0;
    for (int y = text->winY; y < text->winY + text->height; ++y)
        for (int x = text->winX; x < text->winX + text->width; ++x)
            count += w->PixelAt(x, y) == 0xFFFFFFu;
    return count;
}

TEST_F(ResultWindowTest, NameIsFocusedAndSelectedSoTypingReplacesIt) {
    std::ofstream("table.dat") << "";
    OWndResult* w = OpenResult(100, GameType::Collector);
    EXPECT_EQ(w->focusControl, w->nameEdit);
    EXPECT_EQ(ShownName(w), "Anonymous");
    EXPECT_EQ(w->nameEdit->SelectionStart(), 0);
    EXPECT_EQ(w->nameEdit->SelectionEnd(), 9);
    EXPECT_GT(MarkedPixels(w), 100) << "the selected name is drawn marked";
    for (char c : std::string("Zoe"))
        TypeChar(w, c);
    EXPECT_EQ(ShownName(w), "Zoe");
    EXPECT_EQ(w->nameEdit->CaretPos(), 3);
    EXPECT_EQ(MarkedPixels(w), 0) << "typing left nothing selected";
}

// The pixels of the focus ring's white band along the left edge of a button.
int RingPixels(OWindow* w, const OButton* button) {
    w->Render();
    int count = 0;
    for (int y = button->winY + 8; y < button->winY + button->height - 8; ++y)
        count += w->PixelAt(button->winX + 4, y) == 0xFFFFFFu;
    return count;
}

// The focus is in one place and shows there: the name field's selection and caret only while it
// has the focus, a ring on the focused button; Tab and Shift+Tab walk round without a dead stop.
TEST_F(ResultWindowTest, TheFocusShowsWhereItIsAndTabWalksRoundBothWays) {
    std::ofstream("table.dat") << "";
    OWndResult* w = OpenResult(100, GameType::Collector);
    struct Step {
        int modifiers;
        const char* focus; // "name", "Ok" or "Cancel"
    };
    const Step steps[] = {{0, "Ok"},
                          {0, "Cancel"},
                          {0, "name"},
                          {ModifierShift, "Cancel"},
                          {ModifierShift, "Ok"},
                          {ModifierShift, "name"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.modifiers != 0 ? "Shift+Tab to " : "Tab to ") + step.focus);
        PressKey(w, KeyTab, step.modifiers);
        const std::string focus = step.focus;
        EXPECT_EQ(w->focusControl, focus == "name" ? static_cast<OGraph*>(w->nameEdit)
                                   : focus == "Ok" ? static_cast<OGraph*>(w->okButton)
                                                   : static_cast<OGraph*>(w->cancelButton));
        if (focus == "name")
            EXPECT_GT(MarkedPixels(w), 100) << "the selection shows again with the focus";
        else
            EXPECT_EQ(MarkedPixels(w), 0) << "no selection shows without the focus";
        EXPECT_EQ(w->nameEdit->caret->visible, focus == "name");
        EXPECT_EQ(RingPixels(w, w->okButton) > 10, focus == "Ok");
        EXPECT_EQ(RingPixels(w, w->cancelButton) > 10, focus == "Cancel");
    }
    // The selection was kept: typing still replaces the whole name.
    TypeChar(w, 'Z');
    EXPECT_EQ(ShownName(w), "Z");
}

TEST_F(ResultWindowTest, EnterIsOkEscIsCancelAndTabReachesTheButtons) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        bool recorded;
    };
    const Case cases[] = {
        {"Enter in the name field", {KeyEnter}, true},
        {"Esc", {KeyEscape}, false},
        {"Tab to Ok, Enter", {KeyTab, KeyEnter}, true},
        {"Tab to Ok, Space", {KeyTab, KeySpace}, true},
        {"Shift+Tab to Cancel, Space", {-KeyTab, KeySpace}, false},
        {"Tab to Cancel, Enter", {KeyTab, KeyTab, KeyEnter}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("table.dat");
        results.SetPlayerName("Ida");
        OWndResult* w = OpenResult(77, GameType::Remover);
        // A negative code stands for the key with Shift.
        for (int key : c.keys)
            PressKey(w, key < 0 ? -key : key, key < 0 ? ModifierShift : 0);
        // Giving up a result for the top ten asks first.
        EXPECT_EQ(AnswerDiscard(w, 'Y'), !c.recorded);
        EXPECT_TRUE(ClosedAfterPumping(w));
        w->Destroy();
        EXPECT_EQ(RecordsOnDisk().size(), c.recorded ? 1u : 0u);
        if (c.recorded && !RecordsOnDisk().empty()) {
            EXPECT_EQ(RecordsOnDisk()[0], Today() + "|Ida|2|77");
        }
    }
}

TEST_F(ResultWindowTest, HeldOrModifiedEnterAndEscDoNothing) {
    OWndResult* w = OpenResult(77, GameType::Remover);
    PressKey(w, KeyEnter, KeyRepeat);
    PressKey(w, KeyEscape, KeyRepeat);
    PressKey(w, KeyEnter, ModifierControl);
    PressKey(w, KeyEscape, ModifierAlt);
    PlatformLoop::PumpFor(50);
    EXPECT_FALSE(w->closing.load());
    EXPECT_FALSE(std::filesystem::exists("table.dat"));
}

TEST_F(ResultWindowTest, NameFieldKeys) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> keys; // code, modifier bits
        const char* name;
        int32_t caret, selectionStart, selectionEnd;
    };
    // Each case starts from "Anna Maria Lopez", all of it selected.
    const Case cases[] = {
        {"End", {{KeyEnd, 0}}, "Anna Maria Lopez", 16, 16, 16},
        {"Home", {{KeyHome, 0}}, "Anna Maria Lopez", 0, 0, 0},
        {"Home, Ctrl+A", {{KeyHome, 0}, {'A', ModifierControl}}, "Anna Maria Lopez", 16, 0, 16},
        {"A alone selects nothing", {{KeyHome, 0}, {'A', 0}}, "Anna Maria Lopez", 0, 0, 0},
        {"Ctrl+Backspace at the end",
         {{KeyEnd, 0}, {KeyBackspace, ModifierControl}},
         "Anna Maria ",
         11,
         11,
         11},
        {"Ctrl+Backspace twice",
         {{KeyEnd, 0}, {KeyBackspace, ModifierControl}, {KeyBackspace, ModifierControl}},
         "Anna ",
         5,
         5,
         5},
        {"Ctrl+Backspace inside a word",
         {{KeyEnd, 0}, {KeyArrowLeft, 0}, {KeyArrowLeft, 0}, {KeyBackspace, ModifierControl}},
         "Anna Maria ez",
         11,
         11,
         11},
        {"Ctrl+Backspace at the start",
         {{KeyHome, 0}, {KeyBackspace, ModifierControl}},
         "Anna Maria Lopez",
         0,
         0,
         0},
        {"Backspace on the selection", {{KeyBackspace, 0}}, "", 0, 0, 0},
        {"Delete on the selection", {{KeyDelete, 0}}, "", 0, 0, 0},
        {"Shift+Home from the end",
         {{KeyEnd, 0}, {KeyHome, ModifierShift}},
         "Anna Maria Lopez",
         0,
         0,
         16},
        {"Shift+Right twice from the start",
         {{KeyHome, 0}, {KeyArrowRight, ModifierShift}, {KeyArrowRight, ModifierShift}},
         "Anna Maria Lopez",
         2,
         0,
         2},
        {"Left collapses the selection to its start",
         {{KeyArrowLeft, 0}},
         "Anna Maria Lopez",
         0,
         0,
         0},
        {"Right collapses it to its end", {{KeyArrowRight, 0}}, "Anna Maria Lopez", 16, 16, 16},
    };
    results.SetPlayerName("Anna Maria Lopez");
    OWndResult* w = OpenResult(10, GameType::Collector);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w->nameEdit->SetCaption("Anna Maria Lopez");
        w->nameEdit->SelectAll();
        for (const auto& [code, flags] : c.keys)
            PressKey(w, code, flags);
        EXPECT_EQ(ShownName(w), c.name);
        EXPECT_EQ(w->nameEdit->CaretPos(), c.caret);
        EXPECT_EQ(w->nameEdit->SelectionStart(), c.selectionStart);
        EXPECT_EQ(w->nameEdit->SelectionEnd(), c.selectionEnd);
    }
    // Typing over a part selected with Shift replaces just that part.
    w->nameEdit->SetCaption("Anna Maria Lopez");
    w->nameEdit->SetCaret(0);
    PressKey(w, KeyArrowRight, ModifierShift);
    TypeChar(w, 'E');
    EXPECT_EQ(ShownName(w), "Enna Maria Lopez");
    EXPECT_FALSE(w->closing.load());
}

// Turn Play says who won, the winner's points first; the other games show the score.
TEST_F(ResultWindowTest, TurnPlaySaysWhoWon) {
    struct Case {
        GameType type;
        int32_t score, computer;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {GameType::TurnPlay,
         312,
         666,
         {"Game", "over", "The", "computer", "won", "666", ":", "312", "Enter"}},
        {GameType::TurnPlay,
         731,
         327,
         {"Congratulations!", "You", "won", "731", ":", "327", "Enter"}},
        {GameType::TurnPlay, 60, 60, {"Congratulations!", "You", "won", "60", ":", "60", "Enter"}},
        {GameType::Collector, 40, 95, {"Congratulations!", "Your", "score", "is", "40"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << GameTypeName(c.type) << " " << c.score << " " << c.computer);
        OWndResult* w = OpenDialog<OWndResult>(game, 400, 300, [&](OWndResult* r) {
            r->results = &results;
            r->score = c.score;
            r->gameType = c.type;
            r->computerScore = c.computer;
            // As the rules decide it: a draw is the player's.
            r->playerWon = c.score >= c.computer;
        });
        std::vector<std::string> words = Words(w);
        words.resize(std::min(words.size(), c.words.size()));
        EXPECT_EQ(words, c.words);
        // The heading stays above the name prompt and the name field inside the window.
        const OText* prompt = FindWord(w, "Enter");
        ASSERT_NE(prompt, nullptr);
        EXPECT_LE(w->nameEdit->winY + w->nameEdit->height, w->okButton->winY);
        w->Shutdown();
        w->Destroy();
    }
}

// Giving up a result that would enter the top ten asks "Discard this result?" first, with "No" as
// the default, whether by "Cancel", Esc or the desktop's close; one outside the top ten goes at
// once.
TEST_F(ResultWindowTest, DiscardingAResultForTheTopTenAsksFirst) {
    OWndResult* w = OpenResult(300, GameType::Collector);
    struct Step {
        const char* what;
        std::function<void()> ask;
        int answer;
    };
    const Step steps[] = {
        {"Esc, then Enter", [&] { PressKey(w, KeyEscape); }, KeyEnter},
        {"Cancel, then N", [&] { ClickControl(w, w->cancelButton); }, 'N'},
        {"the desktop's close, then Esc",
         [&] { OWindow::WindowProc(w->systemWindow, PlatformClose, 0, 0); }, KeyEscape},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.ask();
        ASSERT_TRUE(OWindow::IsLiveWindow(w->discardQuestion));
        EXPECT_EQ(Words(w->discardQuestion),
                  (std::vector<std::string>{"Discard", "this", "result?"}));
        EXPECT_FALSE(w->closing.load());
        EXPECT_TRUE(AnswerDiscard(w, step.answer));
        PlatformLoop::PumpFor(50);
        EXPECT_FALSE(w->closing.load()) << "No keeps the result window open";
    }
    EXPECT_FALSE(std::filesystem::exists("table.dat"));
    // Ok still records it without a question.
    ClickControl(w, w->okButton);
    EXPECT_TRUE(ClosedAfterPumping(w));
    w->Destroy();
    EXPECT_EQ(RecordsOnDisk().size(), 1u);

    // Ten better results of the type: this one would not be listed, so Esc lets it go at once.
    std::string ten;
    for (int k = 0; k < 10; ++k)
        ten += Line("Top" + std::to_string(k), "1", 1000 + k);
    ASSERT_TRUE(TScoresTable().WriteSealedFile("table.dat", ten));
    OWndResult* low = OpenResult(300, GameType::Collector);
    PressKey(low, KeyEscape);
    EXPECT_EQ(low->discardQuestion, nullptr);
    EXPECT_TRUE(ClosedAfterPumping(low));
    low->Destroy();
    EXPECT_EQ(RecordsOnDisk().size(), 10u);
}

// A save that fails (a full disk here) is told in the window with its reason and folder, claims
// nothing, keeps the result and saves it with the next one; the old table stays whole.
TEST_F(ResultWindowTest, AFailedSaveIsToldAndTheResultIsKeptForTheNextSave) {
    ASSERT_TRUE(TScoresTable().WriteSealedFile("table.dat", Line("Ann", "1", 900)));
    SetWriteStepHookForTesting([](WriteStep step) {
        if (step != WriteStep::Write) return true;
        errno = ENOSPC;
        return false;
    });
    OWndResult* w = OpenResult(1046, GameType::Collector);
    TypeName(w, "Kim");
    ClickControl(w, w->okButton);
    PlatformLoop::PumpFor(50);
    EXPECT_FALSE(w->closing.load()) << "the window stays to say what happened";
    EXPECT_NE(w->failureText.find("The score could not be saved: no space left in "),
              std::string::npos)
        << w->failureText;
    const std::vector<std::string> words = Words(w);
    EXPECT_NE(std::find(words.begin(), words.end(), "saved:"), words.end())
        << "the reason is drawn in the window";
    EXPECT_EQ(results.PendingCount(), 1u);
    EXPECT_EQ(RecordsOnDisk(), std::vector<std::string>{"2026-12-15|Ann|1|900"});
    EXPECT_FALSE(results.LastRecorded().recorded);

    // Closing now loses nothing, so nothing is asked.
    PressKey(w, KeyEscape);
    EXPECT_EQ(w->discardQuestion, nullptr);
    EXPECT_TRUE(ClosedAfterPumping(w));
    w->Destroy();

    // The next result's save takes the kept one along.
    SetWriteStepHookForTesting({});
    OWndResult* next = OpenResult(50, GameType::Collector);
    Confirm(next);
    EXPECT_EQ(RecordsOnDisk(),
              (std::vector<std::string>{Today() + "|Kim|1|1046", "2026-12-15|Ann|1|900",
                                        Today() + "|Kim|1|50"}));
    EXPECT_EQ(results.PendingCount(), 0u);
    EXPECT_TRUE(results.LastRecorded().recorded);
}

// Without the run's results the window has nowhere to keep the name and the result: it does not
// open, and it says so as a load failure.
TEST_F(ResultWindowTest, WithoutTheRunsResultsTheWindowDoesNotOpen) {
    auto* w = new OWndResult(game, game->Description().Sized(400, 300));
    windows.push_back(w);
    ASSERT_EQ(w->createFailed, 0);
    EXPECT_FALSE(w->Open());
    EXPECT_EQ(w->createFailed, 2);
    EXPECT_FALSE(w->Record());
    EXPECT_FALSE(std::filesystem::exists("table.dat"));
}

// An end signal with the result window open (ResultsSession::RecordBeforeEnd, which the start-up
// loop calls) records the result with the name the box holds, and a kept result is saved too.
TEST_F(ResultWindowTest, TheEndOfTheGameRecordsTheOpenResultWithItsName) {
    OWndResult* w = OpenResult(640, GameType::Remover);
    TypeName(w, "Lee");
    results.RecordBeforeEnd();
    EXPECT_EQ(RecordsOnDisk(), std::vector<std::string>{Today() + "|Lee|2|640"});
    // Recorded once: the window's own Ok afterwards adds nothing.
    Confirm(w);
    EXPECT_EQ(RecordsOnDisk().size(), 1u);
}

} // namespace
} // namespace dialogs_test
