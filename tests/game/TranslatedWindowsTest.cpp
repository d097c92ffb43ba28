// The game window and every dialog opened in German and in Polish (whose letters lie beyond
// Windows-1252): each window shows the translations of its texts, and every text it shows has the
// pixels of the same characters drawn by the text library directly over the window's background.
#include "DialogNames.h"
#include "Game.h"
#include "TranslatedGameTest.h"
#include "OButton.h"
#include "OGraph.h"
#include "OText.h"
#include "PlatformText.h"
#include "Translate.h"
#include "WindowEnd.h"
#include "Wndscores.h"
#include "Wndscoresclear.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

PlatformText::Style PlatformStyle(const TextStyle& style) {
    PlatformText::Style result;
    std::memcpy(result.face, style.face, sizeof result.face);
    result.colour = style.colour;
    result.height = style.height;
    result.width = style.width;
    result.weight = style.weight;
    result.italic = style.italic;
    result.underline = style.underline;
    // The catalogues' texts are UTF-8: drawn as Windows-1252, every letter beyond ASCII would show
    // as two wrong ones. The only Windows-1252 text here, the name box's default name, is ASCII.
    result.windows1252 = 0;
    return result;
}

// The words of a text as OLongText lays them out, without their spaces.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream stream(text);
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

std::string Trimmed(const char* text) {
    std::string shown = text != nullptr ? text : "";
    while (!shown.empty() && shown.back() == ' ')
        shown.pop_back();
    return shown;
}

// What a window must show: English texts, looked up in the catalogue by the test.
struct Expected {
    const char* context = nullptr;
    const char* english;
};

class TranslatedWindowsTest : public TranslatedGameTest {
  protected:
    TranslatedWindowsTest() : TranslatedGameTest("translated") {}

    // Every visible text of the window: its free texts and its buttons' captions.
    static std::vector<OText*> ShownTexts(OWindow* w) {
        std::vector<OText*> texts;
        for (OGraph* graph : w->graphs)
            if (auto* text = dynamic_cast<OText*>(graph); text != nullptr && text->visible)
                texts.push_back(text);
        for (OGraph* control : w->controls)
            if (auto* button = dynamic_cast<OButton*>(control);
                button != nullptr && button->visible && IsLive(button->caption) &&
                button->caption->visible)
                texts.push_back(button->caption);
        return texts;
    }

    // The pixels of a rectangle of the back buffer, row by row.
    static std::vector<std::uint32_t> Pixels(const OWindow* w, const tagRECT& area) {
        std::vector<std::uint32_t> pixels;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                pixels.push_back(w->PixelAt(x, y));
        return pixels;
    }

    // The text's rectangle as the window shows it, against the same characters drawn by the text
    // library over the background the window shows once the text is hidden.
    static void ExpectDrawnByTheTextLibrary(OWindow* w, OText* text, const std::string& which) {
        const std::string chars = text->GetText() + text->firstVisible;
        tagRECT area = text->OwnRect();
        area.left = std::max(area.left, 0);
        area.top = std::max(area.top, 0);
        area.right = std::min(area.right, w->clientWidth);
        area.bottom = std::min(area.bottom, w->clientHeight);
        if (area.left >= area.right || area.top >= area.bottom) return;
        w->Render();
        const std::vector<std::uint32_t> shown = Pixels(w, area);
        // A caption's button draws again under it: its look is the caption's background.
        const auto redrawParent = [text] {
            if (IsLive(text->parent))
                text->parent->Invalidate(text->parent, InvalidateDraw, nullptr);
        };
        text->SetVisible(false);
        redrawParent();
        w->Render();
        const PixelView& buffer = w->Buffer();
        std::vector<std::uint8_t> copy(static_cast<std::size_t>(buffer.stride) * buffer.height);
        std::memcpy(copy.data(), buffer.pixels, copy.size());
        text->SetVisible(true);
        redrawParent();
        w->Render();
        PixelView drawn = buffer;
        drawn.pixels = copy.data();
        PlatformText::Draw(drawn, chars, PlatformStyle(text->style), text->winX, text->winY, area);
        std::vector<std::uint32_t> expected;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                const std::uint8_t* pixel = drawn.Row(y) + x * 3;
                expected.push_back((std::uint32_t(pixel[2]) << 16) |
                                   (std::uint32_t(pixel[1]) << 8) | pixel[0]);
            }
        // The edge of a glyph that reaches past its text's cell may be cut by a neighbour's
        // repaint; a wrong text, or the right one in the wrong encoding, differs in far more.
        std::size_t differ = 0;
        for (std::size_t k = 0; k < shown.size(); ++k)
            differ += shown[k] != expected[k];
        EXPECT_LE(differ, shown.size() / 100)
            << which << ": \"" << chars << "\" is not drawn as the text (" << differ << " of "
            << shown.size() << " pixels differ)";
        EXPECT_NE(shown, Pixels(w, {0, 0, 0, 0})) << which;
    }

    // The window shows each expected text's translation, whole or word by word, and each text it
    // shows is drawn as the text library draws it.
    void ExpectTranslated(OWindow* w, const std::string& which,
                          const std::vector<Expected>& expected) {
        ASSERT_TRUE(OWindow::IsLiveWindow(w)) << which;
        // The focus ring lies over a focused caption; without the focus every caption is whole.
        w->SetFocusControl(nullptr);
        w->Render();
        const std::vector<OText*> texts = ShownTexts(w);
        std::set<std::string> shown;
        for (OText* text : texts)
            shown.insert(Trimmed(text->GetText()));
        int translated = 0;
        for (const Expected& e : expected) {
            const std::string translation =
                e.context != nullptr ? TrIn(e.context, e.english) : Tr(e.english);
            translated += translation != e.english;
            // A label or caption shows the whole text; OLongText shows it word by word.
            if (shown.count(Trimmed(translation.c_str())) == 1) continue;
            for (const std::string& word : Words(translation))
                EXPECT_EQ(shown.count(word), 1u)
                    << which << ": \"" << word << "\" of \"" << translation << "\" is not shown";
        }
        EXPECT_GT(translated, 0) << which << ": nothing differs from English";
        for (OText* text : texts) {
            if (Trimmed(text->GetText()).empty()) continue;
            ExpectDrawnByTheTextLibrary(w, text, which);
            EXPECT_LE(text->winX + text->width, w->clientWidth) << which << text->GetText();
        }
    }

    OWindow* OpenChild(const std::function<void()>& open) {
        game->ForgetLastChild();
        open();
        return game->LastChild();
    }
};

