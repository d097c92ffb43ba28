// The back buffer, the change merge of Render, erasing and the drawable registry of a window.
#include "EngineTestSupport.h"
#include "TestSeed.h"

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

using RenderTest = EngineTest;

// One change report, written with an index because the drawables are created anew for each case.
struct Report {
    int graph; // index into the test's drawables
    tagRECT rect;
    int mode;
};

struct MergeCase {
    const char* name;
    std::vector<Report> reports;
    // What Render erases and redraws: one entry per merged record.
    std::vector<Report> merged;
};

// Render looks only at the first and last report of each graph. A first report that erases is
// kept, a last report that draws is kept, and a graph whose reports begin with a draw and end with
// an erase leaves nothing. Draws are checked through drawLog, erases through the colour left in
// the buffer.
TEST_F(RenderTest, MergeRules) {
    // Three areas 10 wide with gaps between them, so each can be probed at its middle without
    // touching another.
    const tagRECT a{0, 0, 10, 10}, b{20, 0, 30, 10}, c{40, 0, 50, 10};
    const int E = InvalidateErase, D = InvalidateDraw;
    const MergeCase cases[] = {
        {"moved several times: erase the start, erase and draw the end",
         {{0, a, E}, {0, b, D}, {0, b, E}, {0, c, D}},
         {{0, a, E}, {0, c, D}}},
        {"shown then hidden in one frame: nothing", {{0, a, D}, {0, a, E}}, {}},
        {"shown, then moved: drawn only at the end",
         {{0, a, D}, {0, a, E}, {0, b, D}},
         {{0, b, D}}},
        {"identical reports: one record", {{0, a, D}, {0, a, D}}, {{0, a, D}}},
        {"erased twice: the first erase", {{0, a, E}, {0, b, E}}, {{0, a, E}}},
        {"graphs keep the order of their first report",
         {{1, b, D}, {0, a, D}, {1, c, D}},
         {{1, c, D}, {0, a, D}}},
    };
    const uint32_t marker = 0x123456;
    for (const MergeCase& test : cases) {
        SCOPED_TRACE(test.name);
        OWindow* w = Make();
        std::vector<std::pair<SolidGraph*, tagRECT>> drawLog;
        // Wide enough to cover all three areas, which end at x 50.
        SolidGraph* graphs[2] = {new SolidGraph(60, 10, 0), new SolidGraph(60, 10, 0)};
        for (SolidGraph* g : graphs) {
            w->AddGraph(g);
            g->SetVisible(false); // paints nothing, so the marker shows what was erased
            g->drawLog = &drawLog;
        }
        // Fills the strip with the marker colour. Rendering it also uses up the reports that
        // adding and hiding the two graphs produced, so the merge below starts from an empty
        // queue.
        auto* paint = new SolidGraph(60, 10, marker);
        w->AddGraph(paint);
        w->Render();
        // Removing a drawable that is still shown leaves its pixels in the buffer, which the check
        // below relies on.
        w->RemoveGraph(paint);
        Release(paint);
        ASSERT_EQ(w->PixelAt(45, 5), marker);

        for (const Report& r : test.reports) {
            // Written straight into the queue, so Render gets exactly these records in this order,
            // without the filtering of GraphChanged.
            w->changes.push_back({graphs[r.graph], r.rect, 0, r.mode});
        }
        w->Render();

        std::vector<std::pair<SolidGraph*, tagRECT>> expectedDraws;
        for (const Report& r : test.merged) {
            // Hidden graphs are still asked to draw and log the call, so every draw record must
            // appear here, in merged order.
            if (r.mode == D) expectedDraws.push_back({graphs[r.graph], r.rect});
        }
        ASSERT_EQ(drawLog.size(), expectedDraws.size());
        for (size_t i = 0; i < drawLog.size(); ++i) {
            EXPECT_EQ(drawLog[i].first, expectedDraws[i].first) << "draw " << i;
            EXPECT_EQ(drawLog[i].second, expectedDraws[i].second) << "draw " << i;
        }
        for (const tagRECT& area : {a, b, c}) {
            // A draw record clears its area too, and the hidden graph then paints nothing over it.
            // So in "shown, then moved" area b turns lavender while a, whose records were dropped,
            // keeps the marker.
            const bool erased = std::any_of(test.merged.begin(), test.merged.end(),
                                            [&](const Report& r) { return r.rect == area; });
            EXPECT_EQ(w->PixelAt(area.left + 5, 5), erased ? lavender : marker)
                << "area at x " << area.left;
        }
        EXPECT_TRUE(w->changes.empty());
        EndWindow(w);
    }
}

