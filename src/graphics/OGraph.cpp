// OGraph, GraphRegistry, IsLive and Release: the drawable base and its lifetime rules. Touches the
// window only through AddGraph's counterpart RemoveGraph and GraphChanged.
#include "OGraph.h"

#include "AlignAxis.h"
#include "OGraphHost.h"

#include <mutex>
#include <unordered_set>

namespace {

// The set holds bare addresses, so a lookup never dereferences the pointer it is given and may be
// asked about a drawable already deleted. An address reused by a newer drawable counts as live
// again.
struct RegistryState {
    std::mutex mutex;
    std::unordered_set<const void*> addresses;
};

// Constructed on first use and never destroyed, so drawables that outlive static destruction (a
// frame thread still ending at process exit) find it intact.
RegistryState& Registry() {
    static RegistryState* state = new RegistryState;
    return *state;
}

} // namespace

void GraphRegistry::Insert(const OGraph* graph) {
    std::lock_guard guard(Registry().mutex);
    Registry().addresses.insert(graph);
}

void GraphRegistry::Erase(const OGraph* graph) {
    std::lock_guard guard(Registry().mutex);
    Registry().addresses.erase(graph);
}

bool GraphRegistry::Contains(const void* address) {
    std::lock_guard guard(Registry().mutex);
    // The lock ends with the call, so the answer describes that moment only and does not keep the
    // drawable alive.
    return Registry().addresses.count(address) != 0;
}

size_t GraphRegistry::Count() {
    std::lock_guard guard(Registry().mutex);
    return Registry().addresses.size();
}

bool IsLive(const void* p) {
    return p != nullptr && GraphRegistry::Contains(p);
}

OGraph::OGraph() {
    GraphRegistry::Insert(this);
}

// The base destructor runs last, so the address still counts as live while a subclass's own
// members are destroyed.
OGraph::~OGraph() {
    GraphRegistry::Erase(this);
}

void OGraph::ClearContent() {}

void OGraph::SetKeep(bool value) {
    keep = value;
}

void OGraph::SetParent(OGraph* p) {
    if (p == parent) return;
    // OClip::RemoveChild erases the child and then calls SetParent(nullptr) on it, which re-enters
    // here with the old parent still set; the second RemoveChild finds nothing and returns, which
    // ends the recursion.
    if (IsLive(parent) && !(parent->state & Dying)) parent->RemoveChild(this);
    parent = IsLive(p) ? p : nullptr;

    // Rebuild the window position from the local positions of the live ancestors.
    winX = x;
    winY = y;
    winZ = z;
    // Local positions add up: x 5 in a parent at 10 inside a root at 100 gives winX 115.
    for (OGraph* ancestor = parent; IsLive(ancestor); ancestor = ancestor->parent) {
        winX += ancestor->x;
        winY += ancestor->y;
        winZ += ancestor->z;
        // A drawable that is its own parent would otherwise keep this loop running forever.
        if (ancestor->parent == ancestor) break;
    }
    Realign();
}

void OGraph::SetWindow(OGraphHost* w) {
    if (window != nullptr && w != window && !window->IsClosing()) window->RemoveGraph(this);
    window = w;
    Realign();
    if (w != nullptr && visible) Invalidate(this, InvalidateDraw, nullptr);
}

OGraph* OGraph::Clone() {
    return nullptr;
}

// One level of undo: each later save overwrites the last one.
void OGraph::SaveGeometry() {
    savedX = x;
    savedY = y;
    savedZ = z;
    savedWidth = width;
    savedHeight = height;
    savedDepth = depth;
    savedWinX = winX;
    savedWinY = winY;
    savedWinZ = winZ;
}

bool OGraph::RestoreGeometry() {
    x = savedX;
    y = savedY;
    z = savedZ;
    width = savedWidth;
    height = savedHeight;
    depth = savedDepth;
    winX = savedWinX;
    winY = savedWinY;
    winZ = savedWinZ;
    return true;
}

void OGraph::MoveBy(int32_t dx, int32_t dy, int32_t dz) {
    MoveTo(x + dx, y + dy, z + dz);
}

bool OGraph::MoveTo(int32_t nx, int32_t ny, int32_t nz) {
    SaveGeometry();
    x = nx;
    y = ny;
    z = nz;
    // SaveGeometry has just stored the old position, so the window position moves by the same
    // delta: x from 10 to 25 takes winX from 110 to 125.
    winX += nx - savedX;
    winY += ny - savedY;
    winZ += nz - savedZ;
    return true;
}

bool OGraph::SetSize(int32_t w, int32_t h, int32_t d) {
    SaveGeometry();
    width = w;
    height = h;
    depth = d;
    Realign();
    return true;
}

