// Tests of OClip without a window: reading clip files (and rejecting damaged ones), frames and
// their shared images, frame steps and commands, moving, clones and their counts.
#include "GraphicsTestSupport.h"
#include "OBitmap.h"
#include "OClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Reads bytes into a new clip; the clip is released by the caller.
OClip* ReadClip(const std::vector<uint8_t>& bytes, bool* result = nullptr) {
    // The clip is returned even when the read fails, so the caller has to release it in that case
    // too. Pass result to tell a rejected file from one that was read.
    auto* clip = new OClip;
    std::istringstream stream = StreamOf(bytes);
    const bool read = clip->ReadStream(stream, -1);
    if (result != nullptr) *result = read;
    return clip;
}

// A clip of n frames, frame i showing its own 4 x 3 image in colour i + 1 at (2i, i), with the
// given commands per frame.
ClipWriter NumberedClip(int frames, float rate, std::vector<std::vector<int32_t>> commands = {}) {
    // Frames beyond the end of commands get an empty list. For three frames the last image lies at
    // (4, 2), so the frames reach to x = 8 and y = 5.
    ClipWriter writer(rate);
    for (int i = 0; i < frames; ++i) {
        const int image = writer.AddImage(SolidImage(4, 3, uint32_t(i + 1)));
        writer.AddFrame(image, 2.0 * i, i,
                        size_t(i) < commands.size() ? commands[size_t(i)] : std::vector<int32_t>{});
    }
    return writer;
}

// Which frame is visible, checking that exactly one is.
int VisibleFrame(const OClip& clip) {
    // Gives -1 when no frame is visible, which passes the check; two or more visible frames fail
    // it, and the last of them is returned.
    int shown = -1, count = 0;
    for (size_t i = 0; i < clip.children.size(); ++i)
        if (clip.children[i]->visible) shown = int(i), ++count;
    EXPECT_LE(count, 1);
    return shown;
}

TEST(OClipRead, FramesPlacesSizeAndRate) {
    // The rate is cut to a whole number, not rounded: 2.9 is read as 2.
    ClipWriter writer(2.9f);
    const int wide = writer.AddImage(SolidImage(6, 2, 0x112233));
    const int tall = writer.AddImage(SolidImage(3, 7, 0x445566));
    // Positions are cut toward zero as well: -1.5 becomes -1, where rounding down would give -2,
    // and 2.7 and 4.9 become 2 and 4.
    writer.AddFrame(wide, -1.5, 2.7, {1}, 4.9);
    // This frame sets both sizes: it ends at x = 10 + 3 = 13 and y = 0 + 7 = 7. The width counts
    // from the clip's origin, so the first frame's start at -1 does not make it 14.
    writer.AddFrame(tall, 10, 0);
    bool read = false;
    OClip* clip = ReadClip(writer.Bytes(), &read);
    ReleaseAtEnd end(clip);
    ASSERT_TRUE(read);
    EXPECT_EQ(clip->frameRate, 2);
    ASSERT_EQ(clip->frameCount, 2);
    const OGraph* first = clip->children[0];
    EXPECT_EQ(std::vector<int32_t>({first->x, first->y, first->z}),
              std::vector<int32_t>({-1, 2, 4}));
    EXPECT_EQ(first->commands, std::vector<int32_t>{1});
    EXPECT_EQ(first->parent, clip);
    // The clip covers its frames as placed; the first frame starts visible, nothing is shown yet.
    EXPECT_EQ(clip->width, 13);
    EXPECT_EQ(clip->height, 7);
    EXPECT_TRUE(clip->children[0]->visible);
    EXPECT_FALSE(clip->children[1]->visible);
    EXPECT_EQ(clip->shownFrame, -1);
    // No step has happened yet, so shownFrame is -1 although frame 0 is already flagged visible.
    // The first step is the one that will show it.
    EXPECT_EQ(clip->nextFrame, 0);
}

