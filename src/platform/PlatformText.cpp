// Text on FreeType and fontconfig: font resolution, a cache of sized faces and rendered glyphs,
// measuring and anti-aliased drawing of UTF-8 or Windows-1252 text into bottom-up BGR buffers. The
// only file that sees them.
#include "PlatformText.h"

#include "PlatformEncoding.h"
#include "Windows1252.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace {

// Sizes beyond this would only make enormous glyph bitmaps; no screen comes near it.
constexpr int maximumPixels = 1024;
// A height of 0 asks for the default size.
constexpr int defaultCellHeight = 16;
// Fonts kept at once; the game uses a handful of styles, so the cache is dropped when it is full.
constexpr std::size_t maximumFonts = 64;
// Glyphs of characters beyond U+00FF kept per font; a text of many rare characters drops them
// together rather than growing without bound.
constexpr std::size_t maximumWideGlyphs = 4096;

// One rendered character: its advance and its coverage bitmap relative to the pen on the baseline.
struct Glyph {
    int advance = 0;
    int left = 0; // from the pen to the bitmap's first column
    int top = 0;  // from the baseline up to the bitmap's first row
    int width = 0;
    int rows = 0;
    std::vector<std::uint8_t> coverage; // rows * width bytes, top row first, 0 to 255
};

struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

// A face at one size with the cell metrics computed from the font's own units.
struct Font {
    std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter> face;
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int averageCharWidth = 0;
    int underlineTop = 0; // from the top of the cell
    int underlineThickness = 1;
    FT_Pos emboldenStrength = 0; // 26.6; fontconfig asked for synthetic bold
    bool oblique = false;        // italic asked for, but the face is upright
    std::string family;
    std::string file;
    std::array<std::unique_ptr<Glyph>, 256> glyphs;                  // U+0000 to U+00FF
    std::unordered_map<char32_t, std::unique_ptr<Glyph>> wideGlyphs; // the other characters
};

using FontKey = std::tuple<std::string, int, int, int, bool>; // face, height, width, weight, italic

struct Rectangle {
    long long left, top, right, bottom;
    bool Empty() const { return left >= right || top >= bottom; }
    Rectangle Intersect(const Rectangle& other) const {
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    }
};

long long Round(double value) {
    return static_cast<long long>(value < 0 ? value - 0.5 : value + 0.5);
}

int PixelsFrom26Dot6(FT_Pos value) {
    return static_cast<int>((value + 32) >> 6);
}

std::size_t FaceLength(const PlatformText::Style& style) {
    return static_cast<std::size_t>(std::find(style.face, style.face + sizeof(style.face), '\0') -
                                    style.face);
}

// Everything behind one mutex: frame threads of several windows may measure and draw at once,
// and neither FreeType faces nor fontconfig calls may be shared unguarded.
class TextEngine {
  public:
    std::mutex mutex;

    // The cached font of a style; null when none can be loaded. Call with the mutex held.
    Font* FontFor(const PlatformText::Style& style) {
        if (library == nullptr) {
            if (FT_Init_FreeType(&library) != 0) {
                library = nullptr;
                return nullptr;
            }
        }
        FontKey key{std::string(style.face, FaceLength(style)), style.height, style.width,
                    style.weight, style.italic != 0};
        auto found = fonts.find(key);
        if (found != fonts.end()) return found->second.get();
        std::unique_ptr<Font> font = Load(style);
        if (!font) return nullptr;
        if (fonts.size() >= maximumFonts) fonts.clear();
        return fonts.emplace(std::move(key), std::move(font)).first->second.get();
    }

    // The rendered glyph of one character; never null, and valid until the next call. Call with
    // the mutex held.
    const Glyph& GlyphFor(Font& font, char32_t code) {
        if (code < font.glyphs.size()) {
            std::unique_ptr<Glyph>& slot = font.glyphs[code];
            if (!slot) slot = Render(font, code);
            return *slot;
        }
        auto found = font.wideGlyphs.find(code);
        if (found != font.wideGlyphs.end()) return *found->second;
        if (font.wideGlyphs.size() >= maximumWideGlyphs) font.wideGlyphs.clear();
        return *font.wideGlyphs.emplace(code, Render(font, code)).first->second;
    }

    void Clear() { fonts.clear(); }

