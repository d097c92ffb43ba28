// The start-up sequence in-process, with real frame threads on SDL's dummy drivers: a click skips
// the intro, the game window opens with its settings, and its end ends the sequence with 0; an
// intro without its clips ends it with 1, and so does a display that can show no window; windows
// closed from the desktop, the end signals, and a second run that opens with what the first one
// saved.
#include "IntroTestSupport.h"

#include "Game.h"
#include "GeneratedData.h"
#include "OButton.h"
#include "OWindow.h"
#include "PlatformLoop.h"
#include "PlatformSignals.h"
#include "PlatformWindow.h"
#include "Settings.h"
#include "SettingsGuard.h"
#include "TScoresTable.h"
#include "WindowSequence.h"
#include "Wndexit.h"
#include "Wndintro.h"
#include "Wndoptions.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include <signal.h>
#include <unistd.h>

namespace {

// As the game's entry point does: the end signals are blocked in every thread from the start and
// taken by the platform's waiting thread, so a signal sent to this process reaches the sequence.
[[maybe_unused]] const bool endSignalsTaken = PlatformSignals::HandleEndRequests({});

using Clock = std::chrono::steady_clock;

// Runs find on the UI thread with every engine window until it returns true or seconds pass.
bool OnUiUntil(const std::function<bool(OWindow*)>& find, int seconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < deadline) {
        bool found = false;
        PlatformLoop::RunOnUiAndWait(
            [&] {
                // Window ids are SDL's, handed out from 1 upwards in this process.
                for (uint32_t id = 1; id < 256 && !found; ++id) {
                    auto* window = static_cast<OWindow*>(PlatformWindow::UserData(id));
                    if (window != nullptr && OWindow::IsLiveWindow(window)) found = find(window);
                }
            },
            2000);
        if (found) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

class SequenceTest : public ScratchFolderTest {
  protected:
    void SetUp() override {
        ScratchFolderTest::SetUp();
        OWindow::SetFrameThreads(true);
        windowsBefore = OWindow::LiveWindowCount();
    }

    // Copies the generated data files into the scratch folder; false when they are not built.
    bool CopyData() {
        const std::filesystem::path data = GeneratedDataFolder();
        if (data.empty()) return false;
        std::filesystem::copy(data, folder,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        return true;
    }

    // Runs the sequence with drive beside it on a thread of its own; a drive that cannot go on
    // ends the loop with 99.
    static int RunDriven(const std::function<bool()>& drive) {
        std::thread driver([&] {
            if (!drive()) PlatformLoop::PostQuit(99);
        });
        const int code = RunWindowSequence();
        driver.join();
        return code;
    }

    // Skips the intro with a click, as the player does.
    static bool SkipIntro() {
        return OnUiUntil(
            [](OWindow* window) {
                auto* intro = dynamic_cast<OWndIntro*>(window);
                if (intro == nullptr || intro->finished) return false;
                std::lock_guard guard(intro->lock);
                intro->KeyDown(ButtonLeft, 10, 10);
                intro->KeyUp(ButtonLeft, 10, 10);
                return true;
            },
            15);
    }

    // Runs act on the UI thread with the game window once it has drawn its board.
    static bool WithGame(const std::function<void(OMorvaneWindow*)>& act) {
        return OnUiUntil(
            [&](OWindow* window) {
                auto* game = dynamic_cast<OMorvaneWindow*>(window);
                if (game == nullptr || game->closing) return false;
                std::lock_guard guard(game->lock);
                if (game->PixelAt(16, 16) == Background) return false;
                act(game);
                return true;
            },
            15);
    }

    // Runs act on the UI thread with the first live window of type W that is not closing.
    template <class W> static bool WithWindow(const std::function<void(W*)>& act) {
        return OnUiUntil(
            [&](OWindow* window) {
                auto* w = dynamic_cast<W*>(window);
                if (w == nullptr || w->closing) return false;
                std::lock_guard guard(w->lock);
                act(w);
                return true;
            },
            15);
    }

    // What the platform layer delivers when the window manager closes a window (Alt+F4, the
    // close button of the frame, the task bar).
    static void CloseFromDesktop(OWindow* w) {
        PlatformWindow::Post(w->systemWindow, PlatformClose, 0, 0);
    }

    static std::string StateOnDisk() {
        std::string text;
        TScoresTable().ReadSealedFile("state.dat", text);
        return text;
    }

    // The game window's background (0x00RRGGBB), the colour start-up gives every window.
    static constexpr uint32_t Background = 0xc0c0ff;

    // Whether every window the test made has freed itself.
    bool AllGone() const {
        const size_t before = windowsBefore;
        return PlatformLoop::PumpUntil([before] { return OWindow::LiveWindowCount() == before; },
                                       5000);
    }

    SettingsGuard settings;
    size_t windowsBefore = 0;
};

TEST_F(SequenceTest, AClickSkipsTheIntroAndTheGameWindowsEndEndsTheSequenceWithZero) {
    if (!CopyData()) GTEST_SKIP() << "the generated data files are not built";

    bool clickedIntro = false;
    bool introStillShownAfterClick = false;
    std::string gameTitle;
    bool gameIsMain = false;
    int gameWidth = 0, gameHeight = 0;
    Clock::duration clickToGame{};

    std::thread driver([&] {
        Clock::time_point clickedAt;
        clickedIntro = OnUiUntil(
            [&](OWindow* window) {
                auto* intro = dynamic_cast<OWndIntro*>(window);
                if (intro == nullptr || intro->finished) return false;
                std::lock_guard guard(intro->lock);
                intro->KeyDown(ButtonLeft, 10, 10);
                intro->KeyUp(ButtonLeft, 10, 10);
                clickedAt = Clock::now();
                return true;
            },
            15);
        const bool sawGame = clickedIntro && OnUiUntil(
                                                 [&](OWindow* window) {
                                                     auto* game =
                                                         dynamic_cast<OMorvaneWindow*>(window);
                                                     if (game == nullptr) return false;
                                                     clickToGame = Clock::now() - clickedAt;
                                                     gameTitle = game->title;
                                                     gameIsMain = game->isMainWindow;
                                                     gameWidth = game->width;
                                                     gameHeight = game->height;
                                                     return true;
                                                 },
                                                 15);
        if (sawGame) {
            // The intro is shut down in the same pass that opens the game window.
            OnUiUntil(
                [&](OWindow* window) {
                    auto* intro = dynamic_cast<OWndIntro*>(window);
                    introStillShownAfterClick = intro != nullptr && !intro->closing;
                    return true;
                },
                1);
            // What the quit question's "Yes" does to the game window, and the wake-up.
            OnUiUntil(
                [&](OWindow* window) {
                    auto* game = dynamic_cast<OMorvaneWindow*>(window);
                    if (game == nullptr) return false;
                    game->finished = true;
                    PlatformWindow::Post(game->systemWindow, PlatformMouseMove, 0, 0);
                    return true;
                },
                5);
        } else {
            PlatformLoop::PostQuit(99);
        }
    });
    const int code = RunWindowSequence();
    driver.join();

    EXPECT_TRUE(clickedIntro);
    EXPECT_FALSE(introStillShownAfterClick);
    EXPECT_EQ(gameTitle, "Morvane");
    EXPECT_TRUE(gameIsMain);
    EXPECT_EQ(gameWidth, 710);
    EXPECT_EQ(gameHeight, 490);
    EXPECT_LT(clickToGame, std::chrono::seconds(3)) << "the click skips the intro at once";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(OWindow::LiveWindowCount(), 0u) << "both windows freed themselves";
}

TEST_F(SequenceTest, AnIntroWithoutItsClipsEndsWithOneBeforeTheGameWindow) {
    // Only two of the three logos: the third one fails the intro.
    ASSERT_TRUE(WriteSolidClip("CLP/KelLogo1.clp", {0x604080}, 300, 110));
    ASSERT_TRUE(WriteSolidClip("CLP/KelLogo2.clp", {0x604080}, 300, 110));
    const size_t windowsBefore = OWindow::LiveWindowCount();
    EXPECT_EQ(RunWindowSequence(), ExitLoadFailed);
    // Only the failed intro was made; no game window followed it.
    EXPECT_EQ(OWindow::LiveWindowCount(), windowsBefore + 1);
}

// A display that gives windows neither a surface nor a renderer: the game says so on standard
// error and ends with 1 before any window exists, never running unseen.
TEST_F(SequenceTest, AWindowThatCouldShowNothingEndsTheSequenceWithOne) {
    const size_t windowsBefore = OWindow::LiveWindowCount();
    PlatformWindow::ChoosePresentation(PlatformWindow::Presentation::Nothing);
    ::testing::internal::CaptureStderr();
    const int code = RunWindowSequence();
    const std::string said = ::testing::internal::GetCapturedStderr();
    PlatformWindow::ChoosePresentation(PlatformWindow::Presentation::Automatic);
    EXPECT_EQ(code, ExitLoadFailed);
    EXPECT_NE(said.find("neither a surface nor a renderer"), std::string::npos) << said;
    EXPECT_EQ(OWindow::LiveWindowCount(), windowsBefore);
}

TEST_F(SequenceTest, AnIntroClosedFromTheDesktopCountsAsFinishedAndTheGameWindowOpens) {
    if (!CopyData()) GTEST_SKIP() << "the generated data files are not built";
    for (int round = 0; round < 3; ++round) {
        bool gameOpened = false;
        size_t windowsAfterClose = 0;
        const int code = RunDriven([&] {
            const bool closed = OnUiUntil(
                [](OWindow* window) {
                    auto* intro = dynamic_cast<OWndIntro*>(window);
                    if (intro == nullptr || intro->finished) return false;
                    CloseFromDesktop(intro);
                    return true;
                },
                15);
            // Nothing else wakes the loop now: the game window must open from the close alone.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            windowsAfterClose = OWindow::LiveWindowCount();
            gameOpened = closed && WithGame([](OMorvaneWindow* game) {
                             game->finished = true;
                             PlatformWindow::Post(game->systemWindow, PlatformMouseMove, 0, 0);
                         });
            return gameOpened;
        });
        EXPECT_TRUE(gameOpened) << "round " << round;
        EXPECT_EQ(windowsAfterClose, windowsBefore + 1) << "round " << round << ": the game window";
        EXPECT_EQ(code, 0) << "round " << round;
        EXPECT_TRUE(AllGone()) << "round " << round;
    }
}

TEST_F(SequenceTest, AGameWindowClosedFromTheDesktopAsksTheQuitQuestionOnce) {
    if (!CopyData()) GTEST_SKIP() << "the generated data files are not built";
    gameType = GameType::Collector;
    int questions = 0;
    bool gameLivedOn = false;
    const int code = RunDriven([&] {
        if (!SkipIntro()) return false;
        OMorvaneWindow* game = nullptr;
        if (!WithGame([&](OMorvaneWindow* g) {
                game = g;
                gameType = GameType::TurnPlay;
                skin = 2;
                soundOn = false;
                // Twice: the second close finds the question open and asks nothing more.
                CloseFromDesktop(g);
                CloseFromDesktop(g);
            }))
            return false;
        PlatformLoop::RunOnUiAndWait([] {}, 2000);
        return WithWindow<OWndExit>([&](OWndExit* question) {
            for (uint32_t id = 1; id < 256; ++id) {
                auto* w = static_cast<OWindow*>(PlatformWindow::UserData(id));
                if (w != nullptr && dynamic_cast<OWndExit*>(w) != nullptr) ++questions;
            }
            gameLivedOn = OWindow::IsLiveWindow(game) && !game->finished;
            question->yesButton->ClickAction();
        });
    });
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(gameLivedOn) << "the game window waits for the answer";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(StateOnDisk(), "3\t2\t0\t") << "the quit question's Yes saves the settings";
}

TEST_F(SequenceTest, EndSignalsSaveTheSettingsAndEndWithZeroWithoutAQuestion) {
    if (!CopyData()) GTEST_SKIP() << "the generated data files are not built";
    const struct {
        int signal;
        GameType type;
        int32_t skinNumber;
        bool sound, questionOpen;
        const char* saved;
    } cases[] = {
        {SIGTERM, GameType::Remover, 4, false, false, "2\t4\t0\t"},
        {SIGINT, GameType::TurnPlay, 1, true, false, "3\t1\t1\t"},
        {SIGHUP, GameType::Collector, 6, false, true, "1\t6\t0\t"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove("state.dat");
        bool signalled = false;
        const int code = RunDriven([&] {
            if (!SkipIntro()) return false;
            if (!WithGame([&](OMorvaneWindow* game) {
                    gameType = c.type;
                    skin = c.skinNumber;
                    soundOn = c.sound;
                    if (c.questionOpen) game->OpenExitWindow();
                }))
                return false;
            signalled = ::kill(::getpid(), c.signal) == 0;
            return signalled;
        });
        EXPECT_TRUE(signalled) << c.signal;
        EXPECT_EQ(code, 0) << c.signal;
        EXPECT_EQ(StateOnDisk(), c.saved) << c.signal;
        soundOn = false;
        // The question was left open: the process ends with it, the test closes it.
        if (c.questionOpen) WithWindow<OWndExit>([](OWndExit* question) { question->Shutdown(); });
        EXPECT_TRUE(AllGone()) << c.signal;
    }
}

TEST_F(SequenceTest, AnEndSignalDuringTheIntroSavesTheSettingsAndEndsWithZero) {
    if (!CopyData()) GTEST_SKIP() << "the generated data files are not built";
    std::filesystem::remove("state.dat");
    gameType = GameType::Remover;
    skin = 3;
    soundOn = false;
    bool signalled = false;
    const int code = RunDriven([&] {
        // The intro is up and has not been skipped: no game window exists yet.
        if (!OnUiUntil([](OWindow* window) { return dynamic_cast<OWndIntro*>(window) != nullptr; },
                       15))
            return false;
        signalled = ::kill(::getpid(), SIGTERM) == 0;
        return signalled;
    });
    EXPECT_TRUE(signalled);
    EXPECT_EQ(code, 0);
    // The program ends when the sequence returns: the intro must be gone by then, not still
    // being torn down on its frame thread.
    EXPECT_EQ(OWindow::LiveWindowCount(), windowsBefore);
    EXPECT_EQ(StateOnDisk(), "2\t3\t0\t");
    EXPECT_TRUE(AllGone());
}

TEST_F(SequenceTest, ASecondRunOpensWithTheGameTypeSkinAndSoundTheFirstSaved) {
    if (!CopyData()) GTEST_SKIP() << "the generated data files are not built";
    // Skin 3 is one solid colour in every frame, so every square of the board shows it.
    constexpr uint32_t SkinRgb = 0x20a060;
    {
        ClipWriter clip(10);
        for (int frame = 0; frame < 10; ++frame) {
            std::vector<uint8_t> bgr;
            for (int i = 0; i < 32 * 32; ++i)
                bgr.insert(bgr.end(),
                           {uint8_t(SkinRgb), uint8_t(SkinRgb >> 8), uint8_t(SkinRgb >> 16)});
            clip.AddFrame(clip.AddImage(ClipWriter::Image::Bgr24(32, 32, bgr, 0x01000000)));
        }
        ASSERT_TRUE(clip.WriteFile("SKINS/3.clp"));
    }
    gameType = GameType::Collector;
    skin = 0;
    soundOn = true;

    // The first run: the player switches to Remover, chooses skin 3 and sound off, and quits.
    const int first = RunDriven([&] {
        if (!SkipIntro()) return false;
        if (!WithGame([](OMorvaneWindow* game) {
                game->SidePanel().Button(PanelButton::GameType)->ClickAction();
                game->OpenOptionsWindow();
            }))
            return false;
        if (!WithWindow<OWndOptions>([](OWndOptions* options) {
                options->Notify(options->skinBoxes[3], NotifyClick);
                options->soundButton->ClickAction();
                options->okButton->ClickAction();
            }))
            return false;
        if (!OnUiUntil(
                [](OWindow* window) {
                    auto* game = dynamic_cast<OMorvaneWindow*>(window);
                    if (game == nullptr || game->blocked) return false;
                    std::lock_guard guard(game->lock);
                    if (game->PixelAt(16, 16) != SkinRgb) return false;
                    game->SidePanel().Button(PanelButton::Close)->ClickAction();
                    return true;
                },
                15))
            return false;
        return WithWindow<OWndExit>([](OWndExit* question) { question->yesButton->ClickAction(); });
    });
    ASSERT_EQ(first, 0);
    ASSERT_TRUE(AllGone());

    // The second run starts from the defaults, as a new process would.
    gameType = GameType::Collector;
    skin = 0;
    soundOn = true;
    GameType typeSeen = GameType::Collector;
    int32_t skinSeen = -1;
    bool soundSeen = true;
    std::string typeCaption;
    uint32_t square = 0;
    const int second = RunDriven([&] {
        if (!SkipIntro()) return false;
        return WithGame([&](OMorvaneWindow* game) {
            typeSeen = gameType;
            skinSeen = skin;
            soundSeen = soundOn;
            typeCaption = game->SidePanel().Button(PanelButton::GameType)->GetCaption();
            square = game->PixelAt(16, 16);
            game->finished = true;
            PlatformWindow::Post(game->systemWindow, PlatformMouseMove, 0, 0);
        });
    });
    EXPECT_EQ(second, 0);
    EXPECT_EQ(typeSeen, GameType::Remover);
    EXPECT_EQ(typeCaption, "Remover");
    EXPECT_EQ(skinSeen, 3);
    EXPECT_FALSE(soundSeen);
    EXPECT_EQ(square, SkinRgb) << "the board is drawn from skin 3";
    EXPECT_TRUE(AllGone());
}

} // namespace