TEST(OClipRead, SkipsOtherKindsAndSharesReusedImages) {
    ClipWriter writer(5);
    ClipWriter::Image other = SolidImage(2, 2, 0xFF0000);
    other.kind = 2;
    // An entry of another kind gets no index. Frames count images of kind 1 alone, so the next
    // image is number 0 and the 5 x 5 one is number 1.
    EXPECT_EQ(writer.AddImage(other), -1);
    const int used = writer.AddImage(SolidImage(3, 3, 0x00FF00));
    ClipWriter::Image high = SolidImage(5, 5, 0x0000FF);
    // 0x10001 & 0xFFFF is 1, so this entry counts as an image, and the frame that names image 1
    // must get its width of 5.
    high.kind = 0x10001; // only the low 16 bits name the kind
    writer.AddImage(high);
    writer.AddImage(SolidImage(8, 8, 0x777777)); // no frame names it
    writer.AddFrame(used, 0, 0);
    writer.AddFrame(used, 5, 5);
    writer.AddFrame(1, 1, 1);

    // The registry counts live graphs across tests, so the checks compare with the count taken
    // before the read instead of a fixed number.
    const size_t before = GraphRegistry::Count();
    OClip* clip = ReadClip(writer.Bytes());
    ReleaseAtEnd end(clip);
    ASSERT_EQ(clip->frameCount, 3);
    // The clip, two images and one clone of the reused image: the unused image is gone.
    EXPECT_EQ(GraphRegistry::Count(), before + 4);
    auto* first = dynamic_cast<OBitmap*>(clip->children[0]);
    auto* second = dynamic_cast<OBitmap*>(clip->children[1]);
    auto* third = dynamic_cast<OBitmap*>(clip->children[2]);
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->width, 3);
    EXPECT_EQ(first->pixels[1], 0xFF); // green, the first entry of kind 1
    // The second use of an image becomes a clone that links to the first frame, and the first
    // frame's refCount counts that one clone.
    EXPECT_EQ(second->source, first);
    EXPECT_EQ(second->pixels, first->pixels);
    EXPECT_EQ(first->refCount, 1);
    EXPECT_EQ(second->winX, 5);
    EXPECT_EQ(third->width, 5);
}