TEST_F(RenderTest, RenderErasesAndRedrawsOnlyReportedAreas) {
    OWindow* w = Make();
    auto* red = new SolidGraph(10, 10, 0xff0000);
    auto* green = new SolidGraph(10, 10, 0x00ff00);
    // Red covers x 0 to 10 and green 5 to 15, both at depth 0. Equal depth matters: with different
    // depths the uncovered drawable is drawn again, as the last test of the file shows.
    red->MoveTo(0, 0, 0);
    green->MoveTo(5, 0, 0);
    w->AddGraph(red);
    w->AddGraph(green);
    w->Render();
    EXPECT_EQ(w->PixelAt(2, 2), 0xff0000u);
    EXPECT_EQ(w->PixelAt(7, 2), 0x00ff00u) << "drawn in the order of the reports";
    EXPECT_EQ(w->PixelAt(20, 2), lavender);

    // Moving red erases its old place, including where green lay under it: green does not redraw.
    red->MoveTo(30, 0, 0);
    w->Render();
    EXPECT_EQ(w->PixelAt(2, 2), lavender);
    EXPECT_EQ(w->PixelAt(7, 2), lavender) << "a drawable under an erased area is not redrawn";
    EXPECT_EQ(w->PixelAt(12, 2), 0x00ff00u);
    EXPECT_EQ(w->PixelAt(32, 2), 0xff0000u);

    // A frame without reports changes nothing.
    red->draws = green->draws = 0;
    w->Render();
    EXPECT_EQ(red->draws + green->draws, 0);
}

TEST_F(RenderTest, ReportsThatChangeNothing) {
    OWindow* w = Make();
    auto* g = new SolidGraph(10, 10, 0);
    w->AddGraph(g);
    w->changes.clear();
    // Zero width: left equals right, and the right edge is exclusive.
    tagRECT empty{5, 5, 5, 9};
    tagRECT inverted{9, 9, 1, 1};
    tagRECT fine{0, 0, 4, 4};
    w->GraphChanged(g, InvalidateDraw, &empty);
    w->GraphChanged(g, InvalidateErase, &inverted);
    // Only the erase and draw modes are accepted; a sound rectangle does not save a report with
    // another mode.
    w->GraphChanged(g, 2, &fine);
    w->GraphChanged(g, -1, &fine);
    EXPECT_TRUE(w->changes.empty());
    // A null rectangle is not an empty one: it stands for the whole graph and is queued.
    w->GraphChanged(g, InvalidateErase, nullptr);
    ASSERT_EQ(w->changes.size(), 1u);
    EXPECT_EQ(w->changes[0].rect, g->OwnRect()) << "no rectangle means the graph's own";
}

TEST_F(RenderTest, RemovedGraphIsNeverDrawnAgain) {
    OWindow* w = Make();
    auto* g = new SolidGraph(10, 10, 0xff0000);
    w->AddGraph(g);
    // Adding and two moves leave several reports for one graph, none of them rendered yet, so
    // removal must search the whole queue rather than drop one entry.
    g->MoveTo(20, 20, 0);
    g->MoveTo(40, 20, 0);
    ASSERT_FALSE(w->changes.empty());
    w->RemoveGraph(g);
    EXPECT_TRUE(w->changes.empty()) << "every queued report of the graph is dropped";
    EXPECT_TRUE(w->graphs.empty());
    EXPECT_EQ(g->window, nullptr);
    w->Render();
    EXPECT_EQ(g->draws, 0);
    EXPECT_EQ(w->PixelAt(42, 22), lavender);
    // The window no longer owns the graph after RemoveGraph, so the test releases it.
    Release(g);
}

