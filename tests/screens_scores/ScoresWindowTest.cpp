// The scores window and the clear-scores question driven by hand: layout, the list read from
// table.dat, "Publish" with a captured address, "Clear" then "Yes" or "No". Each test runs in a
// scratch folder with clip fixtures of known sizes and a table.dat of its own.
#include "ClipWriter.h"
#include "DialogTestSupport.h"
#include "OButton.h"
#include "OClip.h"
#include "OText.h"
#include "OWindow.h"
#include "PlatformLoop.h"
#include "PlatformSound.h"
#include "PlatformShell.h"
#include "PlatformWindow.h"
#include "ResultsPayload.h"
#include "TGameLines.h"
#include "ResultsSession.h"
#include "ScratchFolder.h"
#include "Settings.h"
#include "SettingsGuard.h"
#include "SolidClip.h"
#include "TScoresTable.h"
#include "WaveFile.h"
#include "WindowDefaults.h"
#include "WindowEnd.h"
#include "WindowInput.h"
#include "Wndaddress.h"
#include "Wndresult.h"
#include "Wndscores.h"
#include "Wndscoresclear.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

using dialogs_test::ButtonHeight;
using dialogs_test::ButtonWidth;
// Sizes of the name and score boxes. Rows overlap by two pixels, so a RowHeight of 34 gives a step
// of 32 from one row to the next.
constexpr int NameWidth = 250, ScoreWidth = 110, RowHeight = 34;
// Every single-frame fixture clip is filled with this colour (0x00RRGGBB).
constexpr uint32_t BoxRgb = 0x406080;
// The heading has one frame per game type, each of its own width.
constexpr int HeadingWidths[3] = {200, 240, 280};

// A still clip (frame rate 0, like the generated boxes) never redraws itself on a frame tick, so
// what the tests see drawn comes from the window's own change reports.
void WriteClip(const std::string& path, const std::vector<std::pair<int, int>>& frameSizes,
               float frameRate = 0) {
    ASSERT_TRUE(WriteSizedClip(path, frameSizes, 0x406080, 0x101010, frameRate));
}

// A table.dat whose plain text is exactly the given lines, in this order.
void WriteTableText(const std::string& text) {
    // The text goes to the sealed writer as it stands and no record is parsed or sorted here, so a
    // test can put lines in an order the window has to rearrange.
    ASSERT_TRUE(TScoresTable().WriteSealedFile("table.dat", text));
}

// One record with its fields split by TABs. The date is the same in each, so it cannot decide the
// order of equal scores. The type is text, which lets a test write "12" beside "1".
std::string Line(const std::string& name, const std::string& type, int score) {
    return "2026-12-15\t" + name + "\t" + type + "\t" + std::to_string(score) + "\n";
}

// Reads the file through a table of its own, so it sees what is on disk and not what an open
// window still holds. It counts all game types together. The result of Load is not looked at, so
// the test that expects 0 also checks that the file exists.
size_t RecordsOnDisk() {
    TScoresTable table;
    table.Load("table.dat");
    return table.records.size();
}

class ScoresWindowTest : public dialogs_test::DialogTest {
  protected:
    ScoresWindowTest() : DialogTest("scores", 0) {}

    void SetUp() override {
        DialogTest::SetUp();
        if (HasFatalFailure()) return;
        WriteClip("CLP/boxlg.clp", {{NameWidth, RowHeight}});
        WriteClip("CLP/boxsm.clp", {{ScoreWidth, RowHeight}});
        WriteClip("CLP/top.clp",
                  {{HeadingWidths[0], 50}, {HeadingWidths[1], 50}, {HeadingWidths[2], 50}}, 10);
        WriteClip("CLP/bar.clp", {{300, 6}});

        game = Keep(new OWindow(nullptr, defaults.Description()));
        ASSERT_EQ(game->createFailed, 0);
    }

    // Opens a scores window over the game window the way the game does, capturing the address.
    OWndScores* OpenScores(const std::string& type) {
        auto* scores = new OWndScores(
            game, game->Description().Sized(OWndScores::OuterWidth, OWndScores::OuterHeight));
        windows.push_back(scores);
        EXPECT_EQ(scores->createFailed, 0);
        const std::optional<GameType> shown = GameTypeOfText(type);
        EXPECT_TRUE(shown.has_value()) << type;
        scores->gameType = shown.value_or(GameType::Collector);
        scores->results = &results;
        scores->openAddress = [this](std::string_view address) {
            opened.emplace_back(address);
            return true;
        };
        EXPECT_TRUE(scores->Open());
        scores->FrameStep(1000);
        return scores;
    }

