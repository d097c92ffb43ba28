// BoardView: builds the board's sprites from the skin clip, lights blocks, draws the cursor's ring
// and plays a take-out back step by step. Touches the graphics and the engine window.
#include "BoardView.h"

#include "DialogNames.h"
#include "OBitmap.h"
#include "OClip.h"
#include "OWindow.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

constexpr int framesPerColour = 2;
constexpr int skinFrames = framesPerColour * colourCount;
constexpr int32_t fadeGone = 200;
constexpr int32_t fallNotStarted = 1000;
constexpr int32_t ringDepth = 1;
// The hint's markers lie above the squares and under the cursor's ring.
constexpr int32_t hintDepth = 1;

} // namespace

BoardView::BoardView(OWindow& host) : window(host) {}

bool BoardView::LoadSkin(int skin) {
    // The new skin is read before the old one goes, so that a missing or wrong file leaves a skin
    // that undo, redo and new games can still draw with.
    auto* clip = new OClip();
    const std::string path = "SKINS\\" + std::to_string(skin) + ".clp";
    if (!clip->LoadFile(path.c_str()) || clip->frameCount != skinFrames) {
        Release(clip);
        return false;
    }
    ReleaseSkin();
    clip->SetKeep(true);
    skinClip = clip;
    return true;
}

void BoardView::ReleaseSkin() {
    if (skinClip != nullptr && IsLive(skinClip)) {
        // A released skin lives on in its clones until the last of them goes.
        skinClip->SetKeep(false);
        Release(skinClip);
    }
    skinClip = nullptr;
}

void BoardView::WindowClosing() {
    ReleaseSkin();
    sprites.fill(nullptr);
    // The window releases the markers with every other drawable.
    hintMarkers.clear();
    hintCells.clear();
}

void BoardView::ShowHint(const std::vector<int32_t>& cells) {
    ClearHint();
    for (const int32_t cell : cells) {
        if (cell < 0 || cell >= boardCells) continue;
        auto* marker = new OBitmap();
        marker->CreateBlank(CellSize, CellSize);
        const int stride = ((24 * CellSize + 31) & ~31) / 8;
        const int middle = CellSize / 2;
        for (int y = 0; y < CellSize; ++y) {
            uint8_t* row = marker->pixels + static_cast<size_t>(y) * stride;
            for (int x = 0; x < CellSize; ++x) {
                // A white dot inside a black one in the middle of the square: unlike the lit frame
                // and the cursor's ring at the edge, and seen on light and dark squares alike.
                const int dx = 2 * (x - middle) + 1;
                const int dy = 2 * (y - middle) + 1;
                const int distance = dx * dx + dy * dy; // four times the squared distance
                const uint8_t value = distance <= 4 * HintDotRadius * HintDotRadius
                                          ? 255
                                          : (distance <= 4 * HintRimRadius * HintRimRadius ? 1 : 0);
                row[x * 3] = row[x * 3 + 1] = row[x * 3 + 2] = value;
            }
        }
        marker->colourKey = 0;
        marker->MoveTo((cell % boardColumns) * CellSize, (cell / boardColumns) * CellSize,
                       hintDepth);
        // Added drawables report nothing by themselves: the marker shows once it is in place.
        marker->SetVisible(false);
        window.AddGraph(marker);
        marker->SetVisible(true);
        hintMarkers.push_back(marker);
    }
    hintCells = cells;
}

void BoardView::ClearHint() {
    for (OBitmap* marker : hintMarkers)
        if (IsLive(marker)) Release(marker);
    hintMarkers.clear();
    hintCells.clear();
}

void BoardView::ShowBoard(const Board& board) {
    if (skinClip == nullptr || !IsLive(skinClip)) return;
    for (int cell = 0; cell < boardCells; ++cell) {
        if (sprites[cell] != nullptr) {
            Release(sprites[cell]);
            sprites[cell] = nullptr;
        }
        const int colour = board[cell];
        if (colour >= 1 && colour <= colourCount) sprites[cell] = MakeSprite(cell, colour - 1);
    }
}

OClip* BoardView::MakeSprite(int cell, int32_t tag) {
    auto* sprite = dynamic_cast<OClip*>(skinClip->Clone());
    if (sprite == nullptr) return nullptr;
    sprite->MoveTo((cell % boardColumns) * CellSize, (cell / boardColumns) * CellSize, 0);
    sprite->tag = tag;
    window.AddGraph(sprite);
    // Adding resets the clip to its first frame, so the square's frame is chosen afterwards, and
    // shown at once rather than at the clip's first step.
    sprite->ShowFrame(tag * framesPerColour);
    return sprite;
}

void BoardView::Light(const std::vector<int32_t>& cells, bool lit) {
    for (int cell : cells)
        ShowCell(cell, lit);
}

void BoardView::ShowCell(int cell, bool highlighted) {
    OClip* sprite = sprites[cell];
    if (sprite == nullptr) return;
    // Shown at once, so the highlight follows the pointer within the input's own frame.
    sprite->ShowFrame(sprite->tag * framesPerColour + (highlighted ? 1 : 0));
}

int32_t BoardView::ColourAt(int cell) const {
    return sprites[cell] != nullptr ? sprites[cell]->tag : -1;
}

