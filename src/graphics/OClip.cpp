// OClip: reading clip files into frames, the child list, frame steps and commands, visibility
// reports and the clone step shared with groups and controls. Touches OGraph, OBitmap, ClipTable
// and the window.
#include "OClip.h"

#include "ClipTable.h"
#include "OBitmap.h"
#include "PlatformFile.h"
#include "PlatformPath.h"

#include <algorithm>
#include <sstream>

// Reads a clip file into child drawables and plays them as frames. ReadStream hands the frames to
// AddChild; Tick, once a frame period is over, hides the frame at shownFrame, shows the one at
// nextFrame and lets Advance choose the following index and run the shown frame's commands. Stop
// and Play redirect nextFrame. Children hold window coordinates of their own, so a move of the
// clip is passed down through Shift. Walks that can change the child list go over a copy and test
// each pointer with IsLive.
void OClip::ClearContent() {
    const std::vector<OGraph*> old = children;
    // Emptied before the releases, because Release can call back into RemoveChild, which then
    // finds no entry.
    children.clear();
    commands.clear();
    frameCount = 0;
    for (OGraph* child : old)
        if (IsLive(child)) Release(child);
}

void OClip::SetKeep(bool value) {
    keep = value;
    for (OGraph* child : children)
        if (IsLive(child)) child->SetKeep(value);
}

void OClip::SetParent(OGraph* p) {
    if (state & Dying) return;
    SaveGeometry();
    const int32_t oldX = winX, oldY = winY, oldZ = winZ;
    // Alignment moves the clip through MoveTo, which carries the children along itself; it runs
    // after the children have followed the change of parent, so they are not moved twice.
    const uint8_t alignment = align;
    align = 0;
    OGraph::SetParent(p);
    align = alignment;
    shownFrame = -1;
    nextFrame = 0;
    const std::vector<OGraph*> list = children;
    for (OGraph* child : list)
        if (IsLive(child)) child->Shift(winX - oldX, winY - oldY, winZ - oldZ);
    Realign();
}

void OClip::SetWindow(OGraphHost* w) {
    if ((state & Dying) || w == window) return;
    nextFrame = 0;
    shownFrame = 0;
    OGraph::SetWindow(w);
    const std::vector<OGraph*> list = children;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!IsLive(list[i])) continue;
        list[i]->SetVisible(i == 0);
        list[i]->SetWindow(w);
    }
    if (!stopped) Advance(0);
}

OGraph* OClip::Clone() {
    auto* clone = new OClip;
    clone->LinkClip(this);
    return clone;
}

void OClip::LinkClip(OGraph* src) {
    if (!LinkTo(src)) return;
    // LinkTo stored the root of the clone chain in source: if B was cloned from A, a clone of B
    // copies A's frames, while its commands and alignment come from B.
    auto* from = dynamic_cast<OClip*>(IsLive(source) ? source : src);
    if (from == nullptr) return;
    frameRate = from->frameRate;
    const std::vector<OGraph*> frames = from->children;
    for (OGraph* child : frames)
        if (IsLive(child)) AddChild(child->Clone());
    nextFrame = from->nextFrame;
}

// Hides the clip at the old position and shows it at the new one, so a visible frame is reported
// first as erased, then as drawn. An empty clip stays where it is and still returns true.
bool OClip::MoveTo(int32_t nx, int32_t ny, int32_t nz) {
    if (children.empty()) return true;
    const bool wasVisible = visible;
    if (wasVisible) SetVisible(false);
    const int32_t oldX = winX, oldY = winY, oldZ = winZ;
    OGraph::MoveTo(nx, ny, nz);
    const std::vector<OGraph*> list = children;
    for (OGraph* child : list)
        if (IsLive(child)) child->Shift(winX - oldX, winY - oldY, winZ - oldZ);
    if (wasVisible) SetVisible(true);
    return true;
}

bool OClip::Shift(int32_t dx, int32_t dy, int32_t dz) {
    if (children.empty()) return false;
    // Only window coordinates change, as the local position still holds. They are saved first
    // because a child that refuses, such as an empty clip, makes this clip restore itself and
    // return false.
    SaveGeometry();
    winX += dx;
    winY += dy;
    winZ += dz;
    const std::vector<OGraph*> list = children;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!IsLive(list[i]) || list[i]->Shift(dx, dy, dz)) continue;
        for (size_t j = 0; j <= i; ++j)
            if (IsLive(list[j])) list[j]->RestoreGeometry();
        RestoreGeometry();
        return false;
    }
    return true;
}

