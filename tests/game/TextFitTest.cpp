// Every fixed text of the game window and its dialogs measured on the real fonts and the generated
// pictures, in English and in every language of the catalogues: each must lie inside its button or
// inside its window a few pixels off the frame, the rules text inside its margins and above its
// button, and the widest status lines inside the panel.
#include "BoardView.h"
#include "Game.h"
#include "TranslatedGameTest.h"
#include "GeneratedData.h"
#include "OButton.h"
#include "OGraph.h"
#include "OText.h"
#include "PlatformLoop.h"
#include "ScratchFolder.h"
#include "Settings.h"
#include "SettingsGuard.h"
#include "Translate.h"
#include "WindowDefaults.h"
#include "WindowEnd.h"
#include "Wndscores.h"
#include "Wndscoresclear.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Pixels a free text keeps from the window's edges.
constexpr int edgeMargin = 3;

// English (the empty name) and every language the build compiles a catalogue for.
std::vector<std::string> Languages() {
    std::vector<std::string> languages{""};
    std::istringstream list(MORVANE_LANGUAGES);
    for (std::string language; std::getline(list, language, ',');)
        if (!language.empty()) languages.push_back(language);
    return languages;
}

class TextFitTest : public TranslatedGameTest {
  protected:
    TextFitTest() : TranslatedGameTest("textfit") {}

    // The width the text's glyphs cover: the measured width without trailing spaces.
    static int InkWidth(OWindow* w, OText* text) {
        std::string shown = text->GetText() != nullptr ? text->GetText() : "";
        while (!shown.empty() && shown.back() == ' ')
            shown.pop_back();
        return shown.empty() ? 0 : w->TextWidth(shown.c_str(), text->style);
    }

    // Every button caption inside its button, every other text inside the client area.
    void ExpectTextsFit(OWindow* w, const std::string& which) {
        int checked = 0;
        for (OGraph* graph : w->graphs) {
            auto* text = dynamic_cast<OText*>(graph);
            if (text == nullptr || !text->visible) continue;
            const int ink = InkWidth(w, text);
            if (ink == 0) continue;
            ++checked;
            EXPECT_GE(text->winX, edgeMargin) << which << ": \"" << text->GetText() << "\"";
            EXPECT_LE(text->winX + ink, w->clientWidth - edgeMargin)
                << which << ": \"" << text->GetText() << "\"";
        }
        for (OGraph* control : w->controls) {
            auto* button = dynamic_cast<OButton*>(control);
            if (button == nullptr || !IsLive(button->caption) || button->width == 0) continue;
            OText* caption = button->caption;
            const int ink = InkWidth(w, caption);
            if (ink == 0) continue;
            ++checked;
            EXPECT_GE(caption->winX, button->winX) << which << ": \"" << caption->GetText() << "\"";
            EXPECT_LE(caption->winX + ink, button->winX + button->width)
                << which << ": \"" << caption->GetText() << "\" in a " << button->width
                << "-pixel button";
            EXPECT_LE(button->winX + button->width, w->clientWidth)
                << which << ": the button of \"" << caption->GetText() << "\"";
        }
        EXPECT_GT(checked, 0) << which;
    }
};

TEST_P(TextFitTest, ThePanelTextsOfEveryGameTypeFit) {
    for (const GameType type : {GameType::Collector, GameType::Remover, GameType::TurnPlay}) {
        gameType = type;
        game->ApplyGameTypeTexts();
        game->NewGame();
        ExpectTextsFit(game, "game window, type " + std::to_string(GameTypeNumber(type)));
    }
}

// The status line stays inside the panel for the widest texts the game can write: up to 112 blocks
// of two squares on a board, Turn Play bounds up to three digits. It keeps its height when it fits.
TEST_P(TextFitTest, TheWidestStatusLinesFitThePanel) {
    gameType = GameType::TurnPlay;
    game->ApplyGameTypeTexts();
    const auto range = [](int blocks, int from, int to) {
        return Translate::Format(
            TrPlural("%d Blocks (of %d-%d squares)", "%d Blocks (of %d-%d squares)", blocks),
            blocks, from, to);
    };
    const auto single = [](int blocks, int size) {
        return Translate::Format(
            TrPlural("%d Blocks (of %d squares)", "%d Blocks (of %d squares)", blocks), blocks,
            size);
    };
    const std::string texts[] = {Translate::Format(Tr("Possible moves: %d"), 112),
                                 Tr("Game Over!"),
                                 Tr("Computer's turn"),
                                 range(8, 2, 10),
                                 range(88, 10, 11),
                                 range(112, 2, 114),
                                 range(112, 113, 114),
                                 range(22, 113, 114),
                                 single(112, 114),
                                 single(1, 114)};
    for (const std::string& text : texts) {
        game->SidePanel().ShowStatus(text.c_str());
        OText* line = game->SidePanel().StatusLine();
        EXPECT_EQ(std::string(line->GetText()), text);
        EXPECT_LE(line->winX + InkWidth(game, line), game->clientWidth - edgeMargin) << text;
        EXPECT_GE(line->style.height, 12) << text;
    }
    game->SidePanel().ShowStatus(Translate::Format(Tr("Possible moves: %d"), 7).c_str());
    EXPECT_EQ(game->SidePanel().StatusLine()->style.height, 19) << "a short line keeps its height";
}