void BoardView::BuildCursorRing() {
    cursorRing = new OBitmap();
    cursorRing->CreateBlank(CellSize, CellSize);
    const int stride = ((24 * CellSize + 31) & ~31) / 8;
    for (int y = 0; y < CellSize; ++y) {
        uint8_t* row = cursorRing->pixels + static_cast<size_t>(y) * stride;
        for (int x = 0; x < CellSize; ++x) {
            // Distance from the cell's border: black, then white, then black again, so that the
            // ring stands out on light and dark squares alike; the middle stays clear.
            const int edge = std::min(std::min(x, y), std::min(CellSize - 1 - x, CellSize - 1 - y));
            const uint8_t value = edge < 2 ? 1 : (edge < 5 ? 255 : (edge < 6 ? 1 : 0));
            row[x * 3] = row[x * 3 + 1] = row[x * 3 + 2] = value;
        }
    }
    // Black (0) is the clear middle; the ring's dark lines are 0x010101.
    cursorRing->colourKey = 0;
    cursorRing->SetVisible(false);
    // One depth above the squares: the window draws it over whatever changes under it, and the
    // squares again where it appears or leaves.
    cursorRing->MoveTo(0, 0, ringDepth);
    window.AddGraph(cursorRing);
}

void BoardView::ShowCursorRing(int column, int row, bool shown) {
    if (!IsLive(cursorRing)) return;
    if (shown) cursorRing->MoveTo(column * CellSize, row * CellSize, ringDepth);
    cursorRing->SetVisible(shown);
}

void BoardView::StartBlink(const std::vector<int32_t>& cells) {
    blinking = cells;
    blinkTicks = blinkToggles = 0;
    phase = GamePhase::Blink;
}

bool BoardView::BlinkStep() {
    if (phase != GamePhase::Blink) return false;
    Light(blinking, blinkToggles % 2 == 1);
    ++blinkTicks;
    if (blinkTicks % 4 == 0) {
        if (blinkTicks % 8 == 0) Play(SoundCheck);
        ++blinkToggles;
    }
    if (blinkToggles < 4) return false;
    phase = GamePhase::Waiting;
    blinkTicks = blinkToggles = 0;
    blinking.clear();
    return true;
}

void BoardView::StartSettle(Settle next) {
    settle = std::move(next);
    fadeLevel = 0;
    fallRow = fallNotStarted;
    slid = false;
    phase = GamePhase::Fade;
}

bool BoardView::AdvanceSettle() {
    if (phase == GamePhase::Fade) FadeStep();
    if (phase == GamePhase::Fall) FallStep();
    if (phase == GamePhase::Close) return CloseStep();
    return false;
}

void BoardView::Stop() {
    phase = GamePhase::Waiting;
    blinking.clear();
    blinkTicks = blinkToggles = 0;
    fadeLevel = 0;
    fallRow = fallNotStarted;
    slid = false;
    settle = {};
}

void BoardView::FadeStep() {
    if (phase != GamePhase::Fade) return;
    fadeLevel = fadeLevel * 2 + 10;
    for (int cell : settle.removed) {
        OClip* sprite = sprites[cell];
        if (sprite == nullptr) continue;
        const int32_t frame = sprite->tag * framesPerColour + 1;
        sprite->ShowFrame(frame);
        if (frame < static_cast<int32_t>(sprite->children.size()) &&
            IsLive(sprite->children[frame]))
            sprite->children[frame]->SetAlpha(fadeLevel);
    }
    if (fadeLevel < fadeGone) return;
    phase = GamePhase::Fall;
    fadeLevel = 0;
    for (int cell : settle.removed) {
        if (sprites[cell] == nullptr) continue;
        Release(sprites[cell]);
        sprites[cell] = nullptr;
    }
}

void BoardView::FallStep() {
    // One row of the block per frame, from its top row down, as the settle lists them.
    if (fallRow == fallNotStarted && !settle.fall.empty()) fallRow = settle.fall.front().row;
    const FallRow* closing = nullptr;
    for (const FallRow& row : settle.fall)
        if (row.row == fallRow) closing = &row;
    ++fallRow;
    if (closing == nullptr) {
        settle.fall.clear();
        phase = GamePhase::Close;
        fallRow = fallNotStarted;
        return;
    }
    // Each stack that comes to rest on something plays the sound; the player drops a sound asked
    // for while one plays.
    for (int32_t landing = 0; landing < closing->landings; ++landing)
        Play(SoundDelete);
    for (const SquareMove& step : closing->moves)
        MoveSprite(step);
}

bool BoardView::CloseStep() {
    // All the column closing in one frame; the next frame plays the sound and ends the move.
    if (!settle.shifts.empty()) {
        for (const SquareMove& step : settle.shifts)
            MoveSprite(step);
        settle.shifts.clear();
        slid = true;
        return false;
    }
    if (slid) Play(SoundDelete);
    slid = false;
    phase = GamePhase::Waiting;
    settle = {};
    return true;
}

void BoardView::MoveSprite(const SquareMove& step) {
    OClip* sprite = sprites[step.from];
    sprites[step.from] = nullptr;
    sprites[step.to] = sprite;
    if (sprite == nullptr) return;
    sprite->MoveTo((step.to % boardColumns) * CellSize, (step.to / boardColumns) * CellSize,
                   sprite->z);
}

void BoardView::Play(const char* name) const {
    if (playSound) playSound(name);
}
