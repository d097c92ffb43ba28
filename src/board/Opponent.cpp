// The computer opponent: Expand and Evaluate build the search tree node by node; ChooseMove makes
// the same choice depth first over one board per level, without building the tree.
#include "Opponent.h"

#include "BlockWalk.h"
#include "Rules.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int worstTotal = -1000000000;

int SearchPoints(int size) {
    return BlockPoints(size, GameType::TurnPlay);
}

// A turn's sizes rise strictly from at least 1 and share 225 squares: 1 + 2 + ... + 20 <= 225, so
// no sequence holds more than 20 take-outs, and the search never goes below level 20.
constexpr int deepestLevel = 20;

// pointsUpTo[n] = the points of blocks of 1, 2, ..., n squares together.
const std::array<int, boardCells + 1> pointsUpTo = [] {
    std::array<int, boardCells + 1> sums{};
    for (int size = 1; size <= boardCells; ++size)
        sums[size] = sums[size - 1] + SearchPoints(size);
    return sums;
}();

// A legal block of a search level. Its cells lie in the level that found it or in an ancestor
// level, which stays untouched while its descendants are searched, so a child can take over its
// parent's blocks without copying them.
struct Block {
    std::int16_t firstCell; // where its cells start in the cells of level `level`
    std::int16_t size;
    std::int8_t level;
    std::int8_t colour;
    std::int8_t firstColumn;
    std::int8_t lastColumn;
};

// One level of the depth-first search: the board of the node being searched and its legal blocks.
struct Level {
    Board board;
    std::array<std::int32_t, colourCount> colourCounts;
    int squares;
    std::array<std::uint8_t, boardCells> marks;
    std::array<std::int16_t, boardCells> cells; // the cells of the blocks found at this level
    std::array<Block, boardCells> blocks;
    std::array<std::int16_t, boardCells> order; // block indices, smallest block first
    int blockCount;
};

// Adds to level.blocks the blocks of level.board whose size lies in [minBlock, maxBlock] and that
// have a cell in columns firstColumn ... lastColumn, met in index order.
void CollectBlocks(Level& level, int depth, int minBlock, int maxBlock, int firstColumn,
                   int lastColumn) {
    level.marks.fill(0);
    int used = 0;
    for (int rowStart = 0; rowStart < boardCells; rowStart += boardColumns) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const int start = rowStart + column;
            const int colour = level.board[start];
            if (colour == 0 || level.marks[start] != 0) continue;
            std::int16_t* out = level.cells.data() + used;
            int leftmost = column;
            int rightmost = column;
            const int size =
                CollectBlock(level.board, level.marks, start, colour, 1, [&](int cell) {
                    *out++ = static_cast<std::int16_t>(cell);
                    leftmost = std::min(leftmost, cell % boardColumns);
                    rightmost = std::max(rightmost, cell % boardColumns);
                });
            if (size < minBlock || size > maxBlock) continue;
            level.blocks[level.blockCount++] = {
                static_cast<std::int16_t>(used),    static_cast<std::int16_t>(size),
                static_cast<std::int8_t>(depth),    static_cast<std::int8_t>(colour),
                static_cast<std::int8_t>(leftmost), static_cast<std::int8_t>(rightmost)};
            used += size;
        }
    }
}

// Small first blocks leave room for the most take-outs, so they tend to reach the best totals
// early, and a high total found early cuts off more of the rest.
void OrderBlocks(Level& level) {
    for (int block = 0; block < level.blockCount; ++block)
        level.order[block] = static_cast<std::int16_t>(block);
    std::sort(level.order.begin(), level.order.begin() + level.blockCount,
              [&level](int left, int right) {
                  const int leftSize = level.blocks[left].size;
                  const int rightSize = level.blocks[right].size;
                  return leftSize != rightSize ? leftSize < rightSize : left < right;
              });
}

// Evaluate, without the tree. A search over the rest of a turn only needs exact totals where they
// can decide the choice, so each call takes a `need`: a node whose best total reaches it gets that
// total exactly; one that falls short may report any value below it. A subtree is skipped when a
// bound on what it can add shows that it cannot reach what is needed.
class Search {
  public:
    Search(int depthLimit, int maxBlock, int levelCount)
        : depthLimit(depthLimit), maxBlock(maxBlock),
          levels(std::make_unique_for_overwrite<Level[]>(levelCount)) {}

