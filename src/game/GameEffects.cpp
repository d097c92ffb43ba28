// GameEffects: floating points and the cleared-board banner as texts of the game window, moved and
// released by the frame clock. Touches the engine window and the texts.
#include "GameEffects.h"

#include "DialogNames.h"
#include "OText.h"
#include "OWindow.h"
#include "Translate.h"

namespace {

// Above the squares and the hint markers, below the keyboard cursor's ring.
constexpr int32_t EffectDepth = 2;

// 26000 as the game writes it: 26,000. Built by appending: GCC 12 sees a false overlap in
// insertions and chained additions (-Wrestrict).
std::string Thousands(int32_t value) {
    const std::string digits = std::to_string(value < 0 ? -static_cast<int64_t>(value) : value);
    std::string out;
    if (value < 0) out += '-';
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// A text drawn over the squares: it must not catch the pointer or hide behind them.
OText* MakeText(const std::string& chars, int height, uint32_t colour) {
    auto* text = new OText(chars.c_str());
    text->style.height = height;
    text->style.weight = 800;
    text->style.colour = colour;
    return text;
}

} // namespace

GameEffects::GameEffects(OWindow& owner) : window(owner) {}

void GameEffects::FloatPoints(int32_t points, int x, int y) {
    if (points <= 0 || !animated) return;
    std::string chars = "+";
    chars += Thousands(points);
    OText* text = MakeText(chars, 24, ColourYellow);
    window.AddGraph(text);
    text->MoveTo(x - text->width / 2, y - text->height / 2, EffectDepth);
    floats.push_back({text, text->x, text->y, 0});
}

void GameEffects::Celebrate(int32_t bonus, int boardSide) {
    if (banner != nullptr) Release(banner);
    // Translators: the banner over a cleared board; %s is the bonus, as "26,000".
    bannerText = Translate::Format(Tr("Board cleared! Bonus %s"), Thousands(bonus).c_str());
    banner = MakeText(bannerText, 34, ColourYellow);
    window.AddGraph(banner);
    banner->MoveTo((boardSide - banner->width) / 2, (boardSide - banner->height) / 2, EffectDepth);
    bannerStart = 0;
}

void GameEffects::Step(uint32_t now) {
    for (auto it = floats.begin(); it != floats.end();) {
        if (it->start == 0) it->start = now;
        const uint32_t age = now - it->start;
        if (age >= FloatMs || !IsLive(it->text)) {
            if (IsLive(it->text)) Release(it->text);
            it = floats.erase(it);
            continue;
        }
        // Only what changed is reported, so that a frame redraws the points only when they look
        // different.
        const int top = it->y - static_cast<int>(FloatRise * age / FloatMs);
        if (it->text->y != top) it->text->MoveTo(it->x, top, it->text->z);
        const uint32_t fade =
            age <= FadeFromMs ? 0 : 255 * (age - FadeFromMs) / (FloatMs - FadeFromMs);
        if (it->text->alpha != fade) it->text->SetAlpha(static_cast<int32_t>(fade));
        ++it;
    }
    if (banner == nullptr) return;
    if (bannerStart == 0) bannerStart = now;
    const uint32_t age = now - bannerStart;
    if (age >= CelebrationMs || !IsLive(banner)) {
        if (IsLive(banner)) Release(banner);
        banner = nullptr;
        return;
    }
    // The banner flashes between yellow and white, the short effect of a cleared board.
    const uint32_t colour = !animated || (age / FlashMs) % 2 == 0 ? ColourYellow : ColourWhite;
    if (banner->style.colour != colour) {
        banner->style.colour = colour;
        banner->SetText(bannerText.c_str());
    }
}

bool GameEffects::BannerEndsAt(uint32_t& at) const {
    if (banner == nullptr || bannerStart == 0) return false;
    at = bannerStart + CelebrationMs;
    return true;
}

void GameEffects::Clear() {
    for (const Float& f : floats)
        if (IsLive(f.text)) Release(f.text);
    floats.clear();
    if (IsLive(banner)) Release(banner);
    banner = nullptr;
}

std::vector<std::string> GameEffects::FloatingTexts() const {
    std::vector<std::string> texts;
    for (const Float& f : floats)
        if (IsLive(f.text)) texts.push_back(f.text->chars);
    return texts;
}