TEST_P(TranslatedWindowsTest, TheGameWindowAndEveryDialogShowTheirTranslations) {
    ExpectTranslated(game, "game window",
                     {{nullptr, "Score:"},
                      {nullptr, "Points for this block:"},
                      {nullptr, "Squares left:"},
                      {nullptr, "Current Game:"},
                      {nullptr, "Collector"},
                      {nullptr, "New"},
                      {nullptr, "Options"},
                      {nullptr, "Games"}});
    struct Case {
        const char* name;
        std::function<void()> open;
        std::vector<Expected> expected;
        const char* title;
    };
    const Case cases[] = {
        {"rules window",
         [this] { game->OpenHelpWindow(); },
         {{nullptr, "Game rules:"}, {nullptr, "Play"}},
         TitleRules},
        {"quit question",
         [this] { game->OpenExitWindow(); },
         {{nullptr, "Quit the game?"}, {nullptr, "Yes"}, {nullptr, "No"}},
         TitleQuit},
        {"options window",
         [this] { game->OpenOptionsWindow(); },
         {{nullptr, "Options:"}, {nullptr, "Sound Off"}, {nullptr, "Ok"}, {nullptr, "Cancel"}},
         TitleOptions},
        {"scores window",
         [this] { game->OpenScoresWindow(); },
         {{nullptr, "Top 10"},
          {nullptr, "Collector"},
          {nullptr, "Remover"},
          {nullptr, "Turn Play"},
          {nullptr, "Close"},
          {nullptr, "Publish"},
          {"scores", "Clear"}},
         TitleScores},
        {"result window",
         [this] { game->OpenResultWindow(); },
         {{nullptr, "Congratulations!"},
          {nullptr, "Your score is"},
          {nullptr, "Enter your name:"},
          {nullptr, "Ok"},
          {nullptr, "Cancel"}},
         TitleResult},
        {"new-game question",
         [this] {
             game->EditState().history.push_back(game->State().live);
             game->AskForNewGame(false);
             game->EditState().history.clear();
         },
         {{nullptr, "Start a new game?"}, {nullptr, "Yes"}, {nullptr, "No"}},
         TitleNewGame},
    };
    for (const Case& c : cases) {
        OWindow* child = OpenChild(c.open);
        ExpectTranslated(child, c.name, c.expected);
        // The desktop's window list shows the title in the player's language too.
        EXPECT_EQ(child->title, Tr(c.title)) << c.name;
        EXPECT_NE(child->title, c.title) << c.name;
        EndWindows({child});
        game->ForgetLastChild();
    }
    OWindow* scores = OpenChild([this] { game->OpenScoresWindow(); });
    auto* scoresWindow = dynamic_cast<OWndScores*>(scores);
    ASSERT_NE(scoresWindow, nullptr);
    ASSERT_TRUE(scoresWindow->OpenClearWindow());
    ExpectTranslated(scoresWindow->clearWindow, "clear-scores question",
                     {{nullptr, "All records will be deleted!"},
                      {nullptr, "Are you sure?"},
                      {nullptr, "Yes"},
                      {nullptr, "No"}});
    EndWindows({scoresWindow->clearWindow, scores});
    game->ForgetLastChild();
}

// The status line of Turn Play: a plural form of the catalogue, drawn as the text library draws it.
TEST_P(TranslatedWindowsTest, TheStatusLineShowsItsPluralForm) {
    gameType = GameType::TurnPlay;
    game->ApplyGameTypeTexts();
    game->NewGame();
    OText* line = game->SidePanel().StatusLine();
    ASSERT_TRUE(IsLive(line));
    const std::string english = line->GetText();
    ExpectTranslated(game, "status line", {{nullptr, "Turn Play"}, {nullptr, "Your Score:"}});
    EXPECT_EQ(english.find("Blocks"), std::string::npos) << english;
}

INSTANTIATE_TEST_SUITE_P(GermanAndPolish, TranslatedWindowsTest, ::testing::Values("de", "pl"),
                         [](const ::testing::TestParamInfo<std::string>& language) {
                             return language.param;
                         });

} // namespace
