// One beam search over take-outs: every position of a layer is expanded, its children are ranked
// first by a cheap evaluation and then by a greedy playout to the end, repeated positions are
// dropped and the best `width` go on to the next layer.
#pragma once

#include "Playout.h"
#include "Position.h"
#include "ScoringRule.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

// One take-out of a line: a square of the block in the game's coordinates (row 0 at the top),
// before the block is taken.
struct LineMove {
    std::int8_t column;
    std::int8_t row;
    friend bool operator==(const LineMove&, const LineMove&) = default;
};

// A line of take-outs with its score under a rule and whether it empties the board.
struct SolverLine {
    std::vector<LineMove> moves;
    int score = 0;
    bool cleared = false;
};

struct BeamSettings {
    ScoringRule rule = ScoringRule::SameGame;
    int width = 1;
    // Children kept after the cheap evaluation, per place in the beam; they are then played out.
    int overSample = 20;
    // Rank the kept children by a greedy playout to the end (false: by the cheap evaluation).
    bool playouts = true;
    // How much the cheap evaluation counts what the most common colour of the start could score
    // as one block, and what the blocks of a position are worth now.
    double colourWeight = 0.3;
    double blockWeight = 1.0;
    // The colour held back for one large block at the end: 0 for the most common one at the start.
    int heldBack = 0;
    // Drop children that repeat a position of the same layer.
    bool dropRepeats = true;
    // Random spread of the playouts' choices and of the cheap evaluation, so that beams differ.
    double noise = 0.0;
    std::uint64_t seed = 1;
    // Take-outs made before the root, when a beam starts from a position along a line: the
    // clearing bonus of some rules counts them.
    int movesBefore = 0;
    // The sizes the first take-out may have (the game's bounds at the root).
    int firstMin = 2;
    int firstMax = 100000;
};

class LayerWorkers;

class BeamSearch {
  public:
    // Runs one beam from `root` and calls `found` with every complete line better than any it found
    // before. Returns false when `stop` was raised before the beam ended.
    bool Run(const Position& root, const BeamSettings& settings, const std::atomic<bool>& stop,
             const std::function<void(const SolverLine&)>& found);

    // The greedy playout alone from `root` (the first take-out within the settings' bounds): a
    // line in well under a millisecond.
    SolverLine Greedy(const Position& root, const BeamSettings& settings);

    // The colour a beam holds back under these settings.
    static int HeldBack(const Position& root, const BeamSettings& settings);

    // Whether the last Run that ended kept every position of every layer: its best line is then
    // the best there is.
    bool Exhaustive() const { return exhaustive; }

    // Positions whose blocks were found over this object's life, for the benchmark.
    std::uint64_t Expanded() const;

    // Threads that share the playouts of each layer with the caller of Run; none by default. They
    // must outlive the runs that use them.
    void UseWorkers(LayerWorkers* helpers) { workers = helpers; }

  private:
    struct Entry {
        Position position;
        std::int32_t score;
        // Index into trails of the move that reached it, -1 at the root; while a layer is being
        // built, the index of the parent in the layer before.
        std::int32_t trail;
        std::uint16_t square; // the square taken out to reach it
        double value;
        double blocks; // what the blocks it holds are worth now
    };
    struct Candidate {
        double value;
        std::int32_t parent; // index into the current layer
        std::uint16_t square;
    };
    struct Trail {
        std::int32_t previous;
        std::uint16_t square;
    };
    // The best line a worker played in one layer: the child it started from and its playout.
    struct alignas(64) Best {
        int score = INT32_MIN;
        bool cleared = false;
        std::size_t child = 0;
        std::vector<std::uint16_t> moves;
    };

    // The spread and one playout for each of `workerCount` workers, for the settings.
    void Prepare(int workerCount);
    SolverLine MakeLine(int score, bool cleared, std::int32_t trail, const std::uint16_t* extra,
                        int extraCount) const;

    BeamSettings settings;
    int heldBack = 1;
    std::uint64_t spread = 1;
    double Spread();

    std::vector<Entry> layer;
    std::vector<Entry> next;
    std::vector<Candidate> candidates;
    std::vector<Trail> trails;
    std::vector<std::uint64_t> seen;
    std::vector<std::int32_t> seenAt; // the index in next of each position in seen
    bool exhaustive = false;
    std::vector<Playout> playouts; // one for each worker
    std::vector<Best> bests;       // one for each worker
    LayerWorkers* workers = nullptr;
    std::uint64_t expanded = 0;
};
