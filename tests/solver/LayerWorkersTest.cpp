// The helper threads of a beam: every index of every round is worked once, by a worker that
// exists, and the round is over when ForEach returns.
#include "LayerWorkers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace {

TEST(LayerWorkers, EveryIndexOfEveryRoundIsWorkedOnceBeforeForEachReturns) {
    const int helperCounts[] = {0, 1, 3};
    // Empty, shorter than one run of indices, one run, just over one, and many runs.
    const std::size_t counts[] = {0, 1, 7, 8, 9, 1000};
    for (const int helpers : helperCounts) {
        LayerWorkers workers(helpers);
        ASSERT_EQ(workers.Count(), helpers + 1);
        for (int round = 0; round < 20; ++round) {
            for (const std::size_t count : counts) {
                SCOPED_TRACE(std::to_string(helpers) + " helpers, round " + std::to_string(round) +
                             ", " + std::to_string(count) + " indices");
                const auto calls = std::make_unique<std::atomic<int>[]>(count + 1);
                std::atomic<int> strangers{0};
                workers.ForEach(count, [&](int worker, std::size_t index) {
                    if (worker < 0 || worker >= workers.Count() || index >= count)
                        ++strangers;
                    else
                        ++calls[index];
                });
                EXPECT_EQ(strangers.load(), 0);
                int wrong = 0;
                for (std::size_t index = 0; index < count; ++index)
                    wrong += calls[index].load() != 1 ? 1 : 0;
                EXPECT_EQ(wrong, 0);
            }
        }
    }
}

TEST(LayerWorkers, EachWorkerHasItsOwnSlot) {
    // The beam keeps one playout per worker: two calls at once never share a worker number.
    LayerWorkers workers(3);
    std::vector<std::atomic<int>> inside(static_cast<std::size_t>(workers.Count()));
    std::atomic<int> shared{0};
    for (int round = 0; round < 20; ++round)
        workers.ForEach(400, [&](int worker, std::size_t) {
            std::atomic<int>& mine = inside[static_cast<std::size_t>(worker)];
            if (mine.fetch_add(1) != 0) ++shared;
            volatile int spin = 0;
            for (int step = 0; step < 200; ++step)
                spin = spin + step;
            mine.fetch_sub(1);
        });
    EXPECT_EQ(shared.load(), 0);
}

} // namespace
