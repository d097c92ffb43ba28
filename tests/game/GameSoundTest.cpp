// Whole games with sound on SDL's disk audio driver: every sound the game window asks for joins the
// mix in the order asked, the take-out sounds and the one game-over sound among them; with sound
// off nothing plays.
#include "DialogNames.h"
#include "Game.h"
#include "GeneratedGameTest.h"
#include "GeneratedData.h"
#include "PlatformLoop.h"
#include "PlatformPath.h"
#include "PlatformSound.h"
#include "ScratchFolder.h"
#include "Settings.h"
#include "SettingsGuard.h"
#include "TestSeed.h"
#include "WindowDefaults.h"
#include "WindowEnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// The driver is chosen when the player first opens audio, so it is set before any test runs.
const std::filesystem::path played =
    std::filesystem::temp_directory_path() / ("morvane-game-sound-" + std::to_string(getpid()));
const bool driverChosen = [] {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", played.c_str(), 1);
    return true;
}();

class GameSoundTest : public GeneratedGameTest {
  protected:
    GameSoundTest() : GeneratedGameTest("game-sound") {}

    void SetUp() override {
        ASSERT_TRUE(driverChosen);
        GeneratedGameTest::SetUp();
    }

    void PrepareData() override {
        PlatformSound::SetMixObserver([this](const std::string& path) {
            std::lock_guard lock(mutex);
            mixed.push_back(path);
        });
    }

    void PrepareGame() override {
        // The game's own call, recorded on the way.
        game->soundPlayer = [this](const std::string& name) {
            const std::string path = PlatformPath::Native(name);
            asked.push_back(path);
            EXPECT_TRUE(PlatformSound::Play(path)) << name;
        };
        game->pointerReader = [this](int& x, int& y) {
            x = pointerX;
            y = pointerY;
        };
    }

    void TearDown() override {
        HeadlessWindowTest::TearDown();
        PlatformSound::Stop();
        PlatformSound::SetMixObserver({});
        std::filesystem::remove(played);
    }

    // Plays random legal blocks with the pointer until the game is over; the seed picks them.
    void PlayWholeGame(GameType type, uint32_t seed) {
        gameType = type;
        game->ApplyGameTypeTexts();
        SeedRandom(seed);
        game->NewGame();
        std::mt19937 pick(seed);
        for (int move = 0; !game->ResultPending(); ++move) {
            ASSERT_LT(move, 400) << "the game did not end";
            ASSERT_TRUE(game->State().playerTurn);
            const int cell = LegalCell(pick);
            ASSERT_GE(cell, 0) << "no legal block although the game goes on";
            pointerX = (cell % boardColumns) * 32 + 9;
            pointerY = (cell / boardColumns) * 32 + 9;
            game->MouseMove(pointerX, pointerY);
            game->KeyDown(ButtonLeft, pointerX, pointerY);
            ASSERT_TRUE(game->Animating());
            for (int frames = 0; game->Animating(); ++frames) {
                ASSERT_LT(frames, 5000);
                now += 84;
                game->FrameStep(now);
            }
        }
    }

    // A cell of a legal block for the player, from a random start.
    int LegalCell(std::mt19937& pick) {
        const Node& live = game->State().live;
        const int start = static_cast<int>(pick() % boardCells);
        for (int k = 0; k < boardCells; ++k) {
            const int cell = (start + k) % boardCells;
            if (live.board[cell] == 0) continue;
            Node probe = live;
            probe.cells.clear();
            ClearVisitMarks();
            const int n = FloodFill(probe, cell, live.board[cell], 1);
            if (n >= live.minBlock && n <= live.maxBlock) return cell;
        }
        return -1;
    }

    std::vector<std::string> Mixed() {
        // Every accepted sound has joined the mix once the player is quiet.
        for (int k = 0; k < 2000 && PlatformSound::IsPlaying(); ++k)
            PlatformLoop::PumpFor(5);
        std::lock_guard lock(mutex);
        return mixed;
    }

    static long Count(const std::vector<std::string>& list, const char* name) {
        return std::count(list.begin(), list.end(), PlatformPath::Native(name));
    }

    std::vector<std::string> asked;
    std::mutex mutex;
    std::vector<std::string> mixed;
    uint32_t now = 1000;
    int pointerX = -100, pointerY = -100;
};

TEST_F(GameSoundTest, EverySoundOfAWholeGameIsPlayedInOrder) {
    const auto seed = static_cast<uint32_t>(TestSeed());
    struct Case {
        const char* name;
        GameType type;
    };
    for (const Case& c :
         {Case{"Collector", GameType::Collector}, Case{"Turn Play", GameType::TurnPlay}}) {
        SCOPED_TRACE(c.name);
        soundOn = true;
        asked.clear();
        {
            std::lock_guard lock(mutex);
            mixed.clear();
        }
        PlayWholeGame(c.type, seed + static_cast<uint32_t>(c.type));
        if (HasFatalFailure()) return;
        const std::vector<std::string> heard = Mixed();
        // What the game played, for the notes: every sound it asked for reached the mix.
        std::cout << c.name << ": " << asked.size() << " sounds asked, " << heard.size()
                  << " mixed (" << Count(heard, SoundDelete) << " del, " << Count(heard, SoundCheck)
                  << " check, " << Count(heard, SoundCongratulate) << " congr, "
                  << Count(heard, SoundEnd) << " end)\n";
        EXPECT_EQ(heard, asked);
        EXPECT_GE(Count(heard, SoundDelete), 1);
        if (c.type == GameType::TurnPlay) {
            EXPECT_GE(Count(heard, SoundCheck), 2);
        }
        // One game-over sound, the last one: the fanfare for a win, the other for anything else.
        const bool won = c.type == GameType::TurnPlay &&
                         game->State().playerScore >= game->State().computerScore;
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.back(), PlatformPath::Native(won ? SoundCongratulate : SoundEnd));
        EXPECT_EQ(Count(heard, SoundCongratulate) + Count(heard, SoundEnd), 1);
        game->SkipResultWindow();
    }
}

TEST_F(GameSoundTest, SoundOffPlaysNothingForAWholeGame) {
    soundOn = false;
    PlayWholeGame(GameType::Collector, static_cast<uint32_t>(TestSeed()));
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(Mixed().empty());
    EXPECT_FALSE(PlatformSound::IsPlaying());
}

} // namespace
