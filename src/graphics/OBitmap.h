// OBitmap, the drawable that owns pixels: one uncompressed image with a colour key and a blend
// factor, read from a clip file's image record or a BMP file, drawn through the window's blitter.
#pragma once

#include "Blit.h"
#include "OGraph.h"

#include <cstdint>
#include <istream>
#include <vector>

// Size of the header block: the 40-byte bitmap information header, 256 palette entries and
// 3 colour masks.
constexpr int32_t BitmapInfoSize = 40 + 1024 + 12;

class OBitmap : public OGraph {
  public:
    OBitmap() = default;
    ~OBitmap() override = default;

    void ClearContent() override;
    OGraph* Clone() override;
    bool RestoreGeometry() override;
    bool MoveTo(int32_t nx, int32_t ny, int32_t nz) override;
    bool SetSize(int32_t w, int32_t h, int32_t d) override;
    bool Shift(int32_t dx, int32_t dy, int32_t dz) override;
    // Reads a Windows BMP file (uncompressed, or 16/32 bpp with bit-field masks).
    bool LoadFile(const char* path) override;
    // Reads one image record of size bytes at the stream's position: a 16-byte header (width,
    // signed height, colour key, three channel bit counts) and the pixel rows.
    bool ReadStream(std::istream& stream, int32_t size) override;
    void Draw(tagRECT* rect) override;
    void SetVisible(bool value) override;
    void SetAlpha(int32_t value) override;

    // A 24-bit black image of w x |h| pixels with colourKey 0, so it draws nothing until the
    // caller picks another key. Nothing while clones share the pixels.
    void CreateBlank(int32_t w, int32_t h);
    // colourKey = the first pixel of the buffer (the bottom-left one of a bottom-up image).
    void KeyFromFirstPixel();

    // Fields of the header block, read from info; 0 when the bitmap is empty.
    int32_t InfoWidth() const;
    int32_t InfoHeight() const; // signed: positive stores the bottom row first
    uint16_t InfoBpp() const;
    // The image as the blitter takes it.
    BlitImage Image() const;

    // The header block and the pixel rows. A clone points at its source's buffers; only the
    // bitmap that owns them (the one without a source) frees them.
    const uint8_t* info = nullptr;
    int32_t infoSize = 0;
    uint8_t* pixels = nullptr;

  private:
    // Fills the owned header block for an image of the given size and format.
    void BuildInfo(int32_t imageWidth, int32_t imageHeight, uint16_t bpp, uint32_t imageBytes);
    // Visibility bracket: hide, change the geometry, show again as before.
    template <typename Change> bool Bracketed(Change change);

    std::vector<uint8_t> ownedInfo;
    std::vector<uint8_t> ownedPixels;
};
