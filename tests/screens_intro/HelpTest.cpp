// The rules window: the "Play" button's place, look and focus, the page of rules laid out between
// the margins, and what its notifications do (and do not pass on to the game window).
#include "IntroTestSupport.h"

#include "OButton.h"
#include "OControl.h"
#include "OText.h"
#include "PlatformLoop.h"
#include "PlatformSound.h"
#include "PlatformWindow.h"
#include "Rules.h"
#include "Settings.h"
#include "SettingsGuard.h"
#include "WindowDefaults.h"
#include "WindowInput.h"
#include "Wndhelp.h"

#include <string>
#include <vector>

namespace {

// The game window's stand-in: records what reaches its Notify.
class ParentWindow : public OWindow {
  public:
    explicit ParentWindow(const WindowDescription& description) : OWindow(nullptr, description) {}
    void Notify(OGraph* sender, int code) override { codes.push_back(code), (void)sender; }
    std::vector<int> codes;
};

class HelpTest : public ScratchFolderTest {
  protected:
    void SetUp() override {
        ScratchFolderTest::SetUp();
        ASSERT_TRUE(WriteSolidClip("CLP/def_btn0.clp", {0x2040a0}, 120, 44));
        ASSERT_TRUE(WriteSolidClip("CLP/def_btn1.clp", {0x20a040}, 120, 44));
        ASSERT_TRUE(WriteSolidClip("CLP/def_btn2.clp", {0xa02040}, 120, 44));
        parent = Keep(new ParentWindow(defaults.Description()));
        ASSERT_EQ(parent->createFailed, 0);
        parent->Open();
        // As the game window opens it.
        help = Keep(new OWndHelp(
            parent, parent->Description().Sized(OWndHelp::OuterWidth, OWndHelp::OuterHeight)));
        ASSERT_EQ(help->createFailed, 0);
        ASSERT_TRUE(help->Open());
    }

    // The words of the page, in the order they were laid out.
    std::vector<OText*> Words() const {
        std::vector<OText*> words;
        for (OGraph* graph : help->graphs) {
            if (auto* text = dynamic_cast<OText*>(graph)) words.push_back(text);
        }
        return words;
    }

    // The words whose text is one of the given ones, in order.
    std::vector<OText*> Find(const std::vector<std::string>& texts) const {
        std::vector<OText*> found;
        for (OText* word : Words()) {
            for (const std::string& text : texts) {
                // Every word carries its trailing space.
                if (word->chars == text + " ") found.push_back(word);
            }
        }
        return found;
    }

    ParentWindow* parent = nullptr;
    OWndHelp* help = nullptr;
};

TEST_F(HelpTest, PlayButtonSitsBottomRightWithTheFocusAndAWhiteCaption) {
    const int w = help->clientWidth;
    const int h = help->clientHeight;
    OButton* play = help->playButton;
    ASSERT_NE(play, nullptr);
    EXPECT_STREQ(play->GetCaption(), "Play");
    EXPECT_EQ(play->width, 120) << "the default looks were used";
    EXPECT_EQ(play->x, w - play->width - 10);
    EXPECT_EQ(play->y, h - play->height - 10);
    EXPECT_EQ(help->focusControl, play);
    EXPECT_EQ(play->caption->style.height, 24);
    EXPECT_EQ(play->caption->style.weight, 400);
    EXPECT_EQ(play->caption->style.colour, 0xffffffu);
    EXPECT_EQ(help->fps, 12);
}

TEST_F(HelpTest, ThePageFlowsBetweenTheMarginsWithItsHeadingsStyled) {
    const int w = help->clientWidth;
    const std::vector<OText*> words = Words();
    ASSERT_GT(words.size(), 200u) << "every paragraph is laid out";
    int previousY = -1;
    for (OText* word : words) {
        EXPECT_GE(word->x, 20) << word->chars;
        // Only the last word of a paragraph may reach past the right margin, never out of sight.
        EXPECT_LE(word->x + word->width - help->TextWidth(" ", word->style), w) << word->chars;
        EXPECT_GE(word->y, previousY) << word->chars << " goes back up the page";
        previousY = word->y;
    }
    EXPECT_LT(words.back()->y + words.back()->height,
              help->playButton->y + help->playButton->height)
        << "the page ends within the window";

    // The title: red, 36 high, centred between the margins, at the top.
    const std::vector<OText*> title = Find({"Game", "rules:"});
    ASSERT_EQ(title.size(), 2u);
    EXPECT_EQ(title[0]->y, 0);
    EXPECT_EQ(title[0]->style.colour, 0x0000ffu);
    EXPECT_EQ(title[0]->style.height, 36);
    const int left = title[0]->x;
    const int right = title[1]->x + title[1]->width;
    EXPECT_NEAR(left - 20, (w - 20) - right, 1) << "centred between the margins";

    // The three game type headings: bold, dark blue, each starting a line at the left margin (the
    // Turn Play paragraph names Collector once more, in the body's style).
    const std::vector<OText*> typeNames = Find({"Collector", "Remover"});
    std::vector<OText*> headings;
    for (OText* word : typeNames)
        if (word->style.weight == 800) headings.push_back(word);
    ASSERT_EQ(headings.size(), 2u);
    EXPECT_EQ(typeNames.size(), 3u);
    for (OText* heading : headings) {
        EXPECT_EQ(heading->style.colour, 0xc80000u);
        EXPECT_EQ(heading->style.height, 16);
    }
    const std::vector<OText*> numbers = Find({"1.", "2.", "3."});
    ASSERT_EQ(numbers.size(), 3u);
    for (OText* number : numbers)
        EXPECT_EQ(number->x, 20);
    // The keys have a heading of their own after the game types, and their text names them.
    const std::vector<OText*> keys = Find({"Keys"});
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0]->style.weight, 800);
    EXPECT_EQ(keys[0]->x, 20);
    EXPECT_GT(keys[0]->y, numbers[2]->y);
    std::string page;
    for (OText* word : words)
        page += word->chars;
    for (const char* named : {"arrow", "Space", "Enter", "N", "Ctrl+Z", "Ctrl+Y", "Ctrl+Shift+Z",
                              "F2", "F1", "O", "S", "Esc", "Tab", "Y"})
        EXPECT_NE(page.find(named), std::string::npos) << named;
    // The solver's keys: the hint, and the Remover's question whether the board can be cleared.
    for (const char* named : {"H shows a hint", "C asks if the board can be cleared (Remover)"})
        EXPECT_NE(page.find(named), std::string::npos) << named;
    // Body text is plain black in weight 500.
    const std::vector<OText*> body = Find({"simple:"});
    ASSERT_EQ(body.size(), 1u);
    EXPECT_EQ(body[0]->style.weight, 500);
    EXPECT_EQ(body[0]->style.colour, 0u);
}