bool OClip::LoadFile(const char* path) {
    if (path == nullptr) return false;
    // Only a regular file of sane size is read: a FIFO or a device in its place is no clip.
    std::string bytes;
    if (!PlatformFile::ReadRegular(PlatformPath::Native(path), bytes)) return false;
    std::istringstream file(std::move(bytes), std::ios::binary);
    return ReadStream(file, -1);
}

bool OClip::ReadStream(std::istream& stream, int32_t) {
    if (refCount > 0) return true;
    ClearContent();

    // Offsets in the file count from where the clip starts; everything is checked against the
    // bytes from there to the end.
    const std::istream::pos_type start = stream.tellg();
    if (start == std::istream::pos_type(-1)) return false;
    stream.seekg(0, std::ios::end);
    const std::istream::pos_type end = stream.tellg();
    stream.seekg(start);
    if (!stream || end == std::istream::pos_type(-1)) return false;
    const int64_t length = int64_t(end - start);

    ClipTable table;
    const bool tableRead = table.Read(stream, length);
    if (table.frameRate >= 0) frameRate = table.frameRate;
    if (!tableRead) return false;

    std::vector<OBitmap*> images;
    auto fail = [&images] {
        for (OBitmap* image : images)
            Release(image);
        return false;
    };
    // The records of all images together fit the file, so no lying entry can make the reader
    // allocate more pixels than the file holds.
    int64_t recordBytes = 0;
    for (const ClipImageEntry& entry : table.entries) {
        if (!entry.IsBitmap()) continue;
        recordBytes += entry.size;
        // With length 1000 a record of 200 bytes may start at 800 at the latest. Two records of
        // 600 bytes each fit alone, but their sum of 1200 fails.
        if (entry.size <= 16 || entry.offset < 0 || entry.offset > length - entry.size ||
            recordBytes > length)
            return fail();
        stream.clear();
        if (!stream.seekg(start + std::streamoff(entry.offset))) return fail();
        auto* image = new OBitmap;
        if (!image->ReadStream(stream, entry.size)) {
            Release(image);
            return fail();
        }
        images.push_back(image);
    }

    // Frames are added only after every bitmap was read, so a failure above leaves the child list
    // empty.
    for (const ClipFrameRecord& record : table.frames) {
        OBitmap* image = images[size_t(record.image)];
        // A frame that reuses an image shares its pixels through a clone.
        OGraph* frame = image->parent != nullptr ? image->Clone() : image;
        width = std::max(width, frame->width);
        height = std::max(height, frame->height);
        frame->commands = record.commands;
        frame->MoveTo(record.x, record.y, record.z);
        AddChild(frame);
    }
    for (OBitmap* image : images)
        if (!IsLive(image->parent)) Release(image);
    return true;
}

// At 25 frames a second 39 ms give 975 / 1000 = 0 and 40 ms give 1, so the step falls at 40 ms.
// With a rate of 0 no period elapses.
bool OClip::PeriodElapsed(uint32_t now) const {
    // 32-bit arithmetic on purpose: the clock wraps and the test wraps with it.
    return (now - lastFrameTime) * uint32_t(frameRate) / 1000u != 0;
}

OGraph* OClip::ChildAt(int32_t index) const {
    if (index < 0 || size_t(index) >= children.size()) return nullptr;
    return IsLive(children[size_t(index)]) ? children[size_t(index)] : nullptr;
}

void OClip::Tick(uint32_t now) {
    if (children.empty()) return;
    if (PeriodElapsed(now)) {
        lastFrameTime = now;
        if (shownFrame == nextFrame && stopped) return;
        if (shownFrame >= 0 && shownFrame < frameCount)
            if (OGraph* shown = ChildAt(shownFrame)) shown->SetVisible(false);
        if (OGraph* next = ChildAt(nextFrame)) {
            // A frame that is itself a clip animates at the pace of this clip's steps. It may
            // release itself while ticking.
            next->Tick(now);
            if (IsLive(next)) next->SetVisible(true);
        }
        shownFrame = nextFrame;
        // A frame's command may release the clip: nothing of it is touched after.
        Advance(shownFrame);
    }
}

bool OClip::IsAnimating() const {
    // Without a frame rate the clip never steps, so nothing of it can change by ticking.
    if (children.empty() || frameRate <= 0) return false;
    if (shownFrame != nextFrame) return true;
    // A playing clip steps to another frame, unless it has only the one already shown.
    if (!stopped && frameCount > 1) return true;
    const OGraph* shown = ChildAt(shownFrame);
    return shown != nullptr && shown->IsAnimating();
}