  private:
    static std::unique_ptr<Font> Resolve(const PlatformText::Style& style, std::string& file,
                                         int& index) {
        auto font = std::make_unique<Font>();
        FcPattern* pattern = FcPatternCreate();
        if (pattern == nullptr) return nullptr;
        const std::string family =
            Windows1252::ToUtf8(std::string_view(style.face, FaceLength(style)));
        if (!family.empty())
            FcPatternAddString(pattern, FC_FAMILY,
                               reinterpret_cast<const FcChar8*>(family.c_str()));
        const int openTypeWeight = style.weight <= 0 ? 400 : std::min(style.weight, 1000);
        FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(openTypeWeight));
        FcPatternAddInteger(pattern, FC_SLANT, style.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        if (match == nullptr) return nullptr;
        FcChar8* value = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch)
            file = reinterpret_cast<const char*>(value);
        if (FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch)
            font->family = reinterpret_cast<const char*>(value);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        FcBool embolden = FcFalse;
        FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        font->oblique = style.italic && slant == FC_SLANT_ROMAN;
        font->emboldenStrength = embolden ? 1 : 0; // sized once the face is open
        FcPatternDestroy(match);
        if (file.empty()) return nullptr;
        return font;
    }

    std::unique_ptr<Font> Load(const PlatformText::Style& style) {
        std::string file;
        int index = 0;
        std::unique_ptr<Font> font = Resolve(style, file, index);
        if (!font) return nullptr;
        FT_Face face = nullptr;
        if (FT_New_Face(library, file.c_str(), index, &face) != 0) return nullptr;
        font->face.reset(face);
        font->file = file;
        if (!FT_IS_SCALABLE(face) || face->ascender - face->descender <= 0) return nullptr;
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);

        const double unitsHigh = face->ascender - face->descender;
        long long cell =
            style.height > 0 ? style.height
            : style.height < 0
                ? Round(-static_cast<double>(style.height) * unitsHigh / face->units_per_EM)
                : defaultCellHeight;
        cell = std::clamp(cell, 1LL, static_cast<long long>(maximumPixels));

        // The cell request scales the face so that ascender + descender span the cell. It keeps
        // both axes at one scale, so a font with its own average width asks for the em size of
        // each axis instead: the cell's em height, and the em width that gives that average.
        const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        const double averageUnits = os2 != nullptr && os2->xAvgCharWidth > 0
                                        ? os2->xAvgCharWidth
                                        : face->units_per_EM / 2.0;
        FT_Size_RequestRec request{};
        request.type = FT_SIZE_REQUEST_TYPE_CELL;
        request.height = cell * 64;
        if (style.width != 0) {
            const long long width = std::clamp(std::abs(static_cast<long long>(style.width)), 1LL,
                                               static_cast<long long>(maximumPixels));
            request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
            request.height = Round(cell * 64.0 * face->units_per_EM / unitsHigh);
            request.width = Round(width * 64.0 * face->units_per_EM / averageUnits);
        }
        if (FT_Request_Size(face, &request) != 0) return nullptr;

        // FreeType rounds the sized metrics to whole pixels (and TrueType to whole pixels per
        // em), so the cell is laid out from the font's units instead: the height is exactly the
        // requested one and the ascent its share of it.
        font->height = static_cast<int>(cell);
        font->ascent = static_cast<int>(Round(cell * face->ascender / unitsHigh));
        font->descent = font->height - font->ascent;
        const FT_Size_Metrics& metrics = face->size->metrics;
        font->averageCharWidth =
            static_cast<int>(Round(averageUnits * metrics.x_scale / 65536.0 / 64.0));
        const double pixelsPerUnit = metrics.y_scale / 65536.0 / 64.0;
        font->underlineThickness =
            std::max(1, static_cast<int>(Round(face->underline_thickness * pixelsPerUnit)));
        const int underlineCentre =
            font->ascent - static_cast<int>(Round(face->underline_position * pixelsPerUnit));
        font->underlineTop = std::clamp(underlineCentre - font->underlineThickness / 2, 0,
                                        std::max(0, font->height - font->underlineThickness));
        if (font->emboldenStrength != 0)
            font->emboldenStrength = FT_MulFix(face->units_per_EM, metrics.y_scale) / 24;
        return font;
    }

    static std::unique_ptr<Glyph> Render(Font& font, char32_t code) {
        auto glyph = std::make_unique<Glyph>();
        FT_Face face = font.face.get();
        const FT_UInt index = FT_Get_Char_Index(face, code);
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return glyph;
        FT_GlyphSlot slot = face->glyph;
        FT_Pos advance = slot->advance.x;
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            if (font.oblique) {
                // The slant of synthetic italics: x += y * tan(12 degrees).
                const FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
                FT_Outline_Transform(&slot->outline, &shear);
            }
            if (font.emboldenStrength != 0) {
                FT_Outline_EmboldenXY(&slot->outline, font.emboldenStrength, 0);
                advance += font.emboldenStrength;
            }
        }
        glyph->advance = PixelsFrom26Dot6(advance);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.buffer == nullptr) return glyph;
        glyph->left = slot->bitmap_left;
        glyph->top = slot->bitmap_top;
        glyph->width = static_cast<int>(bitmap.width);
        glyph->rows = static_cast<int>(bitmap.rows);
        glyph->coverage.resize(static_cast<std::size_t>(glyph->width) * glyph->rows);
        const int levels = std::max(2, static_cast<int>(bitmap.num_grays));
        for (int row = 0; row < glyph->rows; ++row) {
            const unsigned char* source =
                bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
            std::uint8_t* target =
                glyph->coverage.data() + static_cast<std::size_t>(row) * glyph->width;
            for (int column = 0; column < glyph->width; ++column)
                target[column] = static_cast<std::uint8_t>(source[column] * 255 / (levels - 1));
        }
        return glyph;
    }

    FT_Library library = nullptr;
    std::map<FontKey, std::unique_ptr<Font>> fonts;
};