TEST(OClipRead, RejectsDamagedFilesAndStaysEmpty) {
    ClipWriter writer(10);
    writer.AddImage(SolidImage(40, 40, 0x102030));
    writer.AddImage(SolidImage(2, 2, 0x405060));
    writer.AddFrame(0, 1, 1, {3, 0});
    writer.AddFrame(1, 2, 2);
    const std::vector<uint8_t> good = writer.Bytes();
    // The header takes 32 bytes, then come two image entries of 12 bytes and the frame records,
    // which puts the frames at byte 56. The cases below patch fields at these offsets, so a change
    // of the layout or of the two images must be carried over here.
    const size_t entries = 32, frames = 32 + 2 * 12;
    // Entry 0 begins with the offset of its image record. Reading it from the good file saves
    // working out how long the frame table is.
    const int32_t firstRecord = GetInt32(good, entries);
    // Hands each case its own copy of the good file, so one damage never adds to another.
    auto with = [&](auto change) {
        std::vector<uint8_t> bytes = good;
        change(bytes);
        return bytes;
    };
    // Copying the bytes avoids writing a double through a pointer that may not be aligned for it.
    auto putDouble = [](std::vector<uint8_t>& bytes, size_t at, double value) {
        std::memcpy(bytes.data() + at, &value, 8);
    };
    // Converting a NaN or a value outside the integer's range is undefined in C++, so the reader
    // has to refuse such rates and positions before the cast. 3e9 is already above 2147483647.
    auto putFloat = [](std::vector<uint8_t>& bytes, size_t at, float value) {
        std::memcpy(bytes.data() + at, &value, 4);
    };
    // Each case breaks one rule of the format. Some need care with arithmetic: 0x10000000 entries
    // of 12 bytes come to 3221225472, which turns negative in a signed 32-bit product, and image
    // bytes 0xFF 0xFF read as a signed 16-bit number are -1.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"wrong magic", with([](auto& b) { PutInt32(b, 0, 138); })},
        {"empty file", {}},
        {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
        {"table longer than the file", with([](auto& b) { PutInt32(b, 8, 0x7FFFFFF0); })},
        {"negative table size", with([](auto& b) { PutInt32(b, 8, -1); })},
        {"more entries than the table holds", with([](auto& b) { PutInt32(b, 24, 0x10000000); })},
        {"negative entry count", with([](auto& b) { PutInt32(b, 24, -2); })},
        {"more frames than the table holds", with([](auto& b) { PutInt32(b, 28, 3); })},
        {"negative frame count", with([](auto& b) { PutInt32(b, 28, -1); })},
        {"frame image past the list", with([&](auto& b) { b[frames + 24] = 2; })},
        {"negative frame image",
         with([&](auto& b) { b[frames + 24] = 0xFF, b[frames + 25] = 0xFF; })},
        {"commands past the table", with([&](auto& b) { b[frames + 26] = 200; })},
        {"image offset past the end",
         with([&](auto& b) { PutInt32(b, entries, int32_t(good.size())); })},
        {"negative image offset", with([&](auto& b) { PutInt32(b, entries, -8); })},
        {"image size of 16", with([&](auto& b) { PutInt32(b, entries + 4, 16); })},
        {"image size past the end", with([&](auto& b) { PutInt32(b, entries + 4, 0x7FFFFFFF); })},
        {"rows past the file",
         with([&](auto& b) { PutInt32(b, size_t(firstRecord) + 4, 0x00100000); })},
        {"records overlapping beyond the file's size", with([&](auto& b) {
             // Both entries now start at the first record and run to the end of the file. Each
             // range alone lies within the file, so the reader can reject this only by adding the
             // sizes up.
             PutInt32(b, entries + 12, firstRecord);
             PutInt32(b, entries + 16, int32_t(good.size()) - firstRecord);
             PutInt32(b, entries + 4, int32_t(good.size()) - firstRecord);
         })},
        {"frame rate not a number",
         with([&](auto& b) { putFloat(b, 20, std::numeric_limits<float>::quiet_NaN()); })},
        {"negative frame rate", with([&](auto& b) { putFloat(b, 20, -3.0f); })},
        {"huge frame rate", with([&](auto& b) { putFloat(b, 20, 3e9f); })},
        {"position not a number",
         with([&](auto& b) { putDouble(b, frames, std::numeric_limits<double>::infinity()); })},
        {"position beyond any screen", with([&](auto& b) { putDouble(b, frames + 8, -5e12); })},
        {"truncated pixels", std::vector<uint8_t>(good.begin(), good.end() - 1)},
    };
    // The unchanged file has to read well first; otherwise the rejections below might have a cause
    // that is in all the files.
    bool read = false;
    OClip* reference = ReadClip(good, &read);
    ASSERT_TRUE(read);
    Release(reference);
    // Taken after the good clip is released. A failed read may leave just the new clip, hence
    // before + 1, even when the first image was already built, as with the truncated pixels of the
    // last one.
    const size_t before = GraphRegistry::Count();
    for (const Case& c : cases) {
        OClip* clip = ReadClip(c.bytes, &read);
        EXPECT_FALSE(read) << c.name;
        EXPECT_EQ(clip->frameCount, 0) << c.name;
        EXPECT_TRUE(clip->children.empty()) << c.name;
        EXPECT_EQ(GraphRegistry::Count(), before + 1) << c.name << ": images left behind";
        Release(clip);
    }
}

TEST(OClipRead, RereadingReplacesFramesUnlessShared) {
    OClip* clip = ReadClip(NumberedClip(3, 5).Bytes());
    ReleaseAtEnd end(clip);
    std::istringstream two = StreamOf(NumberedClip(2, 7).Bytes());
    // A second read replaces the three frames with the two new ones and does not append them.
    ASSERT_TRUE(clip->ReadStream(two, -1));
    EXPECT_EQ(clip->frameCount, 2);
    EXPECT_EQ(clip->frameRate, 7);

    // While a clone shares it, a read answers true and changes nothing.
    OGraph* clone = clip->Clone();
    // Guards are destroyed in reverse order, so the clone's ends before the clip's.
    ReleaseAtEnd endClone(clone);
    std::istringstream four = StreamOf(NumberedClip(4, 9).Bytes());
    EXPECT_TRUE(clip->ReadStream(four, -1));
    EXPECT_EQ(clip->frameCount, 2);
    EXPECT_EQ(clip->frameRate, 7);
}

