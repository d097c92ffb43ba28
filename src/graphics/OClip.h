// OClip, the animated drawable read from clip files and the container class of the scene graph:
// its children are frames shown one at a time and stepped by frame commands. Touches OGraph,
// OBitmap (the frames it reads) and the window.
#pragma once

#include "OGraph.h"

#include <cstdint>
#include <istream>
#include <vector>

// Frame commands, run by the clip right after a frame has been shown. 3 and 4 take an argument.
constexpr int32_t FrameCommandStop = 1;
constexpr int32_t FrameCommandRelease = 2;
constexpr int32_t FrameCommandPlayFrom = 3;
constexpr int32_t FrameCommandJumpAndStop = 4;

class OClip : public OGraph {
  public:
    OClip() = default;
    ~OClip() override = default;

    void ClearContent() override;
    void SetKeep(bool value) override;
    void SetParent(OGraph* p) override;
    void SetWindow(OGraphHost* w) override;
    OGraph* Clone() override;
    bool MoveTo(int32_t nx, int32_t ny, int32_t nz) override;
    bool Shift(int32_t dx, int32_t dy, int32_t dz) override;
    // Opens a clip file (backslashes as separators) and reads it with ReadStream.
    bool LoadFile(const char* path) override;
    // Reads a clip file from the stream's position, which counts as the file's start. A damaged
    // file leaves the clip empty and returns false. size is not used.
    bool ReadStream(std::istream& stream, int32_t size) override;
    void Tick(uint32_t now) override;
    bool IsAnimating() const override;
    void Draw(tagRECT* rect) override;
    void SetVisible(bool value) override;
    void SetAlpha(int32_t value) override;
    void Invalidate(OGraph* origin, int mode, tagRECT* rect) override;
    void RemoveChild(OGraph* child) override;
    int32_t ClipFrameRate() const override { return frameRate; }

    // Appends a live drawable as the last frame; the first child starts visible, later ones hidden.
    void AddChild(OGraph* g);
    // Halts the animation; a frame inside the list becomes the next one shown.
    void Stop(int32_t frame);
    // Halts the animation on a frame and shows it at once instead of at the next frame step, so
    // that a change the player caused is drawn without waiting for the clip's clock.
    void ShowFrame(int32_t frame);
    // Resumes the animation; a frame inside the list becomes the next one shown.
    void Play(int32_t frame);
    // The frame-step bookkeeping after frame index was shown, then that frame's commands. Returns
    // true when a command released the clip: the caller must not touch it any more.
    bool Advance(int32_t index);

    // The link step of every clip clone (also of groups and controls): share src's content through
    // LinkTo, then add a clone of each of its frames.
    void LinkClip(OGraph* src);

    std::vector<OGraph*> children; // owned; released with the clip
    int32_t nextFrame = 0;
    int32_t shownFrame = -1;
    int32_t frameCount = 0;
    bool stopped = false;
    int32_t frameRate = 0;
    uint32_t lastFrameTime = 0;

  protected:
    // Whether at least 1000 / frameRate milliseconds have passed since the last frame step.
    bool PeriodElapsed(uint32_t now) const;
    // The child at index, or null when the index is outside the list or the child is gone.
    OGraph* ChildAt(int32_t index) const;
};