TextEngine& Engine() {
    // Built in static storage and never destroyed: a frame thread may still measure text while
    // the process runs its exit handlers.
    alignas(TextEngine) static unsigned char storage[sizeof(TextEngine)];
    static TextEngine* engine = ::new (storage) TextEngine();
    return *engine;
}

// Calls use(code) for every character of the text in the style's encoding.
template <typename Use>
void ForEachCharacter(std::string_view text, const PlatformText::Style& style, Use use) {
    if (style.windows1252 != 0) {
        for (char c : text)
            use(Windows1252::CodePoint(static_cast<unsigned char>(c)));
        return;
    }
    // ASCII, most of every text, is read here; the decoder sees only the other bytes.
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            use(byte);
            ++at;
        } else {
            use(PlatformEncoding::NextUtf8(text, at));
        }
    }
}

int MeasureWidth(TextEngine& engine, Font& font, std::string_view text,
                 const PlatformText::Style& style) {
    long long width = 0;
    ForEachCharacter(text, style,
                     [&](char32_t code) { width += engine.GlyphFor(font, code).advance; });
    return static_cast<int>(std::min(width, static_cast<long long>(INT_MAX)));
}

struct Colour {
    std::uint8_t blue, green, red;
};

Colour FromColourWord(std::uint32_t word) {
    return {static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 8),
            static_cast<std::uint8_t>(word)};
}

std::uint8_t* PixelAt(const PixelView& surface, long long x, long long y) {
    return surface.Row(static_cast<std::int32_t>(y)) + x * 3;
}

void Fill(const PixelView& surface, const Rectangle& area, Colour colour) {
    if (area.Empty()) return;
    for (long long y = area.top; y < area.bottom; ++y) {
        std::uint8_t* pixel = PixelAt(surface, area.left, y);
        for (long long x = area.left; x < area.right; ++x, pixel += 3) {
            pixel[0] = colour.blue;
            pixel[1] = colour.green;
            pixel[2] = colour.red;
        }
    }
}

std::uint8_t Blend(std::uint8_t under, std::uint8_t over, unsigned coverage) {
    return static_cast<std::uint8_t>((over * coverage + under * (255 - coverage) + 127) / 255);
}

// Fill at an opacity below 255: the colour laid over what is there.
void FillBlended(const PixelView& surface, const Rectangle& area, Colour colour, unsigned opacity) {
    if (area.Empty() || opacity == 0) return;
    for (long long y = area.top; y < area.bottom; ++y) {
        std::uint8_t* pixel = PixelAt(surface, area.left, y);
        for (long long x = area.left; x < area.right; ++x, pixel += 3) {
            pixel[0] = Blend(pixel[0], colour.blue, opacity);
            pixel[1] = Blend(pixel[1], colour.green, opacity);
            pixel[2] = Blend(pixel[2], colour.red, opacity);
        }
    }
}