// Ticks a clip (no window: the first step shows frame 0) and returns the frames it showed.
std::vector<int> Play(OClip* clip, int steps) {
    std::vector<int> shown;
    // A tick can end the clip, so it is checked before each tick and again before its frames are
    // looked at. Once it is gone, -2 is added and the loop stops, which makes the list shorter
    // than steps.
    for (int i = 1; i <= steps && IsLive(clip); ++i) {
        // 1000 ms is more than one period at the rates played here (100 ms at a rate of 10), and
        // one tick makes at most one step, so each tick gives one entry.
        clip->Tick(clip->lastFrameTime + 1000);
        shown.push_back(IsLive(clip) ? VisibleFrame(*clip) : -2);
    }
    return shown;
}

TEST(OClipPlay, FrameCommands) {
    struct Case {
        // Commands run in the tick that shows their frame and decide the next step. 1 stops, 2
        // releases the clip, 3 n plays on from n and 4 n stops at n. With {3, 2} on frame 0, frame
        // 2 follows and then the wrap to 0. A later command overrides an earlier one, as in {1, 3,
        // 1}.
        const char* name;
        std::vector<std::vector<int32_t>> commands;
        std::vector<int> shown; // -2: the clip is gone
    } cases[] = {
        {"no commands loop", {}, {0, 1, 2, 0, 1, 2, 0}},
        {"[1] on frame 0 stops there", {{1}}, {0, 0, 0, 0, 0, 0, 0}},
        {"[3, 0] on the last frame loops", {{}, {}, {3, 0}}, {0, 1, 2, 0, 1, 2, 0}},
        {"[3, 2] on frame 0 skips frame 1", {{3, 2}}, {0, 2, 0, 2, 0, 2, 0}},
        {"[4, 2] on frame 0 jumps and stops", {{4, 2}}, {0, 2, 2, 2, 2, 2, 2}},
        {"[2] on the last frame ends the clip", {{}, {}, {2}}, {0, 1, -2}},
        {"a trailing 3 or 4 is ignored", {{9, 3}, {4}}, {0, 1, 2, 0, 1, 2, 0}},
        {"[1, 3, 1]: stop, then play from 1", {{1, 3, 1}}, {0, 1, 2, 0, 1, 2, 0}},
    };
    for (const Case& c : cases) {
        OClip* clip = ReadClip(NumberedClip(3, 10, c.commands).Bytes());
        ASSERT_EQ(clip->frameCount, 3);
        EXPECT_EQ(Play(clip, 7), c.shown) << c.name;
        // The case with command 2 has already released its clip, so a second release would touch a
        // dead object.
        if (IsLive(clip)) Release(clip);
    }
}

TEST(OClipPlay, ReleaseCommandSparesAKeptClip) {
    OClip* clip = ReadClip(NumberedClip(2, 10, {{2}}).Bytes());
    // With keep set, the 2 on frame 0 is passed over and play goes on to frame 1. Keep is cleared
    // before the final release, as the clone test also does.
    clip->SetKeep(true);
    EXPECT_EQ(Play(clip, 2), (std::vector<int>{0, 1}));
    clip->SetKeep(false);
    Release(clip);
}

TEST(OClipPlay, StepsOnlyWhenThePeriodHasPassed) {
    OClip* clip = ReadClip(NumberedClip(2, 4).Bytes());
    ReleaseAtEnd end(clip);
    // Ticks every 20 ms: a step needs 250 ms, so it comes on the tick 260 ms after the last.
    std::vector<uint32_t> steps;
    int shown = clip->shownFrame;
    // The period counts from the tick that made the last step, not from a fixed schedule. After
    // 100000 the ticks at 20 ms distance first pass 250 ms at 100260, then at 100520 and 100780;
    // the next step would come at 101040, after the loop ends.
    for (uint32_t now = 100000; now <= 101000; now += 20) {
        clip->Tick(now);
        // The second condition catches a step that shows the same frame again, since a step also
        // records its time.
        if (clip->shownFrame != shown || clip->lastFrameTime == now) steps.push_back(now);
        shown = clip->shownFrame;
    }
    EXPECT_EQ(steps, (std::vector<uint32_t>{100000, 100260, 100520, 100780}));

    // A rate of 0 never steps.
    OClip* still = ReadClip(NumberedClip(2, 0).Bytes());
    ReleaseAtEnd endStill(still);
    // Ticks over 100 seconds must not even make the first step, so shownFrame stays -1.
    for (uint32_t now = 0; now < 100000; now += 997)
        still->Tick(now);
    EXPECT_EQ(still->shownFrame, -1);
}