TEST_F(RenderTest, ClearRectClampsAndIgnoresWhatLiesOff) {
    OWindow* w = Make();
    const int W = w->Buffer().width, H = w->Buffer().height;
    // Paint the corners, then erase with rectangles that hang over the edges.
    auto* g = new SolidGraph(W, H, 0x102030);
    w->AddGraph(g);
    w->Render();
    ASSERT_EQ(w->PixelAt(0, 0), 0x102030u);

    // Edges are exclusive on the right and bottom, so x W is the first column outside the buffer.
    tagRECT off{W, 0, W + 10, 10};
    w->ClearRect(off);
    EXPECT_EQ(off, (tagRECT{W, 0, W + 10, 10})) << "wholly off: untouched";
    tagRECT above{0, -20, 10, 0};
    w->ClearRect(above);

    // Clamped to {0, 0, 3, 2}: (2, 1) is the last pixel inside, (3, 1) and (2, 2) are the first
    // ones outside.
    tagRECT over{-5, -5, 3, 2};
    w->ClearRect(over);
    EXPECT_EQ(over, (tagRECT{0, 0, 3, 2})) << "the caller's rectangle is clamped";
    EXPECT_EQ(w->PixelAt(2, 1), lavender);
    EXPECT_EQ(w->PixelAt(3, 1), 0x102030u);
    EXPECT_EQ(w->PixelAt(2, 2), 0x102030u);

    // Clamped to the last two columns and lines, which leaves column W - 3 untouched.
    tagRECT corner{W - 2, H - 2, W + 5, H + 5};
    w->ClearRect(corner);
    EXPECT_EQ(w->PixelAt(W - 1, H - 1), lavender);
    EXPECT_EQ(w->PixelAt(W - 3, H - 1), 0x102030u);

    w->QueueClear(tagRECT{4, 4, 4, 8});
    EXPECT_TRUE(w->clearRects.empty()) << "an empty rectangle is not queued";
}

TEST_F(RenderTest, BackBufferCoversTheScreenBottomUp) {
    OWindow* w = Make();
    int screenW = 0, screenH = 0;
    PlatformWindow::ScreenSize(screenW, screenH);
    // The buffer takes the larger of screen and client area in each direction, so it never falls
    // short of either.
    EXPECT_EQ(w->Buffer().width, std::max(screenW, w->clientWidth));
    EXPECT_EQ(w->Buffer().height, std::max(screenH, w->clientHeight));
    // Three bytes a pixel, with each row padded to a multiple of 4: a width of 1366 needs 4098
    // bytes, so its stride is at least 4100.
    EXPECT_EQ(w->Buffer().stride % 4, 0);
    EXPECT_GE(w->Buffer().stride, w->Buffer().width * 3);
    EXPECT_EQ(w->bgPixel, 0xc0c0ffu) << "blue, green, red from the low byte";
    // Picture line 0 is the last row in memory.
    const uint8_t* top =
        w->Buffer().pixels + static_cast<size_t>(w->Buffer().height - 1) * w->Buffer().stride;
    auto* g = new SolidGraph(1, 1, 0x010203);
    w->AddGraph(g);
    w->Render();
    EXPECT_EQ(top[0], 0x03);
    EXPECT_EQ(top[1], 0x02);
    EXPECT_EQ(top[2], 0x01);
}

TEST_F(RenderTest, AddGraphSortsControlsAndRaisesFps) {
    OWindow* w = Make();
    auto* slow = new SolidGraph(4, 4, 0);
    // Below the window's 50, so it must not slow the window down; only a higher rate such as 80
    // changes fps.
    slow->frameRate = 10;
    auto* fast = new SolidGraph(4, 4, 0);
    fast->frameRate = 80;
    auto* control = new TestControl(4, 4);
    w->AddGraph(slow);
    EXPECT_EQ(w->fps, 50);
    w->AddGraph(fast);
    EXPECT_EQ(w->fps, 80);
    w->AddGraph(control);
    // Controls are kept in a list of their own and do not appear among the graphs.
    EXPECT_EQ(w->graphs, (std::vector<OGraph*>{slow, fast}));
    EXPECT_EQ(w->controls, (std::vector<OGraph*>{control}));
    EXPECT_EQ(control->window, w);

    auto* stale = new SolidGraph(4, 4, 0);
    // From here on the pointer is dangling, so AddGraph has to check that it is live before
    // reading anything through it.
    Release(stale);
    w->AddGraph(stale);
    EXPECT_EQ(w->graphs.size(), 2u) << "a pointer that is not live is not registered";
}

TEST_F(RenderTest, CloseReleasesEverythingRegistered) {
    OWindow* w = Make();
    auto* g = new SolidGraph(4, 4, 0);
    auto* kept = new SolidGraph(4, 4, 0);
    // The flag makes this the one drawable that Close may not delete, so the test has to release
    // it afterwards.
    kept->SetKeep(true);
    auto* control = new TestControl(4, 4);
    w->AddGraph(g);
    w->AddGraph(kept);
    w->AddGraph(control);
    EXPECT_TRUE(w->Close());
    EXPECT_TRUE(w->closing);
    EXPECT_TRUE(w->finished);
    EXPECT_FALSE(IsLive(g));
    EXPECT_FALSE(IsLive(control));
    EXPECT_TRUE(IsLive(kept)) << "a kept drawable survives its window's Close";
    EXPECT_TRUE(w->graphs.empty());
    EXPECT_TRUE(w->controls.empty());
    kept->SetKeep(false);
    // Cleared by hand, so that the Release below has no window to take the drawable out of.
    kept->window = nullptr;
    Release(kept);

    // Once closing, Render does nothing.
    auto* late = new SolidGraph(4, 4, 0);
    // Attached through the field and queued directly, past AddGraph, so that the queue is not
    // empty and only the closing state can keep Render from drawing.
    late->window = w;
    w->changes.push_back({late, {0, 0, 4, 4}, 0, InvalidateDraw});
    w->Render();
    EXPECT_EQ(late->draws, 0);
    late->window = nullptr;
    Release(late);
}