void BlendGlyph(const PixelView& surface, const Rectangle& clip, const Glyph& glyph,
                long long originX, long long originY, Colour colour, unsigned opacity) {
    const Rectangle box{originX, originY, originX + glyph.width, originY + glyph.rows};
    const Rectangle area = box.Intersect(clip);
    if (area.Empty() || opacity == 0) return;
    for (long long y = area.top; y < area.bottom; ++y) {
        const std::uint8_t* coverage =
            glyph.coverage.data() + (y - originY) * glyph.width + (area.left - originX);
        std::uint8_t* pixel = PixelAt(surface, area.left, y);
        for (long long x = area.left; x < area.right; ++x, ++coverage, pixel += 3) {
            const unsigned alpha = opacity == 255 ? *coverage : (*coverage * opacity + 127) / 255;
            if (alpha == 0) continue;
            pixel[0] = Blend(pixel[0], colour.blue, alpha);
            pixel[1] = Blend(pixel[1], colour.green, alpha);
            pixel[2] = Blend(pixel[2], colour.red, alpha);
        }
    }
}

int DrawRun(const PixelView& surface, std::string_view text, const PlatformText::Style& style,
            int x, int y, const tagRECT& clip, std::uint32_t textColour,
            const std::uint32_t* background) {
    TextEngine& engine = Engine();
    std::lock_guard lock(engine.mutex);
    Font* font = engine.FontFor(style);
    if (font == nullptr) return 0;
    const int width = MeasureWidth(engine, *font, text, style);
    // Clip first: the rectangle, the surface, and nothing at all for a malformed surface or one
    // that is not 24 bits per pixel.
    if (surface.Empty() || surface.bpp != 24 ||
        static_cast<long long>(surface.stride) < surface.width * 3LL)
        return width;
    const Rectangle limits = Rectangle{clip.left, clip.top, clip.right, clip.bottom}.Intersect(
        {0, 0, surface.width, surface.height});
    if (limits.Empty()) return width;

    const Colour colour = FromColourWord(textColour);
    const Rectangle cell{x, y, static_cast<long long>(x) + width,
                         static_cast<long long>(y) + font->height};
    if (background != nullptr) Fill(surface, cell.Intersect(limits), FromColourWord(*background));
    const long long baseline = static_cast<long long>(y) + font->ascent;
    long long pen = x;
    ForEachCharacter(text, style, [&](char32_t code) {
        const Glyph& glyph = engine.GlyphFor(*font, code);
        BlendGlyph(surface, limits, glyph, pen + glyph.left, baseline - glyph.top, colour,
                   style.opacity);
        pen += glyph.advance;
    });
    if (style.underline) {
        const long long top = static_cast<long long>(y) + font->underlineTop;
        const Rectangle line =
            Rectangle{cell.left, top, cell.right, top + font->underlineThickness}.Intersect(limits);
        if (style.opacity == 255)
            Fill(surface, line, colour);
        else
            FillBlended(surface, line, colour, style.opacity);
    }
    return width;
}

} // namespace

PlatformText::Size PlatformText::Measure(std::string_view text, const Style& style) {
    TextEngine& engine = Engine();
    std::lock_guard lock(engine.mutex);
    Font* font = engine.FontFor(style);
    if (font == nullptr) return {};
    return {MeasureWidth(engine, *font, text, style), font->height};
}

int PlatformText::Draw(const PixelView& surface, std::string_view text, const Style& style, int x,
                       int y, const tagRECT& clip) {
    return DrawRun(surface, text, style, x, y, clip, style.colour, nullptr);
}

int PlatformText::DrawOpaque(const PixelView& surface, std::string_view text, const Style& style,
                             int x, int y, const tagRECT& clip, std::uint32_t textColour,
                             std::uint32_t backgroundColour) {
    return DrawRun(surface, text, style, x, y, clip, textColour, &backgroundColour);
}

PlatformText::Metrics PlatformText::FontMetrics(const Style& style) {
    TextEngine& engine = Engine();
    std::lock_guard lock(engine.mutex);
    Font* font = engine.FontFor(style);
    if (font == nullptr) return {};
    return {font->height,           font->ascent, font->descent,
            font->averageCharWidth, font->family, font->file};
}

void PlatformText::ClearCache() {
    TextEngine& engine = Engine();
    std::lock_guard lock(engine.mutex);
    engine.Clear();
}
