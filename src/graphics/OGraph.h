// OGraph, the base of every drawable: geometry, visibility, alignment, containment, the lifetime
// registry (GraphRegistry, IsLive, Release) and change reports to the window, which it knows only
// as an OGraphHost.
#pragma once

#include "OGraphNotify.h"
#include "tagRECT.h"

#include <cstdint>
#include <istream>
#include <vector>

class OGraphHost;

// Bit of OGraph::state: destruction has begun.
constexpr uint32_t Dying = 2;

// Alignment flags of OGraph::align, applied by Realign inside the parent.
constexpr uint8_t AlignLeft = 1;
constexpr uint8_t AlignRight = 2;
constexpr uint8_t AlignTop = 4;
constexpr uint8_t AlignBottom = 8;

class OGraph {
  public:
    OGraph();
    OGraph(const OGraph&) = delete;
    OGraph& operator=(const OGraph&) = delete;

    // Virtual operations. Drawables are destroyed only through Release.
    virtual ~OGraph();
    virtual void ClearContent();
    virtual void SetKeep(bool value);
    // p is always a clip or a group (or null); the base needs only its OGraph part.
    virtual void SetParent(OGraph* p);
    virtual void SetWindow(OGraphHost* w);
    virtual OGraph* Clone();
    virtual void SaveGeometry();
    virtual bool RestoreGeometry();
    virtual void MoveBy(int32_t dx, int32_t dy, int32_t dz);
    virtual bool MoveTo(int32_t nx, int32_t ny, int32_t nz);
    virtual bool SetSize(int32_t w, int32_t h, int32_t d);
    virtual bool Shift(int32_t dx, int32_t dy, int32_t dz);
    virtual bool LoadFile(const char* path);
    virtual bool ReadStream(std::istream& stream, int32_t size);
    virtual void Tick(uint32_t now);
    // Whether a coming Tick would still change the drawable (a clip that plays or has a frame
    // waiting to be shown; never a plain drawable). A window whose drawables all answer false needs
    // no ticks.
    virtual bool IsAnimating() const;
    // Clips *rect in place to the drawable's own rectangle; subclasses call this first and paint.
    virtual void Draw(tagRECT* rect);
    virtual void SetVisible(bool value);
    virtual void SetAlpha(int32_t value);
    // Reports that origin changed within *rect (null: this drawable's whole rectangle); *rect is
    // clipped in place to this drawable's rectangle on the way up.
    virtual void Invalidate(OGraph* origin, int mode, tagRECT* rect);

    // Container hooks. The base holds no children: RemoveChild does nothing and the frame rate is
    // 0. OClip answers both, so the base and the window need nothing of the clip class.
    virtual void RemoveChild(OGraph* child);
    virtual int32_t ClipFrameRate() const;

    // Applies the alignment flags inside the parent.
    void Realign();
    // The first step of every Clone: share src's content (or that of src's own source).
    bool LinkTo(OGraph* src);

    // The drawable's rectangle in window coordinates.
    tagRECT OwnRect() const { return {winX, winY, winX + width, winY + height}; }

    bool keep = false;
    OGraphHost* window = nullptr; // the engine window; not owned
    OGraph* parent = nullptr;     // the clip or group whose child list holds this one; not owned
    int32_t refCount = 0;         // clones whose source is this drawable
    std::vector<int32_t> commands;
    uint32_t state = 0;
    uint8_t align = 0;
    int32_t winX = 0, winY = 0, winZ = 0;
    int32_t x = 0, y = 0, z = 0;
    int32_t width = 0, height = 0, depth = 0;
    int32_t savedWinX = 0, savedWinY = 0, savedWinZ = 0;
    int32_t savedX = 0, savedY = 0, savedZ = 0;
    int32_t savedWidth = 0, savedHeight = 0, savedDepth = 0;
    bool visible = true;
    int32_t colourKey = 0;
    uint32_t alpha = 0;
    int32_t tag = 0;
    OGraph* source = nullptr; // the drawable whose content this one shares; not owned
};

// The process-wide set of live drawable addresses. The OGraph constructor inserts, the destructor
// erases; every call is serialised by one lock of its own.
class GraphRegistry {
  public:
    static void Insert(const OGraph* graph);
    static void Erase(const OGraph* graph);
    static bool Contains(const void* address);
    static size_t Count();
};

// True when p denotes a drawable that exists now.
bool IsLive(const void* p);

// The one way to destroy a drawable: respects the keep flag and the clones sharing its content.
void Release(OGraph* g);