    Level& At(int level) { return levels[level]; }

    const std::int16_t* CellsOf(const Block& block) const {
        return levels[block.level].cells.data() + block.firstCell;
    }

    // At most the total of the child reached by taking out block `block` of level `level`, whose
    // node lies at depth `level` with `score` points.
    int ChildBound(int level, int block, int score) const {
        const Level& here = levels[level];
        const int size = here.blocks[block].size;
        const int colour = here.blocks[block].colour;
        const int childScore = score + SearchPoints(size);
        // Take-outs left after this one: the child and its descendants down to the depth limit.
        const int takeOutsLeft = std::min(depthLimit - level, maxBlock - size);
        if (takeOutsLeft <= 0) return childScore;
        // Later blocks are larger than this one and no larger than the squares of one colour left.
        const int squares = here.squares - size;
        int largestColour = 0;
        for (int other = 0; other < colourCount; ++other) {
            const int count = here.colourCounts[other] - (other == colour - 1 ? size : 0);
            largestColour = std::max(largestColour, count);
        }
        const int largest = std::min(maxBlock, largestColour);
        if (largest <= size) return childScore;
        const int smallest = std::max(size + 1, largest - takeOutsLeft + 1);
        // The largest sizes allowed, and each point of a block of n squares is at most n * n / 3
        // per square.
        const long long staircase = pointsUpTo[largest] - pointsUpTo[smallest - 1];
        const long long perSquare = static_cast<long long>(squares) * largest * largest / 3;
        return childScore + static_cast<int>(std::min(staircase, perSquare));
    }

    // The total of that child, exact when it reaches `need`.
    int ChildValue(int level, int block, int score, int need) {
        Level& here = levels[level];
        const Block& taken = here.blocks[block];
        const int size = taken.size;
        const int childScore = score + SearchPoints(size);
        // A child below the depth limit, or one whose bounds leave no legal block, scores as it is.
        if (level + 1 > depthLimit || size + 1 > maxBlock) return childScore;

        Level& next = levels[level + 1];
        next.board = here.board;
        next.colourCounts = here.colourCounts;
        next.colourCounts[taken.colour - 1] -= size;
        next.squares = here.squares - size;
        std::array<std::int32_t, boardCells> removed;
        const std::int16_t* cells = CellsOf(taken);
        std::copy(cells, cells + size, removed.begin());
        std::sort(removed.begin(), removed.begin() + size);
        const int firstMoved = RemoveSortedCells(next.board, removed.data(), size);

        // Squares changed only in the block's columns, and right of where columns closed. A
        // parent's block two or more columns away from that strip keeps its cells and its
        // neighbours, so it is the same block in the child; every other block has a cell in the
        // strip or next to it.
        const int minBlock = size + 1;
        const int changedFirst = std::min<int>(taken.firstColumn, firstMoved);
        const int changedLast = firstMoved < boardColumns ? boardColumns - 1 : taken.lastColumn;
        next.blockCount = 0;
        for (int kept = 0; kept < here.blockCount; ++kept) {
            const Block& candidate = here.blocks[kept];
            if (candidate.size < minBlock) continue;
            if (candidate.lastColumn <= changedFirst - 2 ||
                candidate.firstColumn >= changedLast + 2) {
                next.blocks[next.blockCount++] = candidate;
            }
        }
        CollectBlocks(next, level + 1, minBlock, maxBlock, std::max(0, changedFirst - 1),
                      std::min(boardColumns - 1, changedLast + 1));
        return NodeValue(level + 1, childScore, need);
    }

  private:
    // Evaluate of a node at depth `level` that may be expanded, its board and blocks in
    // levels[level].
    int NodeValue(int level, int score, int need) {
        Level& here = levels[level];
        if (here.blockCount == 0) return score;
        OrderBlocks(here);
        int best = 0;
        for (int rank = 0; rank < here.blockCount; ++rank) {
            const int block = here.order[rank];
            // Only a child that beats the best so far and reaches the need can change the answer.
            const int childNeed = std::max(need, best + 1);
            if (ChildBound(level, block, score) < childNeed) continue;
            best = std::max(best, ChildValue(level, block, score, childNeed));
        }
        return best;
    }

    int depthLimit;
    int maxBlock;
    std::unique_ptr<Level[]> levels;
};

