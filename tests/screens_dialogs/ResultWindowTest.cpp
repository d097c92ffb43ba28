// The result window driven by hand: its texts and layout, the pre-filled name (from table.dat the
// first time, then the last one used), "Ok" appending the dated record and "Cancel" writing
// nothing.
#include "DialogTestSupport.h"

#include "OButton.h"
#include "OEdit.h"
#include "PlatformClock.h"
#include "TScoresTable.h"
#include "Wndresult.h"

#include <algorithm>
#include <fstream>

namespace dialogs_test {
namespace {

constexpr int EditWidth = 200, EditHeight = 30;

std::string Line(const std::string& name, const std::string& type, int score) {
    return "2026-12-15\t" + name + "\t" + type + "\t" + std::to_string(score) + "\n";
}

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
        out.push_back(it->second.date + "|" + it->second.name + "|" + it->second.gameType + "|" +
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
        LastPlayerName.clear();
        game = OpenStandIn();
    }

    OWndResult* OpenResult(int32_t score, int32_t type) {
        return OpenDialog<OWndResult>(game, 400, 300, [&](OWndResult* w) {
            w->score = score;
            w->gameType = type;
        });
    }

    static std::string ShownName(OWndResult* w) {
        const char* text = w->nameEdit->GetCaption();
        return text != nullptr ? text : "<none>";
    }

    // Replaces the name through the keyboard: click the field, go to the end, erase, type.
    static void TypeName(OWndResult* w, const std::string& name) {
        Click(w, w->nameEdit);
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
        Click(w, w->okButton);
        EXPECT_TRUE(ClosedAfterPumping(w));
        w->Destroy();
    }

    void Cancel(OWndResult* w) {
        Click(w, w->cancelButton);
        EXPECT_TRUE(ClosedAfterPumping(w));
        w->Destroy();
    }