    // "Clear" clicked: the question it opened, kept to be ended with the test; null when none.
    OWndScoresClear* OpenClearQuestion(OWndScores* w) {
        ClickControl(w, w->clearButton);
        if (w->clearWindow != nullptr) Keep(w->clearWindow);
        return w->clearWindow;
    }

    // After "Publish": the message line says what happened, and the window closes by itself only
    // once the message has been shown for PublishedMessageMs.
    static void ClosesAfterSaying(OWndScores* w, const std::string& message) {
        EXPECT_EQ(w->messageText->chars, message);
        w->FrameStep(5000);
        // Nothing else moves, so the frame thread would sleep until the message's end.
        const OWindow::FramePlan plan = w->PlanNextFrame(5000);
        EXPECT_EQ(plan.wait, OWindow::FrameWait::Until);
        EXPECT_EQ(plan.at, 5000u + OWndScores::PublishedMessageMs);
        w->FrameStep(5000 + OWndScores::PublishedMessageMs - 1);
        PlatformLoop::PumpFor(20);
        EXPECT_FALSE(w->closing.load()) << "closed before the message could be read";
        w->FrameStep(5000 + OWndScores::PublishedMessageMs);
        EXPECT_TRUE(ClosedAfterPumping(w));
    }

    // The captions of the rows as (name, score) pairs, empty rows included.
    static std::vector<std::pair<std::string, std::string>> Rows(OWndScores* w) {
        std::vector<std::pair<std::string, std::string>> rows;
        for (int i = 0; i < OWndScores::RowCount; ++i)
            rows.emplace_back(w->nameRows[i]->GetCaption(), w->scoreRows[i]->GetCaption());
        return rows;
    }

    // Pads the expected rows with empty pairs up to RowCount. A comparison with Rows then also
    // proves that the remaining rows are blank, and Listed({}) means an entirely empty list.
    static std::vector<std::pair<std::string, std::string>>
    Listed(std::vector<std::pair<std::string, std::string>> rows) {
        rows.resize(OWndScores::RowCount);
        return rows;
    }

    OWindow* game = nullptr;
    // Addresses the scores windows asked to open, in order, caught in place of a real browser
    // call.
    std::vector<std::string> opened;
};

TEST_F(ScoresWindowTest, ButtonsAndRowsStandWhereTheLayoutPutsThem) {
    OWndScores* w = OpenScores("1");
    const int W = w->clientWidth, H = w->clientHeight;
    const int publishX = (W - ButtonWidth) / 2;
    EXPECT_EQ(w->publishButton->winX, publishX);
    EXPECT_EQ(w->closeButton->winX, publishX - ButtonWidth - 10);
    EXPECT_EQ(w->clearButton->winX, publishX + ButtonWidth + 10);
    for (OButton* b : {w->closeButton, w->publishButton, w->clearButton})
        EXPECT_EQ(b->winY, H - ButtonHeight - 10);
    EXPECT_EQ(std::string(w->closeButton->GetCaption()), "Close");
    EXPECT_EQ(std::string(w->publishButton->GetCaption()), "Publish");
    EXPECT_EQ(std::string(w->clearButton->GetCaption()), "Clear");
    EXPECT_EQ(w->focusControl, w->closeButton);

    // The tabs side by side under the heading, the shown type's caption yellow.
    const int tabsX = (W - 3 * ButtonWidth - 2 * 10) / 2;
    const char* tabNames[3] = {"Collector", "Remover", "Turn Play"};
    for (int t = 0; t < 3; ++t) {
        EXPECT_EQ(w->typeTabs[t]->winX, tabsX + t * (ButtonWidth + 10)) << "tab " << t;
        EXPECT_EQ(w->typeTabs[t]->winY, 70) << "tab " << t;
        EXPECT_EQ(std::string(w->typeTabs[t]->GetCaption()), tabNames[t]);
        EXPECT_TRUE(w->typeTabs[t]->focusable);
        EXPECT_EQ(w->typeTabs[t]->caption->style.colour, t == 0 ? 0x00FFFFu : 0xFFFFFFu);
    }

    // Rank, name, date and score columns centred as one block; the boxes touch.
    const int left = (W - (36 + NameWidth + 2 * ScoreWidth)) / 2;
    for (int i = 0; i < OWndScores::RowCount; ++i) {
        // Rows overlap by two pixels.
        EXPECT_EQ(w->nameRows[i]->winX, left + 36) << "row " << i;
        EXPECT_EQ(w->nameRows[i]->winY, 120 + i * (RowHeight - 2)) << "row " << i;
        EXPECT_EQ(w->dateRows[i]->winX, left + 36 + NameWidth) << "row " << i;
        EXPECT_EQ(w->scoreRows[i]->winX, left + 36 + NameWidth + ScoreWidth) << "row " << i;
        EXPECT_EQ(w->scoreRows[i]->winY, w->nameRows[i]->winY) << "row " << i;
        EXPECT_EQ(w->dateRows[i]->winY, w->nameRows[i]->winY) << "row " << i;
        EXPECT_LE(w->rankTexts[i]->winX + w->rankTexts[i]->width, w->nameRows[i]->winX);
        EXPECT_FALSE(w->nameRows[i]->focusable);
        EXPECT_FALSE(w->dateRows[i]->focusable);
        EXPECT_FALSE(w->scoreRows[i]->focusable);
    }
    EXPECT_LE(w->nameRows[9]->winY + RowHeight, w->closeButton->winY);
    EXPECT_EQ(w->fps, 12);
}