bool OClip::Advance(int32_t index) {
    if (frameCount == 0 || stopped || shownFrame < 0 || index < 0 || index >= frameCount)
        return false;
    // Stepped before the commands run, so that they can override it. With the last of 3 frames
    // shown this wraps to 0; a stop command then sets it back to 2, and the command list 3, 1 sets
    // it to 1.
    nextFrame += 1;
    if (nextFrame >= frameCount) nextFrame = 0;
    const OGraph* frame = ChildAt(index);
    if (frame == nullptr) return false;
    const std::vector<int32_t> list = frame->commands;
    for (size_t i = 0; i < list.size(); ++i) {
        const bool hasArgument = i + 1 < list.size();
        switch (list[i]) {
        case FrameCommandStop:
            Stop(index);
            break;
        case FrameCommandRelease:
            Release(this);
            return true;
        case FrameCommandPlayFrom:
            // The increment consumes the argument; otherwise the 1 in the list 3, 1 would also run
            // as a stop command.
            if (hasArgument) Play(list[++i]);
            break;
        case FrameCommandJumpAndStop:
            if (hasArgument) Stop(list[++i]);
            break;
        default:
            break;
        }
    }
    return false;
}

void OClip::Stop(int32_t frame) {
    stopped = true;
    if (frame >= 0 && frame < frameCount) nextFrame = frame;
}

void OClip::ShowFrame(int32_t frame) {
    Stop(frame);
    // Before the clip's first frame step (not yet in a window) the step shows the frame itself.
    if (shownFrame < 0 || shownFrame == nextFrame || window == nullptr) return;
    if (shownFrame < frameCount)
        if (OGraph* shown = ChildAt(shownFrame)) shown->SetVisible(false);
    if (OGraph* next = ChildAt(nextFrame)) next->SetVisible(true);
    shownFrame = nextFrame;
}

void OClip::Play(int32_t frame) {
    stopped = false;
    if (frame >= 0 && frame < frameCount) nextFrame = frame;
}

void OClip::Draw(tagRECT* rect) {
    if (children.empty() || shownFrame < 0 || shownFrame >= frameCount || nextFrame >= frameCount)
        return;
    if (OGraph* frame = ChildAt(shownFrame)) frame->Draw(rect);
}

void OClip::SetVisible(bool value) {
    if (value == visible || nextFrame >= frameCount) return;
    // Invalidate drops the reports of a hidden clip, so the flag goes up before a draw report but
    // comes down only after an erase report.
    if (!visible) visible = value;
    const int32_t index = shownFrame >= 0 && shownFrame < frameCount ? shownFrame : nextFrame;
    OGraph* frame = ChildAt(index);
    if (frame != nullptr && frame->visible) {
        tagRECT rect = frame->OwnRect();
        Invalidate(frame, value ? InvalidateDraw : InvalidateErase, &rect);
    }
    visible = value;
}

void OClip::SetAlpha(int32_t value) {
    for (OGraph* child : children)
        if (IsLive(child)) child->SetAlpha(value);
}

void OClip::Invalidate(OGraph* origin, int mode, tagRECT* rect) {
    if (!visible) return;
    OGraph::Invalidate(origin, mode, rect);
}

void OClip::AddChild(OGraph* g) {
    if (!IsLive(g)) return;
    // The size grows before SetParent, whose Realign places an aligned child by the parent's width
    // and height.
    width = std::max(width, g->x + g->width);
    height = std::max(height, g->y + g->height);
    depth = std::max(depth, g->z + g->depth);
    g->SetVisible(children.empty());
    children.push_back(g);
    // A nested clip ticks only on this clip's steps, so the faster rate wins: 10 with a child of
    // 25 becomes 25.
    frameRate = std::max(frameRate, g->ClipFrameRate());
    g->SetParent(this);
    if (window != nullptr) g->SetWindow(window);
    frameCount = int32_t(children.size());
}

void OClip::RemoveChild(OGraph* g) {
    const auto found = std::find(children.begin(), children.end(), g);
    if (found == children.end()) return;
    // Erased first: SetParent(nullptr) below calls RemoveChild again while parent still points
    // here, and that call must find no entry. The child is detached, not released.
    children.erase(found);
    if (IsLive(g) && !(g->state & Dying)) {
        g->SetVisible(false);
        g->SetParent(nullptr);
        g->SetWindow(nullptr);
    }
    frameCount = int32_t(children.size());
}