TEST(OClipPlay, StopAndPlayFromOutside) {
    OClip* clip = ReadClip(NumberedClip(3, 10).Bytes());
    ReleaseAtEnd end(clip);
    EXPECT_EQ(Play(clip, 1), std::vector<int>{0});
    // The stop shows on the next tick, which goes to frame 2; the ticks after it stay there.
    clip->Stop(2);
    EXPECT_EQ(Play(clip, 3), (std::vector<int>{2, 2, 2}));
    clip->Stop(7); // outside the list: stays on 2
    // This is the clip's own Play, not the helper above. -1 names no frame, so play resumes from
    // the one that is held.
    clip->Play(-1);
    // Playing on from the shown frame shows it once more, then moves on.
    EXPECT_EQ(Play(clip, 3), (std::vector<int>{2, 0, 1}));
}

TEST(OClipGeometry, EmptyClipDoesNotMove) {
    auto* clip = new OClip;
    ReleaseAtEnd end(clip);
    // With no frames MoveTo reports success but leaves the position at 0, while Shift reports
    // failure. MovingCarriesTheFrames uses that failure to force a shift to be undone.
    EXPECT_TRUE(clip->MoveTo(5, 6, 7));
    EXPECT_FALSE(clip->Shift(1, 1, 1));
    EXPECT_EQ(std::vector<int32_t>({clip->x, clip->y, clip->winX, clip->winY}),
              std::vector<int32_t>({0, 0, 0, 0}));
}

TEST(OClipGeometry, MovingCarriesTheFrames) {
    OClip* clip = ReadClip(NumberedClip(2, 5).Bytes());
    ReleaseAtEnd end(clip);
    // Frame 1 sits at (2, 1) inside the clip, so its window position becomes 100 + 2 and 50 + 1.
    EXPECT_TRUE(clip->MoveTo(100, 50, 0));
    EXPECT_EQ(clip->winX, 100);
    EXPECT_EQ(clip->children[1]->winX, 102);
    EXPECT_EQ(clip->children[1]->winY, 51);
    EXPECT_TRUE(clip->Shift(-10, 5, 0));
    EXPECT_EQ(clip->children[1]->winX, 92);
    EXPECT_EQ(clip->children[1]->winY, 56);
    // Shift changes the window positions alone; x keeps the place that MoveTo gave it.
    EXPECT_EQ(clip->x, 100);

    // A child that cannot shift (an empty clip) puts everything back.
    auto* empty = new OClip;
    clip->AddChild(empty);
    // The empty clip is the last child, so the frames before it may already have moved when it
    // refuses. They and the clip must return to 92 and 90, not stay at 99 and 97.
    EXPECT_FALSE(clip->Shift(7, 7, 0));
    EXPECT_EQ(clip->winX, 90);
    EXPECT_EQ(clip->children[1]->winX, 92);
}

TEST(OClipReports, ShowingAndHidingReportTheShownFrame) {
    auto* parent = new Recorder;
    ReleaseAtEnd endParent(parent);
    OClip* clip = ReadClip(NumberedClip(3, 10).Bytes());
    ReleaseAtEnd end(clip);
    clip->SetParent(parent);
    Play(clip, 2); // frame 1 shown
    // Drops the reports of the two steps, so that the comparison below covers the hiding alone.
    parent->reports.clear();
    OGraph* frame = clip->children[1];
    clip->SetVisible(false);
    // The second call changes nothing and must not report again.
    clip->SetVisible(false);
    clip->Tick(5000); // an invisible clip reports nothing of its frame steps
    // The report names the visible frame, not the clip. Its rectangle holds edges: frame 1 is 4 x
    // 3 at (2, 1), which gives right 6 and bottom 4.
    EXPECT_EQ(parent->reports, (std::vector<Report>{{frame, InvalidateErase, {2, 1, 6, 4}}}));
    parent->reports.clear();
    clip->SetVisible(true);
    // The tick while hidden may have moved the clip on, so the frame expected in the report is
    // looked up now and not taken from before.
    OGraph* now = clip->children[size_t(clip->shownFrame)];
    EXPECT_EQ(parent->reports, (std::vector<Report>{{now, InvalidateDraw, now->OwnRect()}}));
}