TEST_F(ScoresWindowTest, HeadingClipShowsTheFrameOfTheType) {
    struct Case {
        const char* type;
        int frame;
    };
    const Case cases[] = {{"2", 0}, {"1", 1}, {"3", 2}};
    for (const Case& c : cases) {
        OWndScores* w = OpenScores(c.type);
        OClip* heading = nullptr;
        for (OGraph* g : w->graphs) {
            auto* clip = dynamic_cast<OClip*>(g);
            if (clip != nullptr && dynamic_cast<OButton*>(g) == nullptr) heading = clip;
        }
        ASSERT_NE(heading, nullptr) << c.type;
        EXPECT_EQ(heading->winY, 0) << c.type;
        EXPECT_TRUE(heading->stopped) << c.type;
        EXPECT_EQ(heading->shownFrame, c.frame) << c.type;
        EXPECT_EQ(heading->winX, (w->clientWidth - HeadingWidths[c.frame]) / 2) << c.type;
        w->Shutdown();
        w->Destroy();
    }
}

TEST_F(ScoresWindowTest, WithoutTheHeadingClipTheTitleIsWrittenAboveTheBar) {
    std::filesystem::remove("CLP/top.clp");
    OWndScores* w = OpenScores("3");
    std::string heading;
    bool bar = false;
    for (OGraph* g : w->graphs) {
        if (auto* text = dynamic_cast<OText*>(g); text != nullptr && text->winY < 50) {
            heading += text->chars;
            EXPECT_EQ(text->style.height, 28);
            EXPECT_EQ(text->style.colour, 0x0000FFu);
        }
        if (auto* clip = dynamic_cast<OClip*>(g); clip != nullptr && clip->width == 300) {
            bar = true;
            EXPECT_EQ(clip->winY, 50);
            EXPECT_EQ(clip->winX, (w->clientWidth - 300) / 2);
        }
    }
    EXPECT_NE(heading.find("Top"), std::string::npos) << heading;
    EXPECT_TRUE(bar);
    // The tab shows which game the list is of.
    EXPECT_EQ(w->typeTabs[2]->caption->style.colour, 0x00FFFFu);

    // Without the bar as well, the heading alone remains.
    std::filesystem::remove("CLP/bar.clp");
    w->Shutdown();
    w->Destroy();
    w = OpenScores("1");
    std::string title;
    for (OGraph* g : w->graphs) {
        if (auto* text = dynamic_cast<OText*>(g); text != nullptr && text->winY < 50)
            title += text->chars;
        if (dynamic_cast<OClip*>(g) != nullptr) {
            EXPECT_NE(dynamic_cast<OButton*>(g), nullptr) << "only buttons are clips now";
        }
    }
    EXPECT_NE(title.find("Top"), std::string::npos) << title;
}

TEST_F(ScoresWindowTest, ListsTheTenBestOfTheShownTypeOnly) {
    std::string text;
    // Eleven results of type 1, the best ones of other types above and between them.
    for (int i = 1; i <= 11; ++i) {
        std::string name = "p";
        name += std::to_string(i);
        text += Line(name, "1", i * 10);
    }
    text += Line("remover", "2", 500) + Line("turns", "3", 55) + Line("odd", "12", 1000);
    text += Line("remover2", "2", -3);
    WriteTableText(text);

    struct Case {
        const char* type;
        std::vector<std::pair<std::string, std::string>> rows;
    };
    const Case cases[] = {
        {"1",
         {{"p11", "110"},
          {"p10", "100"},
          {"p9", "90"},
          {"p8", "80"},
          {"p7", "70"},
          {"p6", "60"},
          {"p5", "50"},
          {"p4", "40"},
          {"p3", "30"},
          {"p2", "20"}}},
        {"2", {{"remover", "500"}, {"remover2", "-3"}}},
        {"3", {{"turns", "55"}}},
    };
    for (const Case& c : cases) {
        OWndScores* w = OpenScores(c.type);
        EXPECT_EQ(Rows(w), Listed(c.rows)) << "type " << c.type;
        w->Shutdown();
        w->Destroy();
    }
}

