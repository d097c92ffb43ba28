// The drawable base: lifetime (Release, keep, clones), geometry, alignment, change reports.
#include "EngineTestSupport.h"

namespace {

// A container stand-in: records the children taken out of it and the reports passing through it.
class Holder : public OGraph {
  public:
    // IsLive is asked first, so a pointer to a drawable already deleted is never read. A child
    // that is itself being destroyed keeps its parent link; it is only recorded.
    void RemoveChild(OGraph* child) override {
        removed.push_back(child);
        if (IsLive(child) && !(child->state & Dying)) child->SetParent(nullptr);
    }
    // Notes the rectangle as the child passed it on, before the base clips it to this holder. A
    // report without a rectangle is forwarded but not recorded.
    void Invalidate(OGraph* origin, int mode, tagRECT* rect) override {
        if (rect != nullptr) reports.push_back(*rect);
        OGraph::Invalidate(origin, mode, rect);
    }
    // May hold pointers to drawables deleted since, so tests compare these addresses and never
    // follow them.
    std::vector<OGraph*> removed;
    std::vector<tagRECT> reports;
};

// A clonable drawable whose destruction is observable.
class Counted : public OGraph {
  public:
    explicit Counted(int* deaths) : deaths(deaths) {}
    ~Counted() override { ++*deaths; }
    // The clone counts into the same variable as its source, so deaths covers originals and clones
    // alike.
    OGraph* Clone() override {
        auto* clone = new Counted(deaths);
        clone->LinkTo(this);
        return clone;
    }
    int* deaths;
};

// Follows refCount through the whole life of a shared source: two clones raise it to 2, each
// released clone lowers it by 1, and at 0 the source goes too unless its keep flag is set.
TEST(GraphLifetime, ReleaseHonoursKeepAndClones) {
    int deaths = 0;
    auto* original = new Counted(&deaths);
    original->SetKeep(true);
    Release(original);
    EXPECT_TRUE(IsLive(original)) << "a kept drawable survives Release";
    original->SetKeep(false);

    OGraph* first = original->Clone();
    // LinkTo leads back to the first drawable, so both clones count on the original and none on
    // first. That is why first can be released below while second lives on.
    OGraph* second = first->Clone();
    EXPECT_EQ(first->source, original);
    EXPECT_EQ(second->source, original) << "a clone of a clone shares the first drawable";
    EXPECT_EQ(original->refCount, 2);

    Release(original);
    EXPECT_TRUE(IsLive(original)) << "clones keep their source alive";
    Release(first);
    EXPECT_FALSE(IsLive(first));
    EXPECT_EQ(original->refCount, 1);
    EXPECT_TRUE(IsLive(original));
    // The count falls from 1 to 0 here and the keep flag is already cleared, so the original goes
    // along: first, second and original make 3 deaths.
    Release(second);
    EXPECT_FALSE(IsLive(second));
    EXPECT_FALSE(IsLive(original)) << "releasing the last clone releases the shared source";
    EXPECT_EQ(deaths, 3);

    // A stale pointer is ignored.
    Release(original);
    EXPECT_EQ(deaths, 3);
}

TEST(GraphLifetime, KeptSourceOutlivesItsLastClone) {
    int deaths = 0;
    auto* original = new Counted(&deaths);
    original->SetKeep(true);
    OGraph* clone = original->Clone();
    // The count reaches 0, but here the flag is still set, so the source must stay until it is
    // released explicitly with the flag cleared.
    Release(clone);
    EXPECT_TRUE(IsLive(original));
    EXPECT_EQ(original->refCount, 0);
    original->SetKeep(false);
    Release(original);
    EXPECT_EQ(deaths, 2);
}

TEST(GraphLifetime, KeptChildOfDyingParentIsDetached) {
    auto* parent = new Holder;
    auto* child = new SolidGraph(4, 4, 0);
    child->SetParent(parent);
    child->SetKeep(true);
    // Set by hand to imitate a parent in the middle of its destruction, while the object stays
    // valid for the checks below.
    parent->state |= Dying;
    Release(child);
    ASSERT_TRUE(IsLive(child));
    // A kept child outlives the call, so it is hidden and cut loose from parent and window;
    // otherwise it would hold a pointer to a parent about to go.
    EXPECT_FALSE(child->visible);
    EXPECT_EQ(child->parent, nullptr);
    EXPECT_EQ(child->window, nullptr);
    EXPECT_TRUE(parent->removed.empty()) << "a dying parent is not asked to remove the child";
    parent->state &= ~Dying;
    Release(parent);
    // With the flag still set this last Release would leave the child alive and leak it.
    child->SetKeep(false);
    Release(child);
}

TEST(GraphLifetime, ReleaseTakesTheChildOutOfItsParent) {
    auto* parent = new Holder;
    auto* child = new OGraph;
    child->SetParent(parent);
    Release(child);
    ASSERT_EQ(parent->removed.size(), 1u);
    // The child has been released by now; only its address is compared.
    EXPECT_EQ(parent->removed[0], child);
    Release(parent);
}

TEST(GraphLifetime, LinkToFailsForNullSourceAndForASharedTarget) {
    auto* target = new OGraph;
    EXPECT_FALSE(target->LinkTo(nullptr));
    int deaths = 0;
    auto* shared = new Counted(&deaths);
    // This clone is what makes shared a source: its refCount is now 1, which is enough for LinkTo
    // to refuse.
    OGraph* clone = shared->Clone();
    auto* other = new OGraph;
    EXPECT_FALSE(shared->LinkTo(other)) << "a drawable that clones share cannot link elsewhere";
    // Takes shared along, as it has no keep flag and this was its only clone. Releasing shared
    // separately is therefore not needed.
    Release(clone);
    Release(other);
    Release(target);
}

// The geometry values all differ, so a field copied from the wrong neighbour would show.
TEST(GraphLifetime, LinkToCopiesGeometryAndLooks) {
    auto* src = new OGraph;
    src->MoveTo(5, 6, 7);
    src->SetSize(30, 40, 2);
    src->colourKey = 0x123456;
    src->alpha = 77;
    src->align = 15;
    src->commands = {1, 3, 0};
    src->SetVisible(false);
    auto* clone = new OGraph;
    ASSERT_TRUE(clone->LinkTo(src));
    EXPECT_EQ(clone->x, 5);
    EXPECT_EQ(clone->winZ, 7);
    EXPECT_EQ(clone->width, 30);
    // The saved geometry is copied as well, including the window position, which equals the own
    // position here because src has no parent.
    EXPECT_EQ(clone->savedHeight, 40);
    EXPECT_EQ(clone->savedWinY, 6);
    EXPECT_EQ(clone->colourKey, 0x123456);
    EXPECT_EQ(clone->alpha, 77u);
    EXPECT_EQ(clone->align, 15);
    EXPECT_EQ(clone->commands, (std::vector<int32_t>{1, 3, 0}));
    EXPECT_FALSE(clone->visible);
    Release(clone);
    EXPECT_FALSE(IsLive(src)) << "the source had no keep flag, so its last clone took it along";
}

TEST(GraphGeometry, MoveToAndSetParent) {
    auto* g = new OGraph;
    g->MoveTo(10, 20, 3);
    EXPECT_EQ(g->winX, 10);
    EXPECT_EQ(g->winY, 20);
    EXPECT_EQ(g->winZ, 3);

    auto* outer = new Holder;
    outer->MoveTo(100, 200, 0);
    auto* inner = new Holder;
    inner->MoveTo(5, 5, 0);
    inner->SetParent(outer);
    // The positions were set before any link existed, so SetParent itself has to recompute the
    // window position through both levels: 100 + 5 + 10 = 115 and 200 + 5 + 20 = 225.
    g->SetParent(inner);
    EXPECT_EQ(g->winX, 115);
    EXPECT_EQ(g->winY, 225);
    Release(g);
    Release(inner);
    Release(outer);
}

// Alignment 13 puts the child at the left, 14 at the right (200 - 50 = 150) and 15 in the middle
// ((200 - 50) / 2 = 75), all three centred vertically at (40 - 20) / 2 = 10. Alignments 1 and 8
// set one axis and leave the other where it was. Odd remainders round down: (200 - 51) / 2 gives
// 74. A child with zero width or height, or with alignment 0, does not move.
TEST(GraphGeometry, RealignInsideParent) {
    struct Case {
        uint8_t align;
        int w, h;
        int x, y;
    };
    // A 200 x 40 parent; the child starts at (7, 9).
    const Case cases[] = {
        {13, 50, 20, 0, 10}, {14, 50, 20, 150, 10}, {15, 50, 20, 75, 10},
        {1, 50, 20, 0, 9},   {8, 50, 20, 7, 20},    {15, 51, 21, 74, 9},
        {15, 0, 20, 7, 9},   {15, 50, 0, 7, 9},     {0, 50, 20, 7, 9},
    };
    for (const Case& c : cases) {
        auto* parent = new Holder;
        parent->width = 200;
        parent->height = 40;
        auto* child = new OGraph;
        child->MoveTo(7, 9, 0);
        child->width = c.w;
        child->height = c.h;
        child->SetParent(parent);
        child->align = c.align;
        child->Realign();
        EXPECT_EQ(child->x, c.x) << "align " << int(c.align) << " size " << c.w << "x" << c.h;
        EXPECT_EQ(child->y, c.y) << "align " << int(c.align) << " size " << c.w << "x" << c.h;
        Release(child);
        Release(parent);
    }
}

TEST(GraphGeometry, ShiftMovesOnlyTheWindowPositionAndRestoreUndoes) {
    auto* g = new OGraph;
    g->MoveTo(1, 2, 3);
    // Adds to the window position alone, 1 + 10 = 11; x keeps the value that RestoreGeometry
    // returns to.
    g->Shift(10, 10, 10);
    EXPECT_EQ(g->x, 1);
    EXPECT_EQ(g->winX, 11);
    g->RestoreGeometry();
    EXPECT_EQ(g->winX, 1);
    Release(g);
}

TEST_F(EngineTest, InvalidateClipsAtEveryLevel) {
    OWindow* w = Make();
    auto* holder = new Holder;
    holder->MoveTo(10, 10, 0);
    holder->width = 20;
    holder->height = 20;
    auto* child = new SolidGraph(30, 30, 0);
    child->SetParent(holder);
    // Only the holder is attached to the window; the child's reports reach it through the parent.
    // Attaching reports by itself, hence the clear that follows.
    holder->SetWindow(w);
    w->changes.clear();

    tagRECT outside{100, 100, 120, 120};
    child->Invalidate(child, InvalidateDraw, &outside);
    EXPECT_TRUE(w->changes.empty()) << "a rectangle outside the drawable reports nothing";

    // Rectangles are in window coordinates. The child covers (10, 10) to (40, 40), which cuts this
    // one to {10, 10, 40, 15}; the holder ends at x 30 and cuts it to {10, 10, 30, 15}.
    tagRECT partly{0, 0, 50, 15};
    child->Invalidate(child, InvalidateDraw, &partly);
    ASSERT_EQ(w->changes.size(), 1u);
    EXPECT_EQ(w->changes[0].rect, (tagRECT{10, 10, 30, 15})) << "clipped by child, then parent";
    // The record names the drawable that changed, not the holder that passed the report on.
    EXPECT_EQ(w->changes[0].graph, child);

    child->Invalidate(nullptr, InvalidateDraw, nullptr);
    EXPECT_EQ(w->changes.size(), 1u) << "a report without origin is dropped";

    holder->SetWindow(nullptr);
    Release(child);
    Release(holder);
}

TEST_F(EngineTest, SetWindowReportsAndKeepsRegistration) {
    OWindow* w = Make();
    auto* g = new SolidGraph(8, 8, 0);
    w->AddGraph(g);
    ASSERT_EQ(w->graphs.size(), 1u);
    ASSERT_EQ(w->changes.size(), 1u) << "a visible drawable reports itself when attached";
    EXPECT_EQ(w->changes[0].mode, InvalidateDraw);

    g->SetWindow(w);
    EXPECT_EQ(w->graphs.size(), 1u) << "the same window again does not remove it";

    // Releasing a registered drawable must clear both lists of the window, or the next Render
    // would follow a dead pointer.
    Release(g);
    EXPECT_TRUE(w->graphs.empty());
    EXPECT_TRUE(w->changes.empty()) << "the released drawable's reports are gone";
}

} // namespace