    OWindow* game = nullptr;
};

TEST_F(ResultWindowTest, TextsNameFieldAndButtonsStandWhereTheLayoutPutsThem) {
    OWndResult* w = OpenResult(-40, 2);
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
        int32_t type;
        const char* name;
    } cases[] = {
        {"no table", "", false, 1, "Anonymous"},
        {"damaged table", "", true, 1, "Anonymous"},
        {"best of the type", Line("Ann", "1", 900) + Line("Bob", "2", 500) + Line("Cid", "2", 700),
         false, 2, "Cid"},
        {"other types only", Line("Ann", "1", 900) + Line("Bob", "3", 50), false, 2, "Anonymous"},
        {"best name empty", Line("", "1", 900) + Line("Bob", "1", 100), false, 1, "Anonymous"},
        {"negative scores", Line("Low", "3", -300) + Line("High", "3", -20), false, 3, "High"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove("table.dat");
        if (c.damaged) {
            std::ofstream("table.dat", std::ios::binary) << "not a sealed file at all";
        } else if (!c.table.empty()) {
            ASSERT_TRUE(TScoresTable().WriteSealedFile("table.dat", c.table));
        }
        LastPlayerName.clear();
        OWndResult* w = OpenResult(10, c.type);
        EXPECT_EQ(ShownName(w), c.name) << c.what;
        EXPECT_EQ(LastPlayerName, c.name) << c.what;
        Cancel(w);
    }
}

TEST_F(ResultWindowTest, OkAppendsTheDatedRecordWithTheTypedName) {
    const struct {
        int32_t score, type;
        const char* name;
    } cases[] = {
        {1250, 1, "Kim Lee"},
        {0, 2, "Zero"},
        {-75, 3, "Below"},
        {2147483647, 1, "Max"},
    };
    ASSERT_TRUE(TScoresTable().WriteSealedFile("table.dat", Line("Old", "2", 10)));
    std::vector<std::string> expected = {"2026-12-15|Old|2|10"};
    for (const auto& c : cases) {
        OWndResult* w = OpenResult(c.score, c.type);
        TypeName(w, c.name);
        ASSERT_EQ(ShownName(w), c.name);
        Confirm(w);
        EXPECT_EQ(LastPlayerName, c.name);
        expected.push_back(Today() + "|" + c.name + "|" + std::to_string(c.type) + "|" +
                           std::to_string(c.score));
    }
    auto onDisk = RecordsOnDisk();
    std::sort(onDisk.begin(), onDisk.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(onDisk, expected);
}

TEST_F(ResultWindowTest, OkWithoutATableWritesANewOne) {
    OWndResult* w = OpenResult(300, 2);
    ASSERT_EQ(ShownName(w), "Anonymous");
    Confirm(w);
    EXPECT_EQ(RecordsOnDisk(), std::vector<std::string>{Today() + "|Anonymous|2|300"});
}

// An installed game keeps its table in the user's data folder, which the first "Ok" makes.
TEST_F(ResultWindowTest, OutsideAPortableFolderTheTableLivesInTheUsersDataFolder) {
    const std::filesystem::path folder = std::filesystem::current_path() / "data-home/morvane";
    const std::string file = (folder / "table.dat").string();
    const UserFilesAt userFiles(file, (folder / "state.dat").string());
    OWndResult* first = OpenResult(300, 2);
    EXPECT_EQ(ShownName(first), "Anonymous");
    TypeName(first, "Ann");
    Confirm(first);
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all);
    EXPECT_FALSE(std::filesystem::exists("table.dat"));

    LastPlayerName.clear();
    OWndResult* next = OpenResult(200, 2);
    EXPECT_EQ(ShownName(next), "Ann") << "the name comes from the table in the user's folder";
    Confirm(next);
    TScoresTable table;
    table.Load(file);
    EXPECT_EQ(table.records.size(), 2u);
}

TEST_F(ResultWindowTest, ConfirmedNameIsOfferedNextWhateverTheType) {
    ASSERT_TRUE(
        TScoresTable().WriteSealedFile("table.dat", Line("Ann", "1", 900) + Line("Bob", "3", 900)));
    OWndResult* first = OpenResult(100, 1);
    ASSERT_EQ(ShownName(first), "Ann");
    TypeName(first, "Dee");
    Confirm(first);
    OWndResult* next = OpenResult(50, 3);
    EXPECT_EQ(ShownName(next), "Dee") << "not Bob, the best of type 3";
}

TEST_F(ResultWindowTest, CancelWritesNothingAndKeepsThePrefilledName) {
    ASSERT_TRUE(TScoresTable().WriteSealedFile("table.dat", Line("Ann", "1", 900)));
    OWndResult* first = OpenResult(100, 1);
    TypeName(first, "Typed but cancelled");
    Cancel(first);
    EXPECT_EQ(RecordsOnDisk(), std::vector<std::string>{"2026-12-15|Ann|1|900"});
    EXPECT_EQ(LastPlayerName, "Ann");

    // The table is not read again: a better result on file now does not change the offer.
    ASSERT_TRUE(TScoresTable().WriteSealedFile("table.dat",
                                               Line("Ann", "1", 900) + Line("Eve", "1", 5000)));
    OWndResult* next = OpenResult(100, 1);
    EXPECT_EQ(ShownName(next), "Ann");
    Cancel(next);
    EXPECT_EQ(RecordsOnDisk().size(), 2u);
}

TEST_F(ResultWindowTest, EmptyNameIsRecordedAndTheNextWindowLooksTheTableUpAgain) {
    ASSERT_TRUE(TScoresTable().WriteSealedFile("table.dat", Line("Bob", "1", 100)));
    OWndResult* first = OpenResult(500, 1);
    ASSERT_EQ(ShownName(first), "Bob");
    TypeName(first, "");
    Confirm(first);
    EXPECT_EQ(LastPlayerName, "");
    EXPECT_EQ(RecordsOnDisk(),
              (std::vector<std::string>{Today() + "||1|500", "2026-12-15|Bob|1|100"}));

    // The best of type 1 now has the empty name, so the offer falls back to "Anonymous".
    OWndResult* again = OpenResult(10, 1);
    EXPECT_EQ(ShownName(again), "Anonymous");
}

TEST_F(ResultWindowTest, HoverSoundFromTheButtonsOnlyAndOnlyWithSoundOn) {
    std::filesystem::create_directories("WAV");
    WriteSilentWave("WAV/over.wav", 5);
    OWndResult* w = OpenResult(100, 1);
    for (bool sound : {true, false}) {
        soundOn = sound;
        EXPECT_EQ(HoverPlaysSound(w, w->okButton), sound);
        EXPECT_EQ(HoverPlaysSound(w, w->cancelButton), sound);
        EXPECT_FALSE(HoverPlaysSound(w, w->nameEdit));
    }
    soundOn = false;
}

TEST_F(ResultWindowTest, EnterInTheNameFieldAndOtherNotificationsDoNotConfirm) {
    OWndResult* w = OpenResult(100, 1);
    Click(w, w->nameEdit);
    w->KeyDown(KeyEnter, 0, 0);
    w->KeyUp(KeyEnter, 0, 0);
    for (int code : {NotifyMouseLeave, NotifyFocusIn, NotifyPress, NotifyRelease, NotifyEnterUp})
        w->Notify(w->okButton, code);
    w->Notify(w->nameEdit, NotifyClick);
    w->Notify(nullptr, NotifyClick);
    PlatformLoop::PumpFor(50);
    EXPECT_FALSE(w->closing.load());
    EXPECT_FALSE(std::filesystem::exists("table.dat"));
}

} // namespace
} // namespace dialogs_test