// A name wider than its box is cut at a whole character and ends in an ellipsis, inside the box's
// margins; a name that fits is shown whole. The table keeps the name as it was entered.
TEST_F(ScoresWindowTest, ANameWiderThanItsBoxIsCutAtAWholeCharacterWithAnEllipsis) {
    const std::string wide = "Maximiliana Wolfensteinberg-Quatermain";
    WriteTableText(Line(wide, "1", 900) + Line("Ann", "1", 800));
    OWndScores* w = OpenScores("1");
    const std::string shown = w->nameRows[0]->GetCaption();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), '\x85');
    EXPECT_EQ(wide.compare(0, shown.size() - 1, shown, 0, shown.size() - 1), 0);
    OText* caption = w->nameRows[0]->caption;
    EXPECT_LE(caption->winX + caption->width, w->nameRows[0]->winX + NameWidth - 4);
    EXPECT_GE(caption->winX, w->nameRows[0]->winX + 4);
    EXPECT_EQ(std::string(w->nameRows[1]->GetCaption()), "Ann");
    w->Shutdown();
    w->Destroy();
}

TEST_F(ScoresWindowTest, EqualScoresAreListedLastPlacedFirst) {
    // A and B tie at 100 and B comes later in the file, so B must stand above A. The best result
    // is written last to show that file order alone does not decide.
    WriteTableText(Line("A", "1", 100) + Line("B", "1", 100) + Line("top", "1", 300));
    OWndScores* w = OpenScores("1");
    EXPECT_EQ(Rows(w), Listed({{"top", "300"}, {"B", "100"}, {"A", "100"}}));
    // Names stand left and scores right in their boxes, a few pixels off the border, both
    // centred vertically.
    for (int i = 0; i < 3; ++i) {
        const OText* name = w->nameRows[i]->caption;
        const OText* score = w->scoreRows[i]->caption;
        EXPECT_EQ(name->winX, w->nameRows[i]->winX + 4) << "row " << i;
        // The score box runs from 265 to 375, so its text must end at 371 whatever its width,
        // while names start at 19.
        EXPECT_EQ(score->winX + score->width, w->scoreRows[i]->winX + ScoreWidth - 4)
            << "row " << i;
        EXPECT_EQ(name->winY, w->nameRows[i]->winY + (RowHeight - name->height) / 2) << "row " << i;
        EXPECT_EQ(score->style.weight, 800);
        EXPECT_EQ(name->style.weight, 400);
        EXPECT_EQ(name->style.colour, 0xC80000u);
    }
}

TEST_F(ScoresWindowTest, MissingOrDamagedTableShowsEmptyRows) {
    OWndScores* w = OpenScores("1");
    EXPECT_EQ(Rows(w), Listed({}));
    w->Shutdown();
    w->Destroy();

    {
        // Written with plain file calls to get past the sealing, so the window finds a file it
        // cannot unseal.
        std::FILE* f = std::fopen("table.dat", "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not a sealed file at all", f);
        std::fclose(f);
    }
    w = OpenScores("1");
    for (const auto& [name, score] : Rows(w)) {
        EXPECT_TRUE(name.empty());
        EXPECT_TRUE(score.empty());
    }
}

// "Publish" sends the best result of the shown type and closes, saying what happened. A name of
// 100 000 bytes (from a table of an older build) still gives an address the browser takes: it
// names only what a browser accepts.
TEST_F(ScoresWindowTest, PublishSendsTheBestResultOfTheTypeAndCloses) {
    struct Case {
        const char* what;
        std::string table;
        const char* type;
        std::string payload; // empty: no address is opened
        const char* message;
    };
    const Case cases[] = {
        {"the best of type 1 has an empty name",
         Line("Ann", "2", 900) + Line("Bob", "1", 1500) + Line("", "1", 2000) +
             Line("Cid", "1", 1200),
         "1", "2000\t1\t\tmvn\texe", "The results page was opened in your browser."},
        {"a huge name", Line(std::string(100000, 'W'), "1", 2000), "1",
         "2000\t1\t" + std::string(ResultsPayload::longestName, 'W') + "\tmvn\texe",
         "The results page was opened in your browser."},
        {"no result of the type", Line("Ann", "2", 900), "3", "",
         "No result of this game to publish."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        opened.clear();
        WriteTableText(c.table);
        OWndScores* w = OpenScores(c.type);
        ClickControl(w, w->publishButton);
        if (c.payload.empty()) {
            EXPECT_TRUE(opened.empty());
        } else {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], ResultsPayload::Address(c.payload));
            EXPECT_TRUE(PlatformShell::IsWebAddress(opened[0]));
        }
        ClosesAfterSaying(w, c.message);
    }
}