// The merge as first described: for each unconsumed record, scan to the end for the same graph's
// records, consume them and keep first, last, both or none by their modes.
std::vector<OGraphNotify> ReferenceMerge(std::vector<OGraphNotify> changes) {
    std::vector<OGraphNotify> merged;
    for (size_t i = 0; i < changes.size(); ++i) {
        // Already consumed by an earlier record of the same graph.
        if (changes[i].graph == nullptr) continue;
        const OGraphNotify first = changes[i];
        OGraphNotify last = first;
        // Starts at i, so the record consumes itself as well; when it is the graph's only one,
        // last stays equal to first.
        for (size_t j = i; j < changes.size(); ++j) {
            if (changes[j].graph != first.graph) continue;
            last = changes[j];
            changes[j].graph = nullptr;
        }
        // Reports between the two do not count: drawn at a, moved to b and drawn at a again still
        // gives one record. A first draw with a last erase matches no branch and adds nothing.
        if (first.rect == last.rect && first.mode == last.mode) {
            merged.push_back(first);
        } else if (first.mode == InvalidateErase && last.mode == InvalidateDraw) {
            merged.push_back(first);
            merged.push_back(last);
        } else if (first.mode == InvalidateErase) {
            merged.push_back(first);
        } else if (last.mode == InvalidateDraw) {
            merged.push_back(last);
        }
    }
    return merged;
}

TEST_F(RenderTest, RandomReportsMergeLikeTheScan) {
    const auto seed = static_cast<unsigned>(TestSeed());
    // The seed stands in every failure message together with the round, so a failing sequence can
    // be traced back to its start.
    std::mt19937 random(seed);
    const uint32_t marker = 0x123456;
    // Six disjoint areas, so each erase can be seen on its own.
    std::vector<tagRECT> areas;
    for (int i = 0; i < 6; ++i)
        areas.push_back({i * 20, 0, i * 20 + 10, 10});

    OWindow* w = Make();
    std::vector<std::pair<SolidGraph*, tagRECT>> drawLog;
    std::vector<SolidGraph*> graphs;
    for (int i = 0; i < 4; ++i) {
        // The last area ends at x 110, so 120 covers all six.
        auto* g = new SolidGraph(120, 10, 0);
        w->AddGraph(g);
        g->SetVisible(false);
        g->drawLog = &drawLog;
        graphs.push_back(g);
    }
    auto* paint = new SolidGraph(120, 10, marker);
    w->AddGraph(paint);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed << " round " << round);
        // Hiding and showing paint makes it report its whole strip again, which repaints whatever
        // the previous round erased. The log is cleared only after these frames, so it holds the
        // draws of this round alone.
        paint->SetVisible(false);
        w->Render();
        paint->SetVisible(true);
        w->Render(); // the marker everywhere
        drawLog.clear();

        // Up to 12 records for 4 graphs makes several reports per graph common; 0 covers a frame
        // without changes.
        const int count = std::uniform_int_distribution<int>(0, 12)(random);
        for (int i = 0; i < count; ++i) {
            // The braces fix the evaluation order from left to right, so one seed gives the same
            // graph, area and mode on each run. The remainder of 2 relies on the two modes being 0
            // and 1.
            w->changes.push_back({graphs[random() % graphs.size()], areas[random() % areas.size()],
                                  0, static_cast<int>(random() % 2)});
        }
        // Has to run before Render, which empties the queue.
        const std::vector<OGraphNotify> expected = ReferenceMerge(w->changes);
        w->Render();

        std::vector<std::pair<SolidGraph*, tagRECT>> expectedDraws;
        for (const OGraphNotify& record : expected) {
            if (record.mode == InvalidateDraw) {
                // The cast holds because only members of graphs were queued in this round.
                expectedDraws.push_back({static_cast<SolidGraph*>(record.graph), record.rect});
            }
        }
        ASSERT_EQ(drawLog.size(), expectedDraws.size());
        for (size_t i = 0; i < drawLog.size(); ++i) {
            ASSERT_EQ(drawLog[i].first, expectedDraws[i].first) << "draw " << i;
            ASSERT_EQ(drawLog[i].second, expectedDraws[i].second) << "draw " << i;
        }
        for (const tagRECT& area : areas) {
            // Either mode clears its area. Paint lies at the same depth as the graphs and is not
            // drawn again, so an erased area stays lavender.
            const bool erased =
                std::any_of(expected.begin(), expected.end(),
                            [&](const OGraphNotify& record) { return record.rect == area; });
            ASSERT_EQ(w->PixelAt(area.left + 5, 5), erased ? lavender : marker)
                << "area at x " << area.left;
        }
    }
}

