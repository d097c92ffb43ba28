// Tests of OGroup without a window: hiding and showing, ticking its children, and its clones.
#include "GraphicsTestSupport.h"
#include "OBitmap.h"
#include "OGroup.h"

#include <gtest/gtest.h>

namespace {

// The callers hand the bitmap to a group and never release it themselves; only the group is
// released at the end of each test.
OBitmap* Blank(int32_t w, int32_t h, int32_t x, int32_t y) {
    auto* bitmap = new OBitmap;
    bitmap->CreateBlank(w, h);
    bitmap->MoveTo(x, y, 0);
    return bitmap;
}

TEST(OGroupVisibility, HidingAndShowingReportEveryVisibleChild) {
    auto* parent = new Recorder;
    // Guards run in reverse order of declaration, so the group is released first, while its parent
    // is still alive.
    ReleaseAtEnd endParent(parent);
    auto* group = new OGroup;
    ReleaseAtEnd end(group);
    OBitmap* a = Blank(4, 4, 0, 0);
    OBitmap* b = Blank(2, 3, 5, 1);
    OBitmap* hidden = Blank(9, 9, 1, 1);
    group->AddChild(a);
    group->AddChild(b);
    group->AddChild(hidden);
    b->SetVisible(true); // AddChild shows only the first child
    group->SetParent(parent);
    // Drops whatever the setup reported, so that only the calls below are compared.
    parent->reports.clear();

    group->SetVisible(false);
    // Rectangles are left, top, right, bottom in the parent's coordinates: b at 5,1 and 2 x 3 in
    // size ends at 7,4.
    const std::vector<Report> erased = {{a, InvalidateErase, {0, 0, 4, 4}},
                                        {b, InvalidateErase, {5, 1, 7, 4}}};
    EXPECT_EQ(parent->reports, erased);
    // Hiding the group leaves each child's own flag alone; that is how showing it again can bring
    // back a and b but not hidden.
    EXPECT_TRUE(a->visible);
    EXPECT_TRUE(b->visible);
    EXPECT_FALSE(hidden->visible);

    // Hidden, the group swallows its children's reports.
    parent->reports.clear();
    b->SetAlpha(3);
    group->SetVisible(false);
    EXPECT_TRUE(parent->reports.empty());

    group->SetVisible(true);
    const std::vector<Report> drawn = {{a, InvalidateDraw, {0, 0, 4, 4}},
                                       {b, InvalidateDraw, {5, 1, 7, 4}}};
    EXPECT_EQ(parent->reports, drawn);
}

// A drawable that counts the ticks that reach it.
class TickCounter : public OGraph {
  public:
    void Tick(uint32_t) override { ++ticks; }
    int ticks = 0;
};

TEST(OGroupTick, TicksEveryChildAtItsRate) {
    auto* group = new OGroup;
    ReleaseAtEnd end(group);
    auto* a = new TickCounter;
    auto* b = new TickCounter;
    group->AddChild(a);
    group->AddChild(b);
    // Ten ticks a second is one per 100 ms, so the calls at 1000 and 1100 reach the children and
    // the one at 1050 does not.
    group->frameRate = 10;
    group->Tick(1000);
    group->Tick(1050); // too soon for the children
    group->Tick(1100);
    EXPECT_EQ(a->ticks, 2);
    EXPECT_EQ(b->ticks, 2);
}

TEST(OGroupClone, CopiesChildrenAsClones) {
    auto* group = new OGroup;
    ReleaseAtEnd end(group);
    group->AddChild(Blank(3, 3, 1, 1));
    group->AddChild(Blank(2, 2, 4, 4));
    group->SetKeep(true); // the originals outlive their last clone

    OGraph* copy = group->Clone();
    auto* copied = dynamic_cast<OGroup*>(copy);
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->frameCount, 2);
    // Each child of the copy is itself a clone that refers back to the original child.
    EXPECT_EQ(copied->children[1]->source, group->children[1]);
    EXPECT_EQ(dynamic_cast<OBitmap*>(copied->children[1])->pixels,
              dynamic_cast<OBitmap*>(group->children[1])->pixels);
    Release(copy);
    // Releasing the copy also released its child clones, which gave up their references to the
    // originals.
    EXPECT_EQ(group->children[1]->refCount, 0);
}

} // namespace