// The best result goes with its line of play when lines.dat keeps one, after the fixed tail.
TEST_F(ScoresWindowTest, PublishSendsTheLineOfPlayOfTheBestResult) {
    WriteTableText(Line("Ann", "1", 2000) + Line("Bob", "1", 1500));
    TScoresTable table;
    table.LoadText(Line("Ann", "1", 2000) + Line("Bob", "1", 1500));
    TGameLines lines;
    GameLine line;
    line.gameType = GameType::Collector;
    line.board = 77;
    line.hints = 2;
    line.moves = {0, 224};
    lines.Add({"2026-12-15", "Ann", GameType::Collector}, 2000, line);
    ASSERT_TRUE(lines.Save("lines.dat", table));
    opened.clear();
    OWndScores* w = OpenScores("1");
    ClickControl(w, w->publishButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], ResultsPayload::Address("2000\t1\tAnn\tmvn\texe\t77\t2\taaoo"));
    ClosesAfterSaying(w, "The results page was opened in your browser.");
}

TEST_F(ScoresWindowTest, CloseClosesWithoutSending) {
    WriteTableText(Line("Ann", "1", 900));
    OWndScores* w = OpenScores("1");
    ClickControl(w, w->closeButton);
    EXPECT_TRUE(ClosedAfterPumping(w));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(RecordsOnDisk(), 1u);
}

TEST_F(ScoresWindowTest, ClearThenYesEmptiesTheFileAndTheRowsButPublishKeepsTheLoadedBest) {
    WriteTableText(Line("Ann", "1", 900) + Line("Bob", "2", 700) + Line("Cid", "3", 500));
    OWndScores* w = OpenScores("1");
    ASSERT_EQ(Rows(w)[0], std::make_pair(std::string("Ann"), std::string("900")));
    ASSERT_EQ(w->PixelAt(w->nameRows[0]->winX + 2, w->nameRows[0]->winY + RowHeight / 2), BoxRgb);

    OWndScoresClear* question = OpenClearQuestion(w);
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(OWindow::IsLiveWindow(question));
    EXPECT_EQ(question->parent, w);
    EXPECT_TRUE(w->blocked.load());
    EXPECT_EQ(question->gameType, GameType::Collector);
    EXPECT_EQ(question->fps, 12);
    const int W = question->clientWidth, H = question->clientHeight;
    EXPECT_EQ(question->yesButton->winX, W / 2 - ButtonWidth - 10);
    EXPECT_EQ(question->noButton->winX, W / 2 + 10);
    EXPECT_EQ(question->yesButton->winY, H - ButtonHeight - 10);
    EXPECT_EQ(std::string(question->yesButton->GetCaption()), "Yes");
    EXPECT_EQ(std::string(question->noButton->GetCaption()), "No");

    ClickControl(question, question->yesButton);
    EXPECT_EQ(RecordsOnDisk(), 0u) << "every game type is cleared";
    EXPECT_TRUE(std::filesystem::exists("table.dat"));
    // The rows are emptied under the scores window's own lock once the question's is released.
    EXPECT_TRUE(ClosedAfterPumping(question));
    EXPECT_EQ(Rows(w), Listed({}));
    question->Destroy();
    EXPECT_FALSE(w->blocked.load());
    // The emptied boxes are still drawn once the scores window runs frames again.
    w->FrameStep(3000);
    for (int i = 0; i < OWndScores::RowCount; ++i) {
        const int y = w->nameRows[i]->winY + RowHeight / 2;
        EXPECT_EQ(w->PixelAt(w->nameRows[i]->winX + 2, y), BoxRgb) << "name box of row " << i;
        EXPECT_EQ(w->PixelAt(w->scoreRows[i]->winX + ScoreWidth - 3, y), BoxRgb)
            << "score box of row " << i;
    }

    // No tab lists the cleared records.
    for (int t : {2, 1, 0}) {
        ClickControl(w, w->typeTabs[t]);
        EXPECT_EQ(Rows(w), Listed({})) << "tab " << t;
    }

    // The window keeps the table it loaded: Publish still sends the best result it showed.
    ClickControl(w, w->publishButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], ResultsPayload::Address("900\t1\tAnn\tmvn\texe"));
    ClosesAfterSaying(w, "The results page was opened in your browser.");
    w->Destroy();

    for (const char* type : {"1", "2", "3"}) {
        OWndScores* later = OpenScores(type);
        EXPECT_EQ(Rows(later), Listed({})) << "type " << type;
        later->Shutdown();
        later->Destroy();
    }
}