// The numbers the page states are the ones the rules apply.
TEST_F(HelpTest, ThePageStatesThePointsAndTheBonusTheRulesGive) {
    std::string page;
    for (OText* word : Words())
        page += word->chars;
    // 50000 as the page writes it: 50,000.
    const auto thousands = [](int value) {
        return std::to_string(value / 1000) + "," + std::to_string(value % 1000 + 1000).substr(1);
    };
    const std::string stated[] = {
        "2 squares give " + std::to_string(BlockPoints(2, GameType::Collector)) +
            " points, 3 give " + std::to_string(BlockPoints(3, GameType::Collector)) + ", 4 give " +
            std::to_string(BlockPoints(4, GameType::Collector)),
        "Each square taken out gives " + std::to_string(BlockPoints(1, GameType::Remover)) +
            " points",
        "a bonus of " + thousands(clearBonus) + " points less " +
            std::to_string(clearBonusPerMove) + " for each move",
        "the computer's points are added to yours",
    };
    for (const std::string& text : stated)
        EXPECT_NE(page.find(text), std::string::npos) << text;
}

TEST_F(HelpTest, EnterRightAfterOpeningPressesPlayAndClosesTheWindow) {
    help->KeyDown(KeyEnter, 0, 0);
    EXPECT_FALSE(help->finished) << "the click comes when Enter is released";
    help->KeyUp(KeyEnter, 0, 0);
    EXPECT_TRUE(help->finished);
    EXPECT_TRUE(parent->codes.empty()) << "the button's notifications stay in the rules window";
}

// Esc closes the rules as "Play" does, also after Tab; a held Esc does not.
TEST_F(HelpTest, EscPlaysOn) {
    OWindow::WindowProc(help->systemWindow, PlatformKeyDown, KeyEscape, KeyRepeat);
    EXPECT_FALSE(help->finished);
    OWindow::WindowProc(help->systemWindow, PlatformKeyDown, KeyTab, 0);
    EXPECT_EQ(help->focusControl, help->playButton) << "Tab round the only button keeps it";
    OWindow::WindowProc(help->systemWindow, PlatformKeyDown, KeyEscape, 0);
    EXPECT_TRUE(help->finished);
    EXPECT_TRUE(parent->codes.empty());
}

TEST_F(HelpTest, AClickOnPlayFinishesAndOtherNoticesDoNothing) {
    // Notices that are not a click on "Play" change nothing and are not passed on.
    OText stranger("x");
    for (int code : {NotifyMouseLeave, NotifyFocusIn, NotifyPress, NotifyRelease, NotifyEnterDown})
        help->Notify(help->playButton, code);
    help->Notify(&stranger, NotifyClick);
    help->Notify(nullptr, NotifyClick);
    EXPECT_FALSE(help->finished);
    EXPECT_TRUE(parent->codes.empty());

    ClickControl(help, help->playButton);
    EXPECT_TRUE(help->finished);
    EXPECT_TRUE(parent->codes.empty());
}

TEST_F(HelpTest, HoverSoundFollowsTheSoundSetting) {
    std::filesystem::create_directories("WAV");
    // A valid, silent 8-bit mono WAV lasting 3 s at 8000 Hz, long enough to be still playing when
    // checked on a loaded machine.
    std::vector<uint8_t> wav = {'R',  'I',  'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V',  'E',  'f', 'm',
                                't',  ' ',  16,  0,   0, 0, 1, 0, 1,   0,   0x40, 0x1f, 0,   0,
                                0x40, 0x1f, 0,   0,   1, 0, 8, 0, 'd', 'a', 't',  'a'};
    const uint32_t samples = 24000;
    for (int i = 0; i < 4; ++i)
        wav.push_back(uint8_t(samples >> (8 * i)));
    wav.insert(wav.end(), samples, 0x80);
    const uint32_t riffSize = static_cast<uint32_t>(wav.size() - 8);
    for (int i = 0; i < 4; ++i)
        wav[4 + i] = uint8_t(riffSize >> (8 * i));
    {
        std::FILE* file = std::fopen("WAV/over.wav", "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(wav.data(), 1, wav.size(), file);
        std::fclose(file);
    }

    const SettingsGuard settings;
    soundOn = false;
    help->ControlEntered(help->playButton);
    EXPECT_FALSE(PlatformSound::IsPlaying()) << "no sound while sound is off";
    soundOn = true;
    help->ControlEntered(help->playButton);
    EXPECT_TRUE(PlatformSound::IsPlaying());
    PlatformSound::Stop();
    EXPECT_FALSE(help->finished);
}

} // namespace
