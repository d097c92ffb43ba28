// ContactSheet: lays out the generated pictures in labelled rows and saves them as a PNG.
// Writes only the PNG file it is given.
#include "ContactSheet.h"

#include "IconArt.h"
#include "Painter.h"

#include <algorithm>

namespace {

// Draws all clips and the icon onto one sheet and saves it as a PNG. Write first measures a block
// per clip, then flows the blocks into rows, and only then creates the painter, because the
// sheet's height depends on where the last row ends. Paint copies each picture into a temporary
// cairo surface and draws it at its place. The icon goes below the last row and is blended through
// its alpha.
constexpr int sheetWidth = 1240;
constexpr int margin = 12;
constexpr int labelHeight = 16;
constexpr int frameGap = 6;
constexpr int blockGap = 18;

struct Block {
    std::string label;
    std::vector<const Picture*> pictures;
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
};

// Paints a flattened picture; keyed pixels are the background colour already.
void Paint(cairo_t* cr, const Picture& picture, int x, int y) {
    cairo_surface_t* image =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.Width(), picture.Height());
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const std::uint8_t* bgr = picture.Bgr().data();
    // The source has no row padding, so bgr simply runs on from row to row, while out starts
    // afresh at each stride. Bytes ff, c0, c0 become the pixel 0xffc0c0ff.
    for (int row = 0; row < picture.Height(); ++row) {
        auto* out = reinterpret_cast<std::uint32_t*>(data + row * stride);
        for (int column = 0; column < picture.Width(); ++column, bgr += 3)
            out[column] =
                0xff000000u | (std::uint32_t{bgr[2]} << 16) | (std::uint32_t{bgr[1]} << 8) | bgr[0];
    }
    // cairo must be told that the pixels were changed directly, or it may draw from stale cached
    // data.
    cairo_surface_mark_dirty(image);
    cairo_set_source_surface(cr, image, x, y);
    cairo_paint(cr);
    cairo_surface_destroy(image);
}

} // namespace

bool ContactSheet::Write(const std::string& path, const std::vector<ArtClip>& clips) {
    std::vector<Block> blocks;
    for (const ArtClip& clip : clips) {
        Block block;
        block.label = clip.Path();
        int framesWidth = 0;
        for (const Picture& picture : clip.Frames()) {
            // The block only borrows the picture. The pointer stays valid because Frames returns a
            // reference into clips, which outlives the blocks.
            block.pictures.push_back(&picture);
            framesWidth += picture.Width() + frameGap;
            block.height = std::max(block.height, picture.Height());
        }
        // Drops the gap after the last picture and allows 7 pixels per label character. Two
        // pictures 32 wide need 76 - 6 = 70, so a label of 12 characters wins with 84. Without
        // pictures the first value is -6 and the label decides.
        block.width = std::max(framesWidth - frameGap, static_cast<int>(block.label.size()) * 7);
        block.height += labelHeight;
        blocks.push_back(block);
    }
    // Flow the blocks into rows.
    int x = margin, y = margin, rowHeight = 0;
    for (Block& block : blocks) {
        // The second test keeps a block wider than the sheet from leaving an empty row: at the
        // left margin it is placed anyway.
        if (x + block.width > sheetWidth - margin && x > margin) {
            x = margin;
            y += rowHeight + blockGap;
            rowHeight = 0;
        }
        block.x = x;
        block.y = y;
        x += block.width + blockGap;
        rowHeight = std::max(rowHeight, block.height);
    }
    const int iconY = y + rowHeight + blockGap;
    const int height = iconY + labelHeight + IconArt::Size + margin;

    Painter sheet(sheetWidth, height);
    cairo_t* cr = sheet.Context();
    sheet.Source(WindowBackground);
    cairo_paint(cr);
    sheet.Font(false, 11);
    for (const Block& block : blocks) {
        sheet.TextPath(block.label, block.x, block.y + 11);
        sheet.Source(Colour::Bytes(60, 60, 110));
        cairo_fill(cr);
        int fx = block.x;
        for (const Picture* picture : block.pictures) {
            Paint(cr, *picture, fx, block.y + labelHeight);
            fx += picture->Width() + frameGap;
        }
    }
    sheet.TextPath("icon.bmp", margin, iconY + 11);
    sheet.Source(Colour::Bytes(60, 60, 110));
    cairo_fill(cr);
    // The icon over the background, through its alpha channel.
    const std::vector<std::uint8_t> icon = IconArt::Pixels();
    cairo_surface_t* image =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, IconArt::Size, IconArt::Size);
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int row = 0; row < IconArt::Size; ++row) {
        auto* out = reinterpret_cast<std::uint32_t*>(data + row * stride);
        for (int column = 0; column < IconArt::Size; ++column) {
            const std::uint8_t* p = icon.data() + (row * IconArt::Size + column) * 4;
            const std::uint32_t a = p[3];
            // cairo expects colours multiplied by alpha, with rounding here: 255 at alpha 128
            // gives (32640 + 127) / 255 = 128. No channel ends up above its alpha.
            auto pre = [&](std::uint8_t c) { return (c * a + 127) / 255; };
            out[column] = (a << 24) | (pre(p[2]) << 16) | (pre(p[1]) << 8) | pre(p[0]);
        }
    }
    cairo_surface_mark_dirty(image);
    cairo_set_source_surface(cr, image, margin, iconY + labelHeight);
    cairo_paint(cr);
    cairo_surface_destroy(image);
    return cairo_surface_write_to_png(sheet.Surface(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}