TEST_F(ScoresWindowTest, ClearThenNoChangesNothing) {
    WriteTableText(Line("Ann", "1", 900) + Line("Bob", "2", 700));
    OWndScores* w = OpenScores("1");
    OWndScoresClear* question = OpenClearQuestion(w);
    ASSERT_NE(question, nullptr);
    ClickControl(question, question->noButton);
    EXPECT_TRUE(ClosedAfterPumping(question));
    EXPECT_EQ(RecordsOnDisk(), 2u);
    EXPECT_EQ(Rows(w), Listed({{"Ann", "900"}}));
}

TEST_F(ScoresWindowTest, AClearThatCannotReplaceTheFileKeepsTheRows) {
    WriteTableText(Line("Ann", "1", 900));
    OWndScores* w = OpenScores("1");
    // A directory in the file's place cannot be replaced by the new file.
    std::filesystem::remove("table.dat");
    std::filesystem::create_directories("table.dat/inside");
    OWndScoresClear* question = OpenClearQuestion(w);
    ASSERT_NE(question, nullptr);
    ClickControl(question, question->yesButton);
    EXPECT_TRUE(ClosedAfterPumping(question));
    EXPECT_TRUE(std::filesystem::is_directory("table.dat"));
    EXPECT_EQ(Rows(w), Listed({{"Ann", "900"}}));
}

TEST_F(ScoresWindowTest, PointingAtAButtonPlaysTheHoverSoundWhenSoundIsOn) {
    std::filesystem::create_directories("WAV");
    WriteSilentWave("WAV/over.wav", 2);
    WriteTableText(Line("Ann", "1", 900));
    OWndScores* w = OpenScores("1");
    OWndScoresClear* question = OpenClearQuestion(w);
    ASSERT_NE(question, nullptr);
    struct Case {
        OWindow* window;
        OGraph* control;
        bool sound, plays;
    };
    const Case cases[] = {
        {w, w->closeButton, true, true},
        {w, w->publishButton, true, true},
        {w, w->clearButton, true, true},
        {w, w->nameRows[0], true, false},
        {w, w->scoreRows[3], true, false},
        {question, question->yesButton, true, true},
        {question, question->noButton, true, true},
        {w, w->closeButton, false, false},
        {question, question->yesButton, false, false},
    };
    for (const Case& c : cases) {
        PlatformSound::Stop();
        soundOn = c.sound;
        // The sender is told the pointer entered; screens play on that code alone.
        c.window->ControlEntered(c.control);
        EXPECT_EQ(PlatformSound::IsPlaying(), c.plays)
            << "control at " << c.control->winX << "," << c.control->winY << " sound " << c.sound;
    }
    PlatformSound::Stop();
}

TEST_F(ScoresWindowTest, RowsAndOtherNotificationsDoNothing) {
    WriteTableText(Line("Ann", "1", 900));
    OWndScores* w = OpenScores("1");
    ClickControl(w, w->nameRows[0]);
    ClickControl(w, w->scoreRows[0]);
    w->Notify(w->publishButton, NotifyPress);
    w->Notify(nullptr, NotifyClick);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(w->clearWindow, nullptr);
    EXPECT_FALSE(PlatformLoop::PumpUntil([w] { return w->closing.load(); }, 100));
}

TEST_F(ScoresWindowTest, EnterAndEscCloseWithoutSending) {
    WriteTableText(Line("Ann", "1", 900));
    for (int key : {KeyEnter, KeyEscape}) {
        OWndScores* w = OpenScores("1");
        PressKey(w, key);
        EXPECT_TRUE(ClosedAfterPumping(w)) << key;
        EXPECT_TRUE(opened.empty());
    }
}

// Deleting every record cannot be taken back, so Enter alone answers "No"; Y answers "Yes".
TEST_F(ScoresWindowTest, ClearQuestionKeys) {
    struct Case {
        int key;
        bool cleared;
    };
    for (const Case c :
         {Case{KeyEnter, false}, Case{KeyEscape, false}, Case{'N', false}, Case{'Y', true}}) {
        SCOPED_TRACE(c.key);
        WriteTableText(Line("Ann", "1", 900) + Line("Bob", "2", 700));
        OWndScores* w = OpenScores("1");
        OWndScoresClear* question = OpenClearQuestion(w);
        ASSERT_NE(question, nullptr);
        PressKey(question, c.key);
        EXPECT_TRUE(ClosedAfterPumping(question));
        EXPECT_EQ(RecordsOnDisk(), c.cleared ? 0u : 2u);
    }
}

