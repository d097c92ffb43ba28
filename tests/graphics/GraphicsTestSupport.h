// Helpers of the picture suites: a parent that records change reports, clip fixtures built with
// the clip writer, and streams over bytes.
#pragma once

#include "ClipWriter.h"
#include "OGraph.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// One change report as it reached the parent.
struct Report {
    OGraph* origin;
    int mode;
    tagRECT rect;
    friend bool operator==(const Report&, const Report&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Report& report) {
    return out << "{" << report.origin << (report.mode == InvalidateDraw ? " draw " : " erase ")
               << report.rect.left << "," << report.rect.top << "," << report.rect.right << ","
               << report.rect.bottom << "}";
}

// A parent standing in for a window: it records every report that reaches it. Drawables are
// made with new and die through Release, like every drawable.
class Recorder : public OGraph {
  public:
    void Invalidate(OGraph* origin, int mode, tagRECT* rect) override {
        reports.push_back({origin, mode, rect != nullptr ? *rect : OwnRect()});
    }
    std::vector<Report> reports;
};

// Releases a drawable when the test ends, whatever its keep flag (it clears it first).
class ReleaseAtEnd {
  public:
    explicit ReleaseAtEnd(OGraph* graph) : graph(graph) {}
    ReleaseAtEnd(const ReleaseAtEnd&) = delete;
    ReleaseAtEnd& operator=(const ReleaseAtEnd&) = delete;
    ~ReleaseAtEnd() {
        if (!IsLive(graph)) return;
        graph->SetKeep(false);
        Release(graph);
    }

  private:
    OGraph* graph;
};

// A w x h picture of one colour (blue, green, red bytes), keyed on key.
inline ClipWriter::Image SolidImage(int32_t w, int32_t h, uint32_t rgb, int32_t key = 0x01000000) {
    std::vector<uint8_t> bgr;
    for (int32_t i = 0; i < w * h; ++i) {
        bgr.push_back(uint8_t(rgb));
        bgr.push_back(uint8_t(rgb >> 8));
        bgr.push_back(uint8_t(rgb >> 16));
    }
    return ClipWriter::Image::Bgr24(w, h, std::move(bgr), key);
}

inline std::istringstream StreamOf(const std::vector<uint8_t>& bytes) {
    return std::istringstream(std::string(bytes.begin(), bytes.end()), std::ios::binary);
}

inline void PutInt32(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.at(at + size_t(i)) = uint8_t(uint32_t(value) >> (8 * i));
}

inline int32_t GetInt32(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(bytes.at(at + size_t(i))) << (8 * i);
    return int32_t(value);
}