TEST_P(TextFitTest, EveryDialogsTextsFit) {
    struct Case {
        const char* name;
        std::function<void()> open;
    };
    const Case cases[] = {{"rules window", [this] { game->OpenHelpWindow(); }},
                          {"quit window", [this] { game->OpenExitWindow(); }},
                          {"options window", [this] { game->OpenOptionsWindow(); }},
                          {"scores window", [this] { game->OpenScoresWindow(); }},
                          {"result window", [this] { game->OpenResultWindow(); }},
                          {"new-game question", [this] {
                               // A game with a move behind it is what the question guards.
                               game->EditState().history.push_back(game->State().live);
                               game->AskForNewGame(false);
                               game->EditState().history.clear();
                           }}};
    for (const GameType type : {GameType::Collector, GameType::Remover, GameType::TurnPlay}) {
        gameType = type;
        for (const Case& c : cases) {
            const std::string which =
                std::string(c.name) + ", type " + std::to_string(GameTypeNumber(type));
            game->ForgetLastChild();
            c.open();
            OWindow* child = game->LastChild();
            ASSERT_TRUE(OWindow::IsLiveWindow(child)) << which;
            ExpectTextsFit(child, which);
            child->Shutdown();
            child->Destroy();
            game->ForgetLastChild();
        }
    }
}

// The rules text stays inside its margins of 20 pixels and ends above the "Play" button.
TEST_P(TextFitTest, TheRulesTextStaysInsideItsMarginsAndAboveItsButton) {
    game->OpenHelpWindow();
    OWindow* help = game->LastChild();
    ASSERT_TRUE(OWindow::IsLiveWindow(help));
    ASSERT_FALSE(help->controls.empty());
    const OGraph* play = help->controls.front();
    int words = 0;
    for (OGraph* graph : help->graphs) {
        auto* word = dynamic_cast<OText*>(graph);
        if (word == nullptr || InkWidth(help, word) == 0) continue;
        ++words;
        EXPECT_GE(word->winX, 20) << word->GetText();
        EXPECT_LE(word->winX + InkWidth(help, word), help->clientWidth - 20) << word->GetText();
        EXPECT_LE(word->winY + word->height, play->winY) << word->GetText();
    }
    EXPECT_GT(words, 100);
    bool statesPoints = false;
    for (OGraph* graph : help->graphs)
        if (auto* word = dynamic_cast<OText*>(graph); word != nullptr && word->GetText() != nullptr)
            statesPoints = statesPoints || std::string(word->GetText()) == "100 ";
    EXPECT_TRUE(statesPoints) << "the Remover paragraph states 100 points per square";
    help->Shutdown();
    help->Destroy();
    game->ForgetLastChild();
}

// The clear-scores question opens over the scores window.
TEST_P(TextFitTest, TheClearScoresQuestionsTextsFit) {
    game->OpenScoresWindow();
    auto* scores = dynamic_cast<OWndScores*>(game->LastChild());
    ASSERT_TRUE(OWindow::IsLiveWindow(scores));
    ASSERT_TRUE(scores->OpenClearWindow());
    ASSERT_TRUE(OWindow::IsLiveWindow(scores->clearWindow));
    ExpectTextsFit(scores->clearWindow, "clear-scores question");
    EndWindows({scores->clearWindow, scores});
    game->ForgetLastChild();
}

// The cleared-board banner, bold and 34 pixels high, stays inside the board with the largest bonus.
TEST_P(TextFitTest, TheClearedBoardBannerFitsTheBoard) {
    TextStyle banner;
    banner.height = 34;
    banner.weight = 800;
    const std::string text = Translate::Format(Tr("Board cleared! Bonus %s"), "50,000");
    EXPECT_LE(game->TextWidth(text.c_str(), banner), BoardView::Side - 2 * edgeMargin) << text;
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, TextFitTest, ::testing::ValuesIn(Languages()),
                         [](const ::testing::TestParamInfo<std::string>& language) {
                             return language.param.empty() ? std::string("English")
                                                           : language.param;
                         });

} // namespace
