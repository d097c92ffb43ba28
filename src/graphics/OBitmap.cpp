// OBitmap: image records and BMP files, blank images, clones sharing pixels, the visibility
// bracket and drawing through the window's BlitToBuffer. Touches OGraph and its window only.
#include "OBitmap.h"

#include "OGraphHost.h"
#include "PlatformFile.h"
#include "PlatformPath.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <limits>

namespace {

// Bytes are joined by hand, lowest first, so p needs no alignment and the result doesn't depend on
// the host's byte order. Each byte is widened to unsigned before its shift, because a byte of 0x80
// or more shifted by 24 would overflow a signed int. FF FF FF FF reads as -1.
int32_t ReadInt32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                   uint32_t(p[3]) << 24);
}
uint16_t ReadUint16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
// The 64-bit parameter takes signed and unsigned 32-bit values alike, and only the low four bytes
// are stored. A height of -2 is written as FE FF FF FF, which ReadInt32 turns back into -2.
void WriteInt32(uint8_t* p, int64_t value) {
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(uint64_t(value) >> (8 * i));
}
void WriteUint16(uint8_t* p, uint32_t value) {
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
}

// Offsets inside the 40-byte bitmap information header (the same in its longer versions).
constexpr size_t infoWidthAt = 4, infoHeightAt = 8, infoPlanesAt = 12, infoBppAt = 14,
                 infoCompressionAt = 16, infoImageSizeAt = 20, infoXResolutionAt = 24,
                 infoYResolutionAt = 28, infoColoursUsedAt = 32;
constexpr int32_t pixelsPerMetre = 2816;
// The pixel rows of any image the blitter reads are followed by this many spare bytes.
constexpr size_t spareBytes = 4;
// A BMP header longer than any known version is not a BMP file.
constexpr uint32_t longestBmpHeader = 1024;

// Whether an image of this width and row count can be held: no side above 65536 pixels, so that
// row sizes, byte counts and the sums of positions and sizes stay far inside their integer types.
bool SidesFit(int64_t imageWidth, int64_t rows) {
    constexpr int64_t longestSide = 1 << 16;
    // A side of exactly 65536 still passes, and so does zero; callers that need a non-empty image
    // test for that themselves.
    return imageWidth >= 0 && imageWidth <= longestSide && rows >= 0 && rows <= longestSide;
}

// Bytes left between the stream's position and its end, or -1 when the stream cannot tell.
int64_t RemainingBytes(std::istream& stream) {
    const std::istream::pos_type here = stream.tellg();
    if (here == std::istream::pos_type(-1)) return -1;
    stream.seekg(0, std::ios::end);
    const std::istream::pos_type end = stream.tellg();
    // The caller goes on reading from here, so the position is put back before the result is
    // judged; the stream test then also catches a failed seek back.
    stream.seekg(here);
    if (end == std::istream::pos_type(-1) || !stream) return -1;
    return int64_t(end - here);
}

} // namespace

// The block starts zeroed, so the compression and colour count fields stay 0. info points into
// ownedInfo, so any later change to that vector must set info again.
void OBitmap::BuildInfo(int32_t imageWidth, int32_t imageHeight, uint16_t bpp,
                        uint32_t imageBytes) {
    ownedInfo.assign(BitmapInfoSize, 0);
    uint8_t* block = ownedInfo.data();
    WriteInt32(block, 40);
    WriteInt32(block + infoWidthAt, imageWidth);
    WriteInt32(block + infoHeightAt, imageHeight);
    WriteUint16(block + infoPlanesAt, 1);
    WriteUint16(block + infoBppAt, bpp);
    WriteInt32(block + infoImageSizeAt, imageBytes);
    WriteInt32(block + infoXResolutionAt, pixelsPerMetre);
    WriteInt32(block + infoYResolutionAt, pixelsPerMetre);
    info = block;
    infoSize = BitmapInfoSize;
}

