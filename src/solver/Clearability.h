// "Can this board still be cleared?": a clearing line when one is found, "no" only when it is
// proved (a colour with one square left, or every line tried on a small enough board), and
// "unknown" when the time ran out first.
#pragma once

#include "BeamSearch.h"
#include "Cubes.h"

#include <atomic>
#include <cstdint>

enum class ClearAnswer {
    Clearable,    // `line` empties the board (replayed by the board library)
    NotClearable, // proved: no line of take-outs empties the board
    Unknown,      // no clearing line found in the time, and no proof either way
};

struct ClearCheck {
    ClearAnswer answer = ClearAnswer::Unknown;
    SolverLine line;             // the clearing line, in Remover's scoring
    std::uint64_t positions = 0; // positions the exhaustive search visited
};

struct ClearRequest {
    Board board{};
    double seconds = 3.0;
    int threads = 1;
    // The positions the exhaustive search may visit before it gives up its proof; what it has
    // seen then is kept in memory (about 40 bytes each).
    std::uint64_t positionLimit = 4000000;
};

// Tries every line on the board, remembering positions already shown not to clear, until it has
// tried them all or reaches the limit; then searches for a clearing line for the time left.
// `cancel`, when given, ends it early from another thread with Unknown (or a line found by then).
ClearCheck CheckClearable(const ClearRequest& request, const std::atomic<bool>* cancel = nullptr);
