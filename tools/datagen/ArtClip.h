// ArtClip: one generated clip file: its path under the data folder, frame rate and pictures.
// Writes only its own file, through ClipWriter.
#pragma once

#include "Picture.h"

#include <string>
#include <vector>

class ArtClip {
  public:
    ArtClip(std::string path, std::vector<Picture> frames, float frameRate = 12.0f)
        : path(std::move(path)), frames(std::move(frames)), frameRate(frameRate) {}

    // Writes the clip below dataDir: one image per frame, every frame at (0, 0) and carrying a
    // stop command, so a clip rests on the frame it was sent to until it is told otherwise.
    bool WriteTo(const std::string& dataDir) const;

    const std::string& Path() const { return path; }
    const std::vector<Picture>& Frames() const { return frames; }

  private:
    std::string path;
    std::vector<Picture> frames;
    float frameRate;
};