int32_t OBitmap::InfoWidth() const {
    return info ? ReadInt32(info + infoWidthAt) : 0;
}
int32_t OBitmap::InfoHeight() const {
    return info ? ReadInt32(info + infoHeightAt) : 0;
}
uint16_t OBitmap::InfoBpp() const {
    return info ? ReadUint16(info + infoBppAt) : 0;
}

// The result borrows the pixel pointer, so it is valid only until the owning bitmap clears or
// reloads its content.
BlitImage OBitmap::Image() const {
    return {pixels, InfoWidth(), InfoHeight(), InfoBpp()};
}

void OBitmap::ClearContent() {
    // Clones point straight into these buffers, so nothing may change while any are counted. The
    // loaders test refCount themselves too, since this early return tells them nothing.
    if (refCount != 0) return;
    // Hiding comes before the size is reset, so the erase is requested with the rectangle the
    // image still occupies.
    SetVisible(false);
    width = height = depth = 0;
    savedWidth = savedHeight = savedDepth = 0;
    // A clone gives back its share instead of touching owned buffers. The link is cut and the
    // count lowered before Release runs, so Release sees the source without this clone.
    if (IsLive(source)) {
        OGraph* shared = source;
        source = nullptr;
        shared->refCount -= 1;
        Release(shared);
    } else {
        ownedPixels = {};
        ownedInfo = {};
    }
    source = nullptr;
    pixels = nullptr;
    info = nullptr;
    infoSize = 0;
}

// The header and pixel pointers are taken from the bitmap the clone ended up linked to, which need
// not be this one; this bitmap serves when that source isn't live. If linking fails, the caller
// still gets a bitmap, but an empty one.
OGraph* OBitmap::Clone() {
    auto* clone = new OBitmap;
    if (clone->LinkTo(this)) {
        const auto* shared =
            dynamic_cast<const OBitmap*>(IsLive(clone->source) ? clone->source : this);
        if (shared != nullptr) {
            clone->info = shared->info;
            clone->infoSize = shared->infoSize;
            clone->pixels = shared->pixels;
        }
    }
    return clone;
}

// SetVisible invalidates the rectangle as it is at the moment of the call, so hiding must precede
// the change to erase the old place, and showing must follow it to draw the new one. For a hidden
// bitmap both calls do nothing and only the geometry changes.
template <typename Change> bool OBitmap::Bracketed(Change change) {
    const bool wasVisible = visible;
    SetVisible(false);
    change();
    SetVisible(wasVisible);
    return visible == wasVisible;
}

bool OBitmap::RestoreGeometry() {
    // The base version has to be named in full; a plain call would enter this override again
    // without end.
    return Bracketed([this] { OGraph::RestoreGeometry(); });
}

bool OBitmap::MoveTo(int32_t nx, int32_t ny, int32_t nz) {
    return Bracketed([&] { OGraph::MoveTo(nx, ny, nz); });
}

bool OBitmap::SetSize(int32_t w, int32_t h, int32_t d) {
    return Bracketed([&] { OGraph::SetSize(w, h, d); });
}

bool OBitmap::Shift(int32_t dx, int32_t dy, int32_t dz) {
    // Runs first, while winX, winY and winZ still hold the position before the shift.
    SaveGeometry();
    const bool wasVisible = visible;
    if (wasVisible) SetVisible(false);
    winX += dx;
    winY += dy;
    winZ += dz;
    if (wasVisible) SetVisible(true);
    return visible == wasVisible;
}

