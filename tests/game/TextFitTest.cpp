// Every fixed text of the game window and its dialogs measured on the real fonts and the generated
// pictures: each must lie inside its button or inside its window a few pixels off the frame, the
// rules text inside its margins and above its button, and the widest status lines inside the panel.
#include "Game.h"
#include "GeneratedGameTest.h"
#include "GeneratedData.h"
#include "OButton.h"
#include "OGraph.h"
#include "OText.h"
#include "PlatformLoop.h"
#include "ScratchFolder.h"
#include "Settings.h"
#include "SettingsGuard.h"
#include "WindowDefaults.h"
#include "WindowEnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Pixels a free text keeps from the window's edges.
constexpr int edgeMargin = 3;

class TextFitTest : public GeneratedGameTest {
  protected:
    TextFitTest() : GeneratedGameTest("textfit") {}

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

TEST_F(TextFitTest, ThePanelTextsOfEveryGameTypeFit) {
    for (int type : {gameCollector, gameRemover, gameTurnPlay}) {
        gameType = type;
        game->ApplyGameTypeTexts();
        game->NewGame();
        ExpectTextsFit(game, "game window, type " + std::to_string(type));
    }
}

// The status line stays inside the panel for the widest texts the game can write: up to 112 blocks
// of two squares on a board, Turn Play bounds up to three digits. It keeps its height when it fits.
TEST_F(TextFitTest, TheWidestStatusLinesFitThePanel) {
    gameType = gameTurnPlay;
    game->ApplyGameTypeTexts();
    const char* texts[] = {"Possible moves: 112",
                           "Game Over!",
                           "Computer's turn",
                           "8 Blocks (of 2-10 squares)",
                           "88 Blocks (of 10-11 squares)",
                           "112 Blocks (of 2-114 squares)",
                           "112 Blocks (of 113-114 squares)",
                           "112 Blocks (of 114 squares)"};
    for (const char* text : texts) {
        game->SidePanel().ShowStatus(text);
        OText* line = game->SidePanel().StatusLine();
        EXPECT_EQ(std::string(line->GetText()), text);
        EXPECT_LE(line->winX + InkWidth(game, line), game->clientWidth - edgeMargin) << text;
        EXPECT_GE(line->style.height, 12) << text;
    }
    game->SidePanel().ShowStatus("Possible moves: 7");
    EXPECT_EQ(game->SidePanel().StatusLine()->style.height, 19) << "a short line keeps its height";
}

TEST_F(TextFitTest, EveryDialogsTextsFit) {
    struct Case {
        const char* name;
        std::function<void()> open;
    };
    const Case cases[] = {{"rules window", [this] { game->OpenHelpWindow(); }},
                          {"quit window", [this] { game->OpenExitWindow(); }},
                          {"options window", [this] { game->OpenOptionsWindow(); }},
                          {"scores window", [this] { game->OpenScoresWindow(); }},
                          {"result window", [this] { game->OpenResultWindow(); }}};
    for (int type : {gameCollector, gameRemover, gameTurnPlay}) {
        gameType = type;
        for (const Case& c : cases) {
            const std::string which = std::string(c.name) + ", type " + std::to_string(type);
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
TEST_F(TextFitTest, TheRulesTextStaysInsideItsMarginsAndAboveItsButton) {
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

} // namespace
