// GameEffects, what the board shows over its squares when something happens: the points of each
// take-out floating up from the block for a moment, and the celebration of a cleared board with
// its bonus. Driven by the game window's frame clock. Touches the engine window and the texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class OText;
class OWindow;

class GameEffects {
  public:
    // How long the points of a take-out float, and how far they rise, in milliseconds and pixels.
    static constexpr uint32_t FloatMs = 900;
    static constexpr int FloatRise = 36;
    // From this age on the points fade out, evenly, to nothing at FloatMs: a text that only rose
    // would change one pixel every 25 ms, so that once the squares have settled the picture would
    // stand still for one frame and move in the next; the fade changes it in every frame.
    static constexpr uint32_t FadeFromMs = 250;
    // How long a cleared board is celebrated, and how often the banner changes its colour.
    static constexpr uint32_t CelebrationMs = 2400;
    static constexpr uint32_t FlashMs = 200;

    explicit GameEffects(OWindow& window);

    // Without animations nothing floats and the banner stands still until its time is over.
    bool animated = true;

    // "+points" rising from (x, y), the middle of the block taken out, in board pixels.
    void FloatPoints(int32_t points, int x, int y);
    // The banner "Board cleared! Bonus 26,000" over the board's middle, flashing.
    void Celebrate(int32_t bonus, int boardSide);
    // One frame at the frame clock's now: moves and ends the effects.
    void Step(uint32_t now);
    // Ends every effect at once (a new game, undo).
    void Clear();
    // True while an effect is still showing.
    bool Active() const { return !floats.empty() || banner != nullptr; }
    // The frame clock's time at which the banner goes; false without a banner or before its
    // first frame.
    bool BannerEndsAt(uint32_t& at) const;

    // What is shown, for tests.
    const std::string& BannerText() const { return bannerText; }
    std::vector<std::string> FloatingTexts() const;

  private:
    struct Float {
        OText* text = nullptr;
        int x = 0, y = 0;
        uint32_t start = 0; // 0 until the first frame
    };

    OWindow& window;
    std::vector<Float> floats;
    OText* banner = nullptr;
    std::string bannerText;
    uint32_t bannerStart = 0;
};