bool OBitmap::ReadStream(std::istream& stream, int32_t size) {
    if (refCount != 0) return false;
    // From here on the previous image is gone, even if the record is then refused.
    ClearContent();
    if (size <= 16) return false;
    uint8_t header[16];
    if (!stream.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    const int32_t imageWidth = ReadInt32(header);
    const int32_t imageHeight = ReadInt32(header + 4);
    const int32_t key = ReadInt32(header + 8);
    // The three channel bit counts add up to the pixel size: 5+5+5 gives 15, 5+6+5 gives 16 and
    // 8+8+8 gives 24.
    const uint16_t bpp = uint16_t(header[12] + header[13] + header[14]);
    // A record must describe rows that it actually holds: no negative width, no height without a
    // magnitude, no pixel bytes beyond the record or the stream.
    const int64_t rows = std::abs(int64_t(imageHeight));
    if (!SidesFit(imageWidth, rows) || bpp == 0 || bpp > 32) return false;
    const int64_t imageBytes = ImageStride(imageWidth, bpp) * rows;
    // A 3 x 2 image at 24 bits has rows of 9 bytes padded to 12, so it needs 24 bytes and just
    // fits a record of size 40.
    if (imageBytes > int64_t(size) - 16) return false;
    // Checked before the buffer is allocated, so a record can't claim more memory for pixels than
    // the stream has bytes left.
    const int64_t remaining = RemainingBytes(stream);
    if (remaining < 0 || imageBytes > remaining) return false;

    BuildInfo(imageWidth, imageHeight, bpp, uint32_t(imageBytes));
    width = savedWidth = imageWidth;
    // The drawable's height is the plain row count; the sign that gives the row order survives
    // only in the header block.
    height = savedHeight = int32_t(rows);
    ownedPixels.assign(size_t(imageBytes) + spareBytes, 0);
    pixels = ownedPixels.data();
    if (!stream.read(reinterpret_cast<char*>(pixels), std::streamsize(imageBytes))) return false;
    colourKey = key;
    return true;
}

bool OBitmap::LoadFile(const char* path) {
    if (refCount != 0) return false;
    ClearContent();
    if (path == nullptr) return false;
    // Only a regular file of sane size is read, so no FIFO, device or huge file is waited on or
    // held; every side and byte count below is then checked against the bytes actually read.
    std::string bytes;
    if (!PlatformFile::ReadRegular(PlatformPath::Native(path), bytes)) return false;
    const uint8_t* const data = reinterpret_cast<const uint8_t*>(bytes.data());

    // The 14-byte file header is skipped; the information header follows with its own size.
    size_t at = 14;
    if (bytes.size() < at + 40) return false;
    const uint32_t headerSize = uint32_t(ReadInt32(data + at));
    if (headerSize < 40 || headerSize > longestBmpHeader || bytes.size() - at < headerSize)
        return false;
    std::vector<uint8_t> block(headerSize + 1036, 0);
    std::memcpy(block.data(), data + at, headerSize);
    at += headerSize;

    const int32_t imageWidth = ReadInt32(block.data() + infoWidthAt);
    const int32_t imageHeight = ReadInt32(block.data() + infoHeightAt);
    const uint16_t bpp = ReadUint16(block.data() + infoBppAt);
    const uint32_t compression = uint32_t(ReadInt32(block.data() + infoCompressionAt));
    // Only uncompressed rows are read; compressed data would be taken for pixels.
    const bool bitFields = compression == 3 && (bpp == 16 || bpp == 32);
    if (compression != 0 && !bitFields) return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
    if (imageWidth <= 0 || imageHeight == 0 ||
        !SidesFit(imageWidth, std::abs(int64_t(imageHeight))))
        return false;

    size_t tableAt = headerSize;
    if (headerSize == 40 && bitFields) {
        if (bytes.size() - at < 12) return false;
        std::memcpy(block.data() + tableAt, data + at, 12);
        at += 12;
        tableAt += 12;
    }
    uint32_t coloursUsed = uint32_t(ReadInt32(block.data() + infoColoursUsedAt));
    if (coloursUsed == 0 && bpp <= 8) coloursUsed = 1u << bpp;
    if (coloursUsed > 256 || bytes.size() - at < size_t(coloursUsed) * 4) return false;
    WriteInt32(block.data() + infoColoursUsedAt, coloursUsed);
    std::memcpy(block.data() + tableAt, data + at, size_t(coloursUsed) * 4);
    at += size_t(coloursUsed) * 4;

    // The pixels follow the palette directly; the file header's pixel offset is not used.
    const int64_t imageBytes = ImageStride(imageWidth, bpp) * std::abs(int64_t(imageHeight));
    if (int64_t(bytes.size() - at) < imageBytes) return false;
    if (ReadInt32(block.data() + infoImageSizeAt) == 0)
        WriteInt32(block.data() + infoImageSizeAt, imageBytes);

    ownedInfo = std::move(block);
    info = ownedInfo.data();
    infoSize = int32_t(ownedInfo.size());
    ownedPixels.assign(size_t(imageBytes) + spareBytes, 0);
    std::memcpy(ownedPixels.data(), data + at, size_t(imageBytes));
    pixels = ownedPixels.data();
    width = savedWidth = imageWidth;
    height = savedHeight = int32_t(std::abs(int64_t(imageHeight)));
    KeyFromFirstPixel();
    return pixels != nullptr;
}

// With a rectangle, only that part is drawn, and its size is read after the base call so that what
// the call leaves in it counts. Subtracting the bitmap's position gives the source corner: with
// winX 100 and rect->left 120, copying starts at image column 20. Without a rectangle the whole
// image is drawn at its position.
void OBitmap::Draw(tagRECT* rect) {
    if (!visible || window == nullptr || pixels == nullptr) return;
    const uint8_t blendAlpha = uint8_t(alpha & 0xFF);
    if (rect != nullptr) {
        OGraph::Draw(rect);
        if (rect->IsEmpty()) return;
        const int32_t w = rect->right - rect->left, h = rect->bottom - rect->top;
        window->BlitToBuffer(Image(), rect->left, rect->top, w, h, rect->left - winX,
                             rect->top - winY, w, h, blendAlpha, colourKey);
        return;
    }
    window->BlitToBuffer(Image(), winX, winY, width, height, 0, 0, width, height, blendAlpha,
                         colourKey);
}

void OBitmap::SetVisible(bool value) {
    if (value == visible) return;
    // The flag changes before Invalidate is called, so a Draw that follows from it already sees
    // the new state.
    visible = value;
    tagRECT own = OwnRect();
    Invalidate(this, value ? InvalidateDraw : InvalidateErase, &own);
}

void OBitmap::SetAlpha(int32_t value) {
    alpha = uint32_t(value);
    if (!visible) return;
    // The bitmap was shown here already: its old look goes and the new one comes, as for a move.
    // A lone draw report would read as a first showing, and a move later in the same frame would
    // then leave the old place painted.
    tagRECT own = OwnRect();
    Invalidate(this, InvalidateErase, &own);
    own = OwnRect();
    Invalidate(this, InvalidateDraw, &own);
}

void OBitmap::CreateBlank(int32_t w, int32_t h) {
    if (refCount != 0) return;
    ClearContent();
    // Widening before abs matters for the lowest 32-bit height, whose magnitude doesn't fit in 32
    // bits; here it becomes 2147483648 and SidesFit refuses it.
    const int64_t rows = std::abs(int64_t(h));
    if (!SidesFit(w, rows)) return;
    const int64_t imageBytes = ImageStride(w, 24) * rows;
    BuildInfo(w, h, 24, uint32_t(imageBytes));
    ownedPixels.assign(size_t(imageBytes) + spareBytes, 0);
    pixels = ownedPixels.data();
    width = savedWidth = w;
    height = savedHeight = int32_t(rows);
    colourKey = 0;
}

// The key is put together low byte first: a 24-bit pixel stored as 10 20 30 (hex) gives 0x302010.
// At 32 bits the fourth byte is part of the key too. Images of 1 or 4 bits keep the key they had,
// as several pixels share their first byte.
void OBitmap::KeyFromFirstPixel() {
    if (refCount != 0 || pixels == nullptr) return;
    switch (InfoBpp()) {
    case 8:
        colourKey = pixels[0];
        break;
    case 15:
    case 16:
        colourKey = pixels[0] | pixels[1] << 8;
        break;
    case 24:
        colourKey = pixels[0] | pixels[1] << 8 | pixels[2] << 16;
        break;
    case 32:
        colourKey = ReadInt32(pixels);
        break;
    default:
        break;
    }
}
