// Picture: flattening of cairo surfaces onto the window background with colour keying.
// Reads the surface it is given; touches nothing else.
#include "Picture.h"

namespace {

// Pixels at most this transparent (out of 255) are keyed: they differ from the background by
// less than a visible step, and keying them keeps soft shadows from leaving a faint box.
constexpr int keyedAlpha = 6;

constexpr int backgroundRed = 192;
constexpr int backgroundGreen = 192;
constexpr int backgroundBlue = 255;

int Over(int premultiplied, int alpha, int background) {
    return premultiplied + ((255 - alpha) * background + 127) / 255;
}

} // namespace

Picture Picture::FromSurface(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    Picture picture;
    picture.width = cairo_image_surface_get_width(surface);
    picture.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    picture.bgr.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
    for (int y = 0; y < picture.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        std::uint8_t* out = picture.bgr.data() + static_cast<std::size_t>(y) * picture.width * 3;
        for (int x = 0; x < picture.width; ++x, out += 3) {
            const std::uint32_t argb = row[x];
            const int alpha = static_cast<int>(argb >> 24);
            if (alpha <= keyedAlpha) {
                out[0] = backgroundBlue;
                out[1] = backgroundGreen;
                out[2] = backgroundRed;
                continue;
            }
            int red = Over(static_cast<int>((argb >> 16) & 0xff), alpha, backgroundRed);
            int green = Over(static_cast<int>((argb >> 8) & 0xff), alpha, backgroundGreen);
            int blue = Over(static_cast<int>(argb & 0xff), alpha, backgroundBlue);
            if (red == backgroundRed && green == backgroundGreen && blue == backgroundBlue)
                blue = backgroundBlue - 1;
            out[0] = static_cast<std::uint8_t>(blue);
            out[1] = static_cast<std::uint8_t>(green);
            out[2] = static_cast<std::uint8_t>(red);
        }
    }
    return picture;
}

std::int32_t Picture::PixelAt(int x, int y) const {
    const std::uint8_t* p = bgr.data() + (static_cast<std::size_t>(y) * width + x) * 3;
    return p[0] | (p[1] << 8) | (p[2] << 16);
}