// Both searches start from the root alone: no score or depth of its own, no children, no cells.
void StartAtRoot(Node& root) {
    root.score = 0;
    root.depth = 0;
    ClearChildren(root);
    root.cells.clear();
}

} // namespace

int Expand(Node& node) {
    Node scratch;
    scratch.board = node.board;
    ClearVisitMarks();
    int marks = 0;
    int appended = 0;
    for (int start = 0; start < boardCells; ++start) {
        if (scratch.board[start] == 0) continue;
        scratch.cells.clear();
        const int size =
            FloodFill(scratch, start, scratch.board[start], static_cast<std::uint8_t>(marks + 1));
        if (size >= 1) ++marks;
        if (size < node.minBlock || size > node.maxBlock) continue;
        Node child;
        child.board = node.board;
        child.score = node.score + SearchPoints(size);
        child.depth = node.depth + 1;
        child.cells = scratch.cells;
        child.maxBlock = node.maxBlock;
        TakeOut(child);
        child.minBlock = size + 1;
        node.children.push_back(std::move(child));
        ++appended;
    }
    return appended;
}

int Evaluate(Node& node, int depthLimit) {
    if (node.depth > depthLimit) return node.score;
    if (Expand(node) == 0) return node.score;
    int best = 0;
    for (Node& child : node.children) {
        const int value = Evaluate(child, depthLimit);
        if (value > best) best = value;
    }
    return best;
}

int ChooseMoveWholeTree(Node& root, int depthLimit, RandomSource& random) {
    StartAtRoot(root);
    if (Expand(root) == 0) return 0;
    int best = worstTotal;
    std::vector<int> candidates;
    for (int index = 0; index < static_cast<int>(root.children.size()); ++index) {
        const int value = Evaluate(root.children[index], depthLimit);
        if (value < best) continue;
        if (value > best) candidates.clear();
        best = value;
        candidates.push_back(index);
    }
    const int chosen = candidates[random.Next31() % static_cast<int>(candidates.size())];
    root.cells = root.children[chosen].cells;
    ClearChildren(root);
    return best;
}

int ChooseMove(Node& root, int depthLimit, RandomSource& random) {
    StartAtRoot(root);

    // Levels 0 ... deepest: a node at depth d is searched only when d <= depthLimit and d take-outs
    // fit between the bounds.
    const int deepest =
        std::clamp(std::min(depthLimit, root.maxBlock - root.minBlock + 1), 0, deepestLevel);
    Search search(depthLimit, root.maxBlock, deepest + 1);
    Level& top = search.At(0);
    top.board = root.board;
    top.colourCounts.fill(0);
    top.squares = 0;
    for (const auto cell : root.board) {
        if (cell < 1 || cell > colourCount) continue;
        ++top.colourCounts[cell - 1];
        ++top.squares;
    }
    top.blockCount = 0;
    CollectBlocks(top, 0, root.minBlock, root.maxBlock, 0, boardColumns - 1);
    if (top.blockCount == 0) return 0;
    OrderBlocks(top);

    // Every first block whose total reaches the best so far is valued exactly; any other falls
    // short of the final best as well. So the candidates, kept in the order of the root's children,
    // and the draw are the same as over the whole tree.
    int best = worstTotal;
    std::array<int, boardCells> values;
    for (int rank = 0; rank < top.blockCount; ++rank) {
        const int block = top.order[rank];
        values[block] = worstTotal;
        if (search.ChildBound(0, block, 0) < best) continue;
        values[block] = search.ChildValue(0, block, 0, best);
        best = std::max(best, values[block]);
    }
    std::array<std::int16_t, boardCells> candidates;
    int candidateCount = 0;
    for (int block = 0; block < top.blockCount; ++block) {
        if (values[block] == best) candidates[candidateCount++] = static_cast<std::int16_t>(block);
    }
    const Block& taken = top.blocks[candidates[random.Next31() % candidateCount]];
    // The whole tree hands back the cells as TakeOut left them in the chosen child: sorted.
    const std::int16_t* cells = search.CellsOf(taken);
    root.cells.assign(cells, cells + taken.size);
    std::sort(root.cells.begin(), root.cells.end());
    return best;
}

int ChooseMove(Node& root, int depthLimit) {
    return ChooseMove(root, depthLimit, ProcessRandom());
}

int ChooseMoveWholeTree(Node& root, int depthLimit) {
    return ChooseMoveWholeTree(root, depthLimit, ProcessRandom());
}
