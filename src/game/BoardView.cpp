// BoardView: builds the board's sprites from the skin clip, lights blocks, draws the cursor's ring
// and plays a take-out back step by step. Touches the graphics and the engine window.
#include "BoardView.h"

#include "Blit.h"
#include "DialogNames.h"
#include "OBitmap.h"
#include "OClip.h"
#include "OWindow.h"
#include "Settings.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace {

constexpr int framesPerColour = 2;
static_assert(SkinFrames == framesPerColour * colourCount,
              "a skin's frames are the sprites' looks");
constexpr int32_t fadeGone = 200;
constexpr int32_t fallNotStarted = 1000;
// The hint's markers lie above the squares and under the cursor's ring: each depth is drawn over
// the ones below it where they change, so a marker shown or taken away under the ring leaves it
// whole.
constexpr int32_t hintDepth = 1;
constexpr int32_t ringDepth = 3;

} // namespace

BoardView::BoardView(OWindow& host) : window(host) {}

bool BoardView::LoadSkin(int skin) {
    // The new skin is read before the old one goes, so that a missing or wrong file leaves a skin
    // that undo, redo and new games can still draw with.
    auto* clip = new OClip();
    const std::string path = "SKINS\\" + std::to_string(skin) + ".clp";
    if (!clip->LoadFile(path.c_str()) || clip->frameCount != SkinFrames) {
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
        const auto stride = static_cast<int>(ImageStride(CellSize, 24));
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
    const auto stride = static_cast<int>(ImageStride(CellSize, 24));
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

uint32_t BoardView::Now() const {
    return clock ? clock() : OWindow::Clock();
}

uint32_t BoardView::BlinkStepTime(int n) const {
    return blinkStart + static_cast<uint32_t>(std::lround(n * StepMs));
}

uint32_t BoardView::SettleStepTime(int n) const {
    if (n <= 1) return settleStart;
    return settleStart + static_cast<uint32_t>(std::lround(firstGap + (n - 2) * StepMs));
}

void BoardView::StartBlink(const std::vector<int32_t>& cells) {
    blinking = cells;
    blinkTicks = blinkToggles = 0;
    // The blink's first step comes one step after the frame that started it.
    blinkStart = Now();
    phase = GamePhase::Blink;
}

bool BoardView::BlinkStep(uint32_t now) {
    while (phase == GamePhase::Blink &&
           static_cast<int32_t>(now - BlinkStepTime(blinkTicks + 1)) >= 0) {
        // Without animations the block stays lit while it would blink.
        Light(blinking, !animationsOn || blinkToggles % 2 == 1);
        ++blinkTicks;
        if (blinkTicks % 4 == 0) {
            if (blinkTicks % 8 == 0) Play(SoundCheck);
            ++blinkToggles;
        }
        if (blinkToggles < 4) continue;
        phase = GamePhase::Waiting;
        blinkTicks = blinkToggles = 0;
        blinking.clear();
        return true;
    }
    return false;
}

bool BoardView::NextChange(uint32_t& at) const {
    if (phase != GamePhase::Blink) return false;
    at = BlinkStepTime(blinkTicks + 1);
    return true;
}

bool BoardView::NextStepAt(uint32_t& at) const {
    if (NextChange(at)) return true;
    if (phase == GamePhase::Waiting || !settleTimed) return false;
    at = SettleStepTime(settleSteps + 1);
    return true;
}

bool BoardView::MovesByTime() const {
    return animationsOn &&
           (phase == GamePhase::Fade || phase == GamePhase::Fall || phase == GamePhase::Close);
}

void BoardView::StartSettle(Settle next) {
    settle = std::move(next);
    fadeLevel = 0;
    fallRow = fallNotStarted;
    settleTimed = false;
    settleSteps = 0;
    firstGap = StepMs;
    phase = GamePhase::Fade;
}

bool BoardView::SettleStep() {
    if (phase == GamePhase::Fade) FadeLevelStep();
    if (phase == GamePhase::Fall) {
        FallStep();
        // The move ends in the step its last square comes to rest: a closing column is the next
        // step, a board that closes none is settled now.
        if (phase != GamePhase::Close || !settle.shifts.empty()) return false;
        EndMove();
        return true;
    }
    if (phase == GamePhase::Close) {
        CloseStep();
        return true;
    }
    return false;
}

bool BoardView::AdvanceSettle(uint32_t now) {
    if (phase != GamePhase::Fade && phase != GamePhase::Fall && phase != GamePhase::Close)
        return false;
    if (!animationsOn) {
        // One frame from the lit block to the settled board.
        for (;;) {
            if (SettleStep()) return true;
            if (phase == GamePhase::Waiting) return false;
        }
    }
    if (!settleTimed) {
        settleTimed = true;
        settleStart = now;
    }
    while (static_cast<int32_t>(now - SettleStepTime(settleSteps + 1)) >= 0) {
        ++settleSteps;
        if (SettleStep()) return true;
    }
    const uint32_t from = SettleStepTime(settleSteps);
    const uint32_t to = SettleStepTime(settleSteps + 1);
    const double fraction = to == from ? 0.0 : static_cast<double>(now - from) / (to - from);
    ShowBetweenSteps(std::clamp(fraction, 0.0, 1.0));
    return false;
}

void BoardView::FadeStep() {
    if (phase != GamePhase::Fade || settleTimed || !animationsOn) return;
    settleTimed = true;
    settleStart = Now();
    firstGap = StepMs / 2;
    settleSteps = 1;
    FadeLevelStep();
}

void BoardView::PlaceAll() {
    for (int cell = 0; cell < boardCells; ++cell)
        PlaceSprite(sprites[cell], (cell % boardColumns) * CellSize,
                    (cell / boardColumns) * CellSize);
}

void BoardView::PlaceSprite(OClip* sprite, int x, int y) {
    if (sprite == nullptr || (sprite->x == x && sprite->y == y)) return;
    sprite->MoveTo(x, y, sprite->z);
}

void BoardView::ShowBetweenSteps(double fraction) {
    const auto between = [fraction](int from, int to) {
        return from + static_cast<int>(std::lround((to - from) * fraction));
    };
    // The moves of the next keyframe, resolved on a copy of the cells so that a square that steps
    // more than once goes straight to where it ends.
    const std::vector<SquareMove>* moves = nullptr;
    if (phase == GamePhase::Fade) {
        const int32_t next = fadeLevel * 2 + 10;
        // Levels in between by time; the last step takes the squares away, so they fade on to
        // nearly nothing.
        const int32_t level = between(fadeLevel, std::min(next, 255));
        for (int cell : settle.removed) {
            OClip* sprite = sprites[cell];
            if (sprite == nullptr) continue;
            const int32_t frame = sprite->tag * framesPerColour + 1;
            if (frame < static_cast<int32_t>(sprite->children.size()) &&
                IsLive(sprite->children[frame]) &&
                sprite->children[frame]->alpha != static_cast<uint32_t>(level))
                sprite->children[frame]->SetAlpha(level);
        }
        if (next < fadeGone) return;
        // The step that takes the block away also drops the squares above its top row.
        if (!settle.fall.empty()) moves = &settle.fall.front().moves;
    } else if (phase == GamePhase::Fall) {
        for (const FallRow& row : settle.fall)
            if (row.row == fallRow) moves = &row.moves;
    } else if (phase == GamePhase::Close) {
        moves = &settle.shifts;
    }
    if (moves == nullptr || moves->empty()) return;
    std::array<OClip*, boardCells> after = sprites;
    for (const SquareMove& step : *moves) {
        after[step.to] = after[step.from];
        after[step.from] = nullptr;
    }
    for (int to = 0; to < boardCells; ++to) {
        OClip* sprite = after[to];
        if (sprite == nullptr || sprite == sprites[to]) continue;
        const auto source = std::find(sprites.begin(), sprites.end(), sprite);
        if (source == sprites.end()) continue;
        const int from = static_cast<int>(source - sprites.begin());
        PlaceSprite(sprite,
                    between((from % boardColumns) * CellSize, (to % boardColumns) * CellSize),
                    between((from / boardColumns) * CellSize, (to / boardColumns) * CellSize));
    }
}

void BoardView::Stop() {
    // A playback ended midway leaves no square between two cells.
    PlaceAll();
    phase = GamePhase::Waiting;
    blinking.clear();
    blinkTicks = blinkToggles = 0;
    fadeLevel = 0;
    fallRow = fallNotStarted;
    settle = {};
    settleTimed = false;
    settleSteps = 0;
}

void BoardView::FadeLevelStep() {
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

const FallRow* BoardView::RowToFall() const {
    for (const FallRow& row : settle.fall)
        if (row.row == fallRow) return &row;
    return nullptr;
}

void BoardView::FallStep() {
    // One row of the block per step, from its top row down, as the settle lists them; a row under
    // which nothing falls is passed in the same step, so that the board never stands still while
    // the take-out runs.
    if (fallRow == fallNotStarted && !settle.fall.empty()) fallRow = settle.fall.front().row;
    bool first = true;
    for (const FallRow* row = RowToFall(); row != nullptr && (first || row->moves.empty());
         row = RowToFall()) {
        first = false;
        // Each stack that comes to rest on something plays the sound; the player mixes them.
        for (int32_t landing = 0; landing < row->landings; ++landing)
            Play(SoundDelete);
        for (const SquareMove& step : row->moves)
            MoveSprite(step);
        ++fallRow;
    }
    if (RowToFall() != nullptr) return;
    settle.fall.clear();
    phase = GamePhase::Close;
    fallRow = fallNotStarted;
}

void BoardView::CloseStep() {
    // Every column closing in one step, its sound with it; the move ends there.
    for (const SquareMove& step : settle.shifts)
        MoveSprite(step);
    if (!settle.shifts.empty()) Play(SoundDelete);
    EndMove();
}

void BoardView::EndMove() {
    phase = GamePhase::Waiting;
    fallRow = fallNotStarted;
    settle = {};
}

void BoardView::MoveSprite(const SquareMove& step) {
    OClip* sprite = sprites[step.from];
    sprites[step.from] = nullptr;
    sprites[step.to] = sprite;
    PlaceSprite(sprite, (step.to % boardColumns) * CellSize, (step.to / boardColumns) * CellSize);
}

void BoardView::Play(const char* name) const {
    if (playSound) playSound(name);
}