// A drawable one depth above another stays on top whatever changes under it, and the one below is
// drawn again where the upper one leaves; no pixel is drawn twice in a frame.
TEST_F(RenderTest, ADrawableAboveAnotherStaysOnTopAndUncoversIt) {
    const uint32_t red = 0xff0000, blue = 0x0000ff;
    struct Case {
        const char* name;
        // Changes the two drawables between two frames, so that all its reports meet in a single
        // Render.
        void (*act)(OWindow* w, SolidGraph* low, SolidGraph* high);
        uint32_t overlap, lowOnly, highOnly; // colours at (7, 5), (2, 5) and (12, 5) afterwards
    };
    // The lower drawable covers x 0 to 10 and the upper one 5 to 15, so x 7 lies in both, 2 only
    // in the lower and 12 only in the upper.
    const Case cases[] = {
        {"the lower one changes under it",
         [](OWindow*, SolidGraph* low, SolidGraph*) {
             low->SetVisible(false);
             low->SetVisible(true);
         },
         blue, red, blue},
        {"both report, the upper one first",
         [](OWindow*, SolidGraph* low, SolidGraph* high) {
             // The upper one reports first, so drawing in the order of the reports would leave red
             // at x 7; depth has to decide.
             high->SetVisible(false);
             high->SetVisible(true);
             low->SetVisible(false);
             low->SetVisible(true);
         },
         blue, red, blue},
        {"the upper one moves away",
         [](OWindow*, SolidGraph*, SolidGraph* high) { high->MoveTo(40, 0, 1); }, red, red,
         lavender},
        {"the upper one is hidden",
         [](OWindow*, SolidGraph*, SolidGraph* high) { high->SetVisible(false); }, red, red,
         lavender},
        {"the lower one is hidden and removed",
         [](OWindow* w, SolidGraph* low, SolidGraph*) {
             low->SetVisible(false);
             // Removal drops the reports still queued for the drawable, yet x 2 must turn
             // lavender: the erase of its place has to survive without the record.
             w->RemoveGraph(low);
         },
         blue, lavender, blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OWindow* w = Make();
        std::vector<std::pair<SolidGraph*, tagRECT>> drawLog;
        auto* low = new SolidGraph(10, 10, red);
        auto* high = new SolidGraph(10, 10, blue);
        high->MoveTo(5, 0, 1);
        // Added before the lower one on purpose, so the check after the first frame tells depth
        // from order of adding.
        w->AddGraph(high);
        w->AddGraph(low);
        w->Render();
        ASSERT_EQ(w->PixelAt(7, 5), blue) << "drawn by depth, not in the order added";
        // Attached after the first frame, so the log covers only the draws caused by the act.
        low->drawLog = high->drawLog = &drawLog;

        c.act(w, low, high);
        w->Render();
        EXPECT_EQ(w->PixelAt(7, 5), c.overlap);
        EXPECT_EQ(w->PixelAt(2, 5), c.lowOnly);
        EXPECT_EQ(w->PixelAt(12, 5), c.highOnly);
        // Compares each pair of draws by the same drawable; two rectangles are apart when one ends
        // at or before the start of the other on either axis.
        for (size_t i = 0; i < drawLog.size(); ++i)
            for (size_t j = i + 1; j < drawLog.size(); ++j)
                if (drawLog[i].first == drawLog[j].first) {
                    const tagRECT& a = drawLog[i].second;
                    const tagRECT& b = drawLog[j].second;
                    EXPECT_TRUE(a.right <= b.left || b.right <= a.left || a.bottom <= b.top ||
                                b.bottom <= a.top)
                        << "a drawable drawn twice over the same pixels";
                }
        // Only the case that removes the lower one leaves it to the test; in the others it still
        // belongs to the window. IsLive comes first, so a dead pointer would not be read.
        if (IsLive(low) && low->window == nullptr) Release(low);
        EndWindow(w);
    }
}

} // namespace