// Pixels of a colour (0x00RRGGBB) inside a drawable's rectangle.
// The pixels of one colour in g's rectangle, leaving a band of inset pixels along its border.
int PixelsOf(OWindow* w, const OGraph* g, uint32_t rgb, int inset = 0) {
    int count = 0;
    for (int y = g->winY + inset; y < g->winY + g->height - inset; ++y)
        for (int x = g->winX + inset; x < g->winX + g->width - inset; ++x)
            count += w->PixelAt(x, y) == rgb;
    return count;
}

TEST_F(ScoresWindowTest, TabsSwitchTheListWithoutReopening) {
    WriteTableText(Line("Ann", "1", 900) + Line("Bob", "2", 700) + Line("Cid", "3", 500) +
                   Line("Dee", "2", 800));
    OWndScores* w = OpenScores("1");
    struct Case {
        int tab;
        const char* type;
        std::vector<std::pair<std::string, std::string>> rows;
        int headingFrame;
    };
    const Case cases[] = {
        {1, "2", {{"Dee", "800"}, {"Bob", "700"}}, 0},
        {2, "3", {{"Cid", "500"}}, 2},
        {0, "1", {{"Ann", "900"}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ClickControl(w, w->typeTabs[c.tab]);
        EXPECT_EQ(GameTypeText(w->gameType), c.type);
        EXPECT_EQ(Rows(w), Listed(c.rows));
        EXPECT_FALSE(w->closing.load());
        // On the screen the shown tab has the yellow caption, the others white ones; the clicked
        // tab also has the focus, whose white ring runs inside its border.
        w->FrameStep(2000 + 1000 * c.tab);
        EXPECT_EQ(w->heading->shownFrame, c.headingFrame);
        for (int t = 0; t < 3; ++t) {
            EXPECT_EQ(PixelsOf(w, w->typeTabs[t], 0xFFFF00u, 7) > 0, t == c.tab) << t;
            EXPECT_EQ(PixelsOf(w, w->typeTabs[t], 0xFFFFFFu, 7) > 0, t != c.tab) << t;
        }
    }
    // Publish sends the best of the tab shown.
    ClickControl(w, w->typeTabs[1]);
    ClickControl(w, w->publishButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], ResultsPayload::Address("800\t2\tDee\tmvn\texe"));
}

TEST_F(ScoresWindowTest, RankAndDateColumns) {
    WriteTableText("2026-3-7\tAnn\t1\t900\n2025-12-24\tBob\t1\t100\n");
    OWndScores* w = OpenScores("1");
    EXPECT_EQ(w->rankTexts[0]->chars, "1");
    EXPECT_EQ(w->rankTexts[1]->chars, "2");
    EXPECT_EQ(w->rankTexts[2]->chars, "") << "no rank without a result";
    EXPECT_EQ(std::string(w->dateRows[0]->GetCaption()), "2026-3-7");
    EXPECT_EQ(std::string(w->dateRows[1]->GetCaption()), "2025-12-24");
    EXPECT_EQ(std::string(w->dateRows[2]->GetCaption()), "");
    // The date stands inside its box.
    const OText* date = w->dateRows[1]->caption;
    EXPECT_GE(date->winX, w->dateRows[1]->winX);
    EXPECT_LE(date->winX + date->width, w->dateRows[1]->winX + ScoreWidth);
}

TEST_F(ScoresWindowTest, LatestRecordedResultIsHighlighted) {
    WriteTableText(Line("Ann", "1", 900) + Line("Ida", "1", 400) + Line("Ida", "1", 400) +
                   Line("Bob", "2", 400));
    struct Case {
        const char* what;
        bool recorded;
        int32_t score;
        TScoresTableRec record;
        const char* type;
        int row;
    };
    const Case cases[] = {
        {"nothing recorded in this run", false, 0, {}, "1", -1},
        {"the latest of two equal results",
         true,
         400,
         {"2026-12-15", "Ida", GameType::Collector},
         "1",
         1},
        {"shown on its own tab only",
         true,
         400,
         {"2026-12-15", "Ida", GameType::Collector},
         "2",
         -1},
        {"a result no longer listed",
         true,
         401,
         {"2026-12-15", "Ida", GameType::Collector},
         "1",
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        results.NoteRecorded({c.recorded, c.score, c.record});
        OWndScores* w = OpenScores(c.type);
        EXPECT_EQ(w->highlightedRow, c.row);
        w->FrameStep(2000);
        for (int i = 0; i < 3; ++i) {
            // The highlighted row's name is drawn red, every other row's in dark blue.
            EXPECT_EQ(PixelsOf(w, w->nameRows[i]->caption, 0xFF0000u) > 0, i == c.row) << i;
        }
        w->Shutdown();
        w->Destroy();
    }
}

// A browser that did not start is said, and the address is shown in a window of its own (and put
// on the clipboard) so that the player can open it by hand; the scores window stays.
TEST_F(ScoresWindowTest, PublishShowsTheAddressWhenTheBrowserCouldNotBeOpened) {
    WriteTableText(Line("Ann", "1", 900));
    OWndScores* w = OpenScores("1");
    w->openAddress = [](std::string_view) { return false; };
    ClickControl(w, w->publishButton);
    EXPECT_EQ(w->messageText->chars, "The results page could not be opened.");
    const std::string address = ResultsPayload::Address("900\t1\tAnn\tmvn\texe");
    EXPECT_EQ(w->publishedAddress, address);
    auto* shown = dynamic_cast<OWndAddress*>(w->addressWindow);
    ASSERT_TRUE(OWindow::IsLiveWindow(shown));
    EXPECT_EQ(shown->address, address);
    // The address is drawn in lines of a fixed length (words without spaces), as far as the
    // window shows it.
    std::string joined;
    for (OGraph* graph : shown->graphs)
        if (auto* word = dynamic_cast<OText*>(graph); word != nullptr)
            joined += word->chars.substr(0, word->chars.find_last_not_of(' ') + 1);
    EXPECT_NE(joined.find(address.substr(0, std::min<size_t>(address.size(), 250))),
              std::string::npos)
        << joined;
    EXPECT_NE(joined.find("Theresultspagecouldnotbeopened"), std::string::npos) << joined;
    PressKey(shown, KeyEnter);
    EXPECT_TRUE(ClosedAfterPumping(shown));
    shown->Destroy();
    w->FrameStep(5000);
    w->FrameStep(5000 + OWndScores::PublishedMessageMs * 3);
    PlatformLoop::PumpFor(20);
    EXPECT_FALSE(w->closing.load()) << "the scores window stays after a failed publish";
}

// A tab that lists nothing says so on the screen, over its first row; one with results does not.
TEST_F(ScoresWindowTest, AnEmptyTabSaysNoResultsYet) {
    WriteTableText(Line("Ann", "1", 900));
    OWndScores* w = OpenScores("2");
    struct Step {
        int tab;
        bool empty;
    };
    for (const Step step : {Step{1, true}, Step{0, false}, Step{2, true}}) {
        SCOPED_TRACE(step.tab);
        ClickControl(w, w->typeTabs[step.tab]);
        w->FrameStep(3000 + 1000 * step.tab);
        ASSERT_TRUE(IsLive(w->emptyText));
        EXPECT_EQ(w->emptyText->chars, "No results yet");
        EXPECT_EQ(w->emptyText->visible, step.empty);
        // Drawn in dark blue over the first row (0xC80000 as 0x00RRGGBB).
        if (step.empty) {
            EXPECT_GT(PixelsOf(w, w->emptyText, 0x0000C8u), 0);
        }
        EXPECT_GE(w->emptyText->winY, w->nameRows[0]->winY);
        EXPECT_LE(w->emptyText->winY + w->emptyText->height,
                  w->nameRows[0]->winY + w->nameRows[0]->height);
    }
}

// The Turn Play result just recorded says who won in the scores window too.
TEST_F(ScoresWindowTest, TheTurnPlayResultJustRecordedSaysWhoWon) {
    WriteTableText(Line("Ann", "3", 312) + Line("Bob", "3", 731));
    TScoresTable parsed;
    parsed.AddRecord("2026-12-15\tAnn\t3\t312");
    results.NoteRecorded({true, 312, parsed.records.begin()->second, 666, false});
    OWndScores* w = OpenScores("3");
    EXPECT_EQ(w->highlightedRow, 1);
    EXPECT_EQ(w->messageText->chars, "The computer won 666 : 312");
    w->FrameStep(2000);
    EXPECT_GT(PixelsOf(w, w->messageText, 0xFF0000u), 0) << "drawn in red above the buttons";
    ClickControl(w, w->typeTabs[0]);
    EXPECT_EQ(w->messageText->chars, "") << "only on the Turn Play tab";
}

} // namespace
