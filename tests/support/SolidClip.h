// Clip fixtures of solid frames, written with the project's ClipWriter: pictures of known sizes
// and colours whose pixels a test can find in the back buffer.
#pragma once

#include "ClipWriter.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A w x h picture of one colour (0x00RRGGBB), keyed on a value no pixel has.
ClipWriter::Image SolidImage(std::int32_t w, std::int32_t h, std::uint32_t rgb);

// A clip with one w x h frame per colour, at the frame rate given; makes the parent folder.
bool WriteSolidClip(const std::string& path, const std::vector<std::uint32_t>& colours,
                    std::int32_t w, std::int32_t h, float frameRate = 10);

// A clip with one frame of each size, coloured firstRgb, firstRgb + step, ... (0x00RRGGBB);
// stopAtEach puts a stop command after every frame. Makes the parent folder.
bool WriteSizedClip(const std::string& path, const std::vector<std::pair<int, int>>& frameSizes,
                    std::uint32_t firstRgb, std::uint32_t step, float frameRate = 10,
                    bool stopAtEach = false);

// The three default button looks CLP/def_btn0.clp ... def_btn2.clp of the working directory, each
// one w x h frame of colour rgb at the frame rate given; makes the CLP folder.
bool WriteDefaultButtonLooks(int w, int h, std::uint32_t rgb, float frameRate = 10);