// Only the window position changes, because an ancestor moved and the local position inside the
// parent stays the same.
bool OGraph::Shift(int32_t dx, int32_t dy, int32_t dz) {
    SaveGeometry();
    winX += dx;
    winY += dy;
    winZ += dz;
    return true;
}

bool OGraph::LoadFile(const char*) {
    return false;
}

bool OGraph::ReadStream(std::istream&, int32_t) {
    return false;
}

void OGraph::Tick(uint32_t) {}

bool OGraph::IsAnimating() const {
    return false;
}

void OGraph::Draw(tagRECT* rect) {
    if (rect == nullptr) return;
    // Without overlap the edges cross: winX 100 and a rect from 0 to 80 give left 100 and right
    // 80.
    if (rect->left < winX) rect->left = winX;
    if (rect->right > winX + width) rect->right = winX + width;
    if (rect->top < winY) rect->top = winY;
    if (rect->bottom > winY + height) rect->bottom = winY + height;
}

void OGraph::SetVisible(bool value) {
    visible = value;
}

void OGraph::SetAlpha(int32_t value) {
    alpha = static_cast<uint32_t>(value);
}

void OGraph::Invalidate(OGraph* origin, int mode, tagRECT* rect) {
    if (origin == nullptr) return;
    tagRECT own = OwnRect();
    if (rect != nullptr) {
        // The qualified call avoids the virtual Draw, which would paint in a subclass.
        OGraph::Draw(rect); // the same in-place clip as Draw
        if (rect->IsEmpty()) return;
    }
    tagRECT* report = rect != nullptr ? rect : &own;
    // Each live ancestor clips the report in turn, and a hidden OClip drops it; only a drawable
    // without a live parent reaches the window.
    if (IsLive(parent)) {
        parent->Invalidate(origin, mode, report);
    } else if (window != nullptr) {
        window->GraphChanged(origin, mode, report);
    }
}

void OGraph::RemoveChild(OGraph*) {}

int32_t OGraph::ClipFrameRate() const {
    return 0;
}

void OGraph::Realign() {
    if (align == 0 || width == 0 || height == 0) return;
    int32_t nx = x;
    int32_t ny = y;
    // A stale parent pointer is treated as no parent rather than followed.
    if (IsLive(parent)) {
        // Bits 0 and 1 align horizontally, bits 2 and 3 vertically. Shifted by two, AlignBottom
        // (8) becomes 2, the value of AlignRight, so one function serves both axes.
        nx = AlignAxis(align & 3, x, 0, parent->width, width);
        ny = AlignAxis((align >> 2) & 3, y, 0, parent->height, height);
    }
    if (nx != x || ny != y) MoveTo(nx, ny, z);
}

bool OGraph::LinkTo(OGraph* src) {
    ClearContent();
    if (!IsLive(src) || refCount > 0) return false;
    // A clone of a clone links to the first source, so chains stay one level deep and the count
    // sits on the drawable that owns the content.
    OGraph* shared = IsLive(src->source) ? src->source : src;
    source = shared;
    shared->refCount += 1;

    x = shared->x;
    y = shared->y;
    z = shared->z;
    winX = shared->winX;
    winY = shared->winY;
    winZ = shared->winZ;
    width = shared->width;
    height = shared->height;
    depth = shared->depth;
    savedX = shared->x;
    savedY = shared->y;
    savedZ = shared->z;
    savedWinX = shared->winX;
    savedWinY = shared->winY;
    savedWinZ = shared->winZ;
    savedWidth = shared->width;
    savedHeight = shared->height;
    savedDepth = shared->depth;
    SetVisible(shared->visible);
    colourKey = shared->colourKey;
    alpha = shared->alpha;

    // Commands and alignment come from src itself, since a clone can carry different ones from its
    // source.
    commands = src->commands;
    align = src->align;
    return true;
}

void Release(OGraph* g) {
    if (!IsLive(g)) return;
    if (!g->keep && g->refCount < 1) {
        // Set before anything else, so that the parent's RemoveChild skips its detach calls and
        // children released by ClearContent do not call back into this drawable.
        g->state |= Dying;
        g->SetVisible(false);
        if (IsLive(g->parent) && !(g->parent->state & Dying)) g->parent->RemoveChild(g);
        if (g->window != nullptr && !g->window->IsClosing()) g->window->RemoveGraph(g);
        g->ClearContent();
        if (IsLive(g->source)) {
            OGraph* shared = g->source;
            shared->refCount -= 1;
            g->source = nullptr;
            // Once the last clone is gone this destroys the source too, unless its keep flag is
            // set.
            Release(shared);
        }
        delete g;
    } else if (IsLive(g->parent) && (g->parent->state & Dying)) {
        // A drawable that is kept or still has clones outlives its dying parent, so its pointers
        // to the parent and window are cleared.
        g->SetVisible(false);
        g->parent = nullptr;
        g->window = nullptr;
    }
}