TEST(OClipChildren, AddAndRemove) {
    auto* clip = new OClip;
    ReleaseAtEnd end(clip);
    auto* first = new OBitmap;
    first->CreateBlank(4, 4);
    first->MoveTo(2, 3, 1);
    OClip* inner = ReadClip(NumberedClip(2, 25).Bytes());
    clip->AddChild(first);
    // The first child added is shown and the next one hidden, and the new clip takes over the rate
    // of 25 from this one. The size is the larger reach of the two: 2 + 4 = 6 wide and 3 + 4 = 7
    // high.
    clip->AddChild(inner);
    // A null child is ignored, so the count stays at 2.
    clip->AddChild(nullptr);
    EXPECT_EQ(clip->frameCount, 2);
    EXPECT_TRUE(first->visible);
    EXPECT_FALSE(inner->visible);
    EXPECT_EQ(clip->frameRate, 25);
    EXPECT_EQ(clip->width, 6);
    EXPECT_EQ(clip->height, 7);
    EXPECT_EQ(inner->parent, clip);

    // Removing hides the child and clears its parent but does not release it, so the test does
    // that itself further down.
    clip->RemoveChild(first);
    EXPECT_EQ(clip->frameCount, 1);
    EXPECT_EQ(first->parent, nullptr);
    EXPECT_FALSE(first->visible);
    clip->RemoveChild(first); // no longer a child: nothing happens
    EXPECT_EQ(clip->frameCount, 1);
    Release(first);
    // Releasing a child takes it out of its clip.
    Release(inner);
    EXPECT_EQ(clip->frameCount, 0);
}

TEST(OClipClone, CountsAndSharing) {
    OClip* skin = ReadClip(NumberedClip(3, 8).Bytes());
    skin->SetKeep(true);
    // Stopping at 2 sets nextFrame, which the clones are expected to copy along with the rate.
    skin->Stop(2);
    const size_t before = GraphRegistry::Count();
    std::vector<OGraph*> squares;
    for (int i = 0; i < 5; ++i)
        squares.push_back(skin->Clone());
    // Each clone is a clip with a clone of every frame, sharing the pixels.
    EXPECT_EQ(GraphRegistry::Count(), before + 5 * 4);
    // Each clone counts once on the clip and once on each frame it was cloned from, so five clones
    // give 5 on all of them.
    EXPECT_EQ(skin->refCount, 5);
    for (OGraph* frame : skin->children)
        EXPECT_EQ(frame->refCount, 5);
    auto* square = dynamic_cast<OClip*>(squares[0]);
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->frameRate, 8);
    EXPECT_EQ(square->nextFrame, 2);
    EXPECT_EQ(square->frameCount, 3);
    EXPECT_EQ(dynamic_cast<OBitmap*>(square->children[1])->pixels,
              dynamic_cast<OBitmap*>(skin->children[1])->pixels);
    // A clone of a clone links to the first clip.
    OGraph* again = square->Clone();
    // Linking past the clone to the first clip means that no clone depends on another. The loop
    // below releases square before again, and that would fail if again pointed to it.
    EXPECT_EQ(again->source, skin);
    squares.push_back(again);

    for (OGraph* s : squares)
        Release(s);
    // Releasing a clone releases its frames too: the 24 graphs of the six clones are gone and
    // every count is back to 0.
    EXPECT_EQ(GraphRegistry::Count(), before);
    EXPECT_EQ(skin->refCount, 0);
    for (OGraph* frame : skin->children)
        EXPECT_EQ(frame->refCount, 0);
    // Having no clones left does not end a kept clip. It goes when keep is cleared and it is
    // released.
    ASSERT_TRUE(IsLive(skin));
    skin->SetKeep(false);
    Release(skin);
    EXPECT_FALSE(IsLive(skin));
}

} // namespace
