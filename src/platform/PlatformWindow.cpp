// Top-level windows on SDL2: the window table shared by all threads, SDL calls on the UI thread,
// frames drawn around the client area, modality, capture and dragging done by the program, key
// translation to virtual-key codes, and presentation into the window surface. A window made at a
// scale of 2 or 3 is that many times larger on the screen, one made with a reduction (a display too
// small for the game window) that much smaller; every position and size this layer hands out or
// takes is in unscaled pixels, so nothing above it knows of the scale.
#include "PlatformWindow.h"

#include "FloorDiv.h"
#include "KeyCodes.h"
#include "PlatformEncoding.h"
#include "PlatformFile.h"
#include "PlatformLoop.h"
#include "PlatformPath.h"
#include "PlatformPresent.h"
#include "PlatformReduction.h"
#include "PlatformScale.h"
#include "Windows1252.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if __has_include(<X11/Xlib.h>)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#define MORVANE_HAS_X11 1
#endif

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct Record {
    SDL_Window* sdl = nullptr; // touched on the UI thread only
    // Where the window surface is missing (Wayland) the picture goes through a renderer and one
    // streaming texture of the window's size in output pixels; both UI thread only.
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0;
    int textureHeight = 0;
    PlatformWindowProc proc = nullptr;
    void* userData = nullptr;
    int style = 0;
    int frame = 0;
    uint32_t owner = 0;
    bool enabled = true;
    uint64_t order = 0;
    int scale = 1; // screen pixels per pixel of the window's picture, fixed at creation
    // The window system moves the window when its drag areas are pressed (SDL's hit test: the
    // window manager's move on X11, the compositor's on Wayland); where it cannot, the program
    // drags the window itself.
    bool systemDrag = false;
    // A reduced window (PlatformReduction): numerator over Whole, fixed at creation; its frame's
    // rings are one screen pixel wide and its scale is 1. Whole for every other window.
    int reduction = PlatformReduction::Whole;
    // A reduced window's outer size as asked for, and its screen size at creation: while the
    // screen size is unchanged the asked-for size is reported, so that sizes never drift by
    // rounding.
    int askedWidth = 0;
    int askedHeight = 0;
    int madeWidth = 0;
    int madeHeight = 0;
    // A reduced window's last place asked for with Move, unscaled; reported while the window
    // stands where that place put it, for the same reason.
    int askedX = 0;
    int askedY = 0;
    // Cached geometry in screen pixels, so that other threads can ask without touching SDL.
    int x = 0;
    int y = 0;
    int outerWidth = 0;
    int outerHeight = 0;
    // The place the program last asked for, in screen pixels, and how many more times it is put
    // back there when a window manager moves the window elsewhere as it maps it.
    int wantX = 0;
    int wantY = 0;
    int placeChecks = 0;
};

// A window manager gets this many corrections before the program gives in to it.
constexpr int PlaceChecks = 3;

struct Drag {
    uint32_t window = 0;
    int pointerX = 0;
    int pointerY = 0;
    int windowX = 0;
    int windowY = 0;
};

struct WindowTable {
    std::mutex mutex;
    std::map<uint32_t, Record> records;
    uint64_t created = 0;
    std::atomic<uint32_t> capture{0};
    std::atomic<int> cursorX{0};
    std::atomic<int> cursorY{0};
    Drag drag; // UI thread only
};

// Never destroyed: frame threads may still ask about windows while the process ends.
WindowTable& Table() {
    static WindowTable* table = new WindowTable;
    return *table;
}

bool Lookup(uint32_t window, Record& out) {
    std::lock_guard guard(Table().mutex);
    auto found = Table().records.find(window);
    if (found == Table().records.end()) return false;
    out = found->second;
    return true;
}

SDL_Window* SdlWindow(uint32_t window) {
    std::lock_guard guard(Table().mutex);
    auto found = Table().records.find(window);
    return found == Table().records.end() ? nullptr : found->second.sdl;
}

bool Reduced(const Record& record) {
    return record.reduction != PlatformReduction::Whole;
}

// A reduced window's place or size on one axis, unscaled: the asked-for value while the screen
// value is what it made, else the screen value taken back through the reduction.
int UnreducedPlace(int screen, int asked, int numerator) {
    return PlatformReduction::ScreenPosition(asked, numerator) == screen
               ? asked
               : PlatformReduction::PicturePosition(screen, numerator);
}
int UnreducedLength(int screen, int made, int asked, int numerator) {
    return screen == made
               ? asked
               : static_cast<int>((int64_t{screen} * PlatformReduction::Whole + numerator / 2) /
                                  numerator);
}

// The window's place in unscaled screen coordinates.
int UnscaledX(const Record& record) {
    if (Reduced(record)) return UnreducedPlace(record.x, record.askedX, record.reduction);
    return static_cast<int>(FloorDiv(record.x, record.scale));
}
int UnscaledY(const Record& record) {
    if (Reduced(record)) return UnreducedPlace(record.y, record.askedY, record.reduction);
    return static_cast<int>(FloorDiv(record.y, record.scale));
}

// The window's outer size in unscaled pixels.
int UnscaledWidth(const Record& record) {
    if (Reduced(record))
        return UnreducedLength(record.outerWidth, record.madeWidth, record.askedWidth,
                               record.reduction);
    return record.outerWidth / record.scale;
}
int UnscaledHeight(const Record& record) {
    if (Reduced(record))
        return UnreducedLength(record.outerHeight, record.madeHeight, record.askedHeight,
                               record.reduction);
    return record.outerHeight / record.scale;
}

// A position inside a reduced window (screen pixels from its top-left) in unscaled pixels: the
// frame's one-pixel rings stay one pixel each, the client area maps through the picture's
// reduction.
int UnreducedInWindow(int screen, int frame, int outerScreen, int outerUnscaled) {
    return frame + PlatformReduction::PointerToPicture(screen - frame, outerUnscaled - 2 * frame,
                                                       outerScreen - 2 * frame);
}

// Calls the window procedure on the UI thread, with no table lock held.
int Deliver(uint32_t window, int message, int a, int b) {
    PlatformWindowProc proc = nullptr;
    {
        std::lock_guard guard(Table().mutex);
        auto found = Table().records.find(window);
        if (found == Table().records.end()) return 0;
        proc = found->second.proc;
    }
    return proc != nullptr ? proc(window, message, a, b) : 0;
}

// The pointer on the screen in unscaled pixels: the window's position plus the event's
// window-relative position, each divided by the window's scale, so that the client position
// derived from it is the event's own position divided exactly. SDL's global pointer query is not
// used: on X11 it answers from a cache that stops following the mouse while a button is held.
void GlobalPointer(uint32_t window, int eventX, int eventY, int& x, int& y) {
    Record record;
    Lookup(window, record);
    if (Reduced(record)) {
        x = UnscaledX(record) +
            UnreducedInWindow(eventX, record.frame, record.outerWidth, UnscaledWidth(record));
        y = UnscaledY(record) +
            UnreducedInWindow(eventY, record.frame, record.outerHeight, UnscaledHeight(record));
    } else {
        x = UnscaledX(record) + static_cast<int>(FloorDiv(eventX, record.scale));
        y = UnscaledY(record) + static_cast<int>(FloorDiv(eventY, record.scale));
    }
    Table().cursorX = x;
    Table().cursorY = y;
}

// The enabled window that blocks `window`: the newest window it owns, followed down to the last
// enabled one. 0 when none.
uint32_t ModalChildOf(uint32_t window) {
    std::lock_guard guard(Table().mutex);
    uint32_t current = window;
    for (int depth = 0; depth < 64; ++depth) {
        uint32_t newest = 0;
        uint64_t newestOrder = 0;
        for (const auto& [id, record] : Table().records) {
            if (record.owner == current && record.order >= newestOrder) {
                newest = id;
                newestOrder = record.order;
            }
        }
        if (newest == 0) break;
        current = newest;
        if (Table().records[current].enabled) return current;
    }
    return current == window ? 0 : current;
}

void RaiseModalChild(uint32_t window) {
    const uint32_t child = ModalChildOf(window);
    if (child != 0) PlatformWindow::Activate(child);
}

bool Enabled(uint32_t window) {
    Record record;
    return Lookup(window, record) && record.enabled;
}

// The window that takes the keys arriving at `window`: itself while enabled, else its modal child.
// A compositor may give the keyboard to a blocked window that was clicked (Wayland gives the
// program no say); its keys still reach the dialog that blocks it. 0 when nobody takes them.
uint32_t KeyboardTarget(uint32_t window) {
    Record record;
    if (!Lookup(window, record)) return 0;
    if (record.enabled) return window;
    const uint32_t child = ModalChildOf(window);
    return child != 0 && Enabled(child) ? child : 0;
}

// The keys the game can see, beside the ranges of letters, digits, function keys and keypad digits
// that VirtualKey maps by arithmetic.
struct KeyMapping {
    SDL_Keycode key;
    int code;
};
constexpr KeyMapping keyTable[] = {
    {SDLK_BACKSPACE, KeyBackspace},
    {SDLK_TAB, KeyTab},
    {SDLK_RETURN, KeyEnter},
    {SDLK_KP_ENTER, KeyEnter},
    {SDLK_LSHIFT, KeyShift},
    {SDLK_RSHIFT, KeyShift},
    {SDLK_LCTRL, KeyControl},
    {SDLK_RCTRL, KeyControl},
    {SDLK_LALT, KeyAlt},
    {SDLK_RALT, KeyAlt},
    {SDLK_PAUSE, KeyPause},
    {SDLK_CAPSLOCK, KeyCapsLock},
    {SDLK_ESCAPE, KeyEscape},
    {SDLK_SPACE, KeySpace},
    {SDLK_PAGEUP, KeyPageUp},
    {SDLK_PAGEDOWN, KeyPageDown},
    {SDLK_END, KeyEnd},
    {SDLK_HOME, KeyHome},
    {SDLK_LEFT, KeyArrowLeft},
    {SDLK_UP, KeyArrowUp},
    {SDLK_RIGHT, KeyArrowRight},
    {SDLK_DOWN, KeyArrowDown},
    {SDLK_INSERT, KeyInsert},
    {SDLK_DELETE, KeyDelete},
    {SDLK_KP_0, KeyNumpad0},
    {SDLK_KP_MULTIPLY, KeyNumpadMultiply},
    {SDLK_KP_PLUS, KeyNumpadPlus},
    {SDLK_KP_MINUS, KeyNumpadMinus},
    {SDLK_KP_PERIOD, KeyNumpadPeriod},
    {SDLK_KP_DIVIDE, KeyNumpadDivide},
    {SDLK_SEMICOLON, KeySemicolon},
    {SDLK_EQUALS, KeyEquals},
    {SDLK_COMMA, KeyComma},
    {SDLK_MINUS, KeyMinus},
    {SDLK_PERIOD, KeyPeriod},
    {SDLK_SLASH, KeySlash},
    {SDLK_BACKQUOTE, KeyBackquote},
    {SDLK_LEFTBRACKET, KeyLeftBracket},
    {SDLK_BACKSLASH, KeyBackslash},
    {SDLK_RIGHTBRACKET, KeyRightBracket},
    {SDLK_QUOTE, KeyQuote},
};

// The code of KeyCodes.h for an SDL key, 0 for a key the game does not see.
int VirtualKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return KeyF1 + (key - SDLK_F1);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return KeyNumpad0 + 1 + (key - SDLK_KP_1);
    for (const KeyMapping& mapping : keyTable) {
        if (mapping.key == key) return mapping.code;
    }
    return 0;
}

// The Windows-1252 byte of a code point, or -1 when the code page has none.
int Windows1252Byte(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xa0 && codePoint <= 0xff)) {
        return static_cast<int>(codePoint);
    }
    for (int byte = 0x80; byte < 0xa0; ++byte) {
        if (Windows1252::CodePoint(static_cast<unsigned char>(byte)) == codePoint) {
            return byte;
        }
    }
    return -1;
}

// Delivers each character of a UTF-8 text that the code page can hold.
void DeliverText(uint32_t window, const char* text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        char32_t codePoint = 0;
        int extra = 0;
        if (*p < 0x80) {
            codePoint = *p;
        } else if ((*p & 0xe0) == 0xc0) {
            codePoint = *p & 0x1f;
            extra = 1;
        } else if ((*p & 0xf0) == 0xe0) {
            codePoint = *p & 0x0f;
            extra = 2;
        } else if ((*p & 0xf8) == 0xf0) {
            codePoint = *p & 0x07;
            extra = 3;
        } else {
            ++p;
            continue;
        }
        ++p;
        bool valid = true;
        for (int i = 0; i < extra; ++i, ++p) {
            if ((*p & 0xc0) != 0x80) {
                valid = false;
                break;
            }
            codePoint = (codePoint << 6) | (*p & 0x3f);
        }
        if (!valid) continue;
        const int byte = Windows1252Byte(codePoint);
        if (byte >= 32) Deliver(window, PlatformChar, byte, 0);
    }
}

// The raised bevel of a frame drawn by this layer, ring by ring from the outside in: top-left and
// bottom-right colours (0x00RRGGBB).
struct Ring {
    uint32_t light;
    uint32_t dark;
};
constexpr Ring dialogFrame[3] = {{0xd4d0c8, 0x404040}, {0xffffff, 0x808080}, {0xd4d0c8, 0xd4d0c8}};
constexpr Ring thinBorder[1] = {{0x808080, 0x404040}};

void FillRect(SDL_Surface* surface, int x, int y, int w, int h, uint32_t rgb) {
    SDL_Rect rect{x, y, w, h};
    SDL_FillRect(surface, &rect,
                 SDL_MapRGB(surface->format, (rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff));
}

// Each ring is `scale` screen pixels wide, as the picture inside it.
void DrawFrame(SDL_Surface* surface, int thickness, int scale) {
    const Ring* rings = thickness == 3 ? dialogFrame : thinBorder;
    const int w = surface->w;
    const int h = surface->h;
    for (int i = 0; i < thickness && 2 * (i + 1) * scale <= w && 2 * (i + 1) * scale <= h; ++i) {
        const int at = i * scale;
        FillRect(surface, at, at, w - 2 * at, scale, rings[i].light);            // top
        FillRect(surface, at, at, scale, h - 2 * at, rings[i].light);            // left
        FillRect(surface, at, h - at - scale, w - 2 * at, scale, rings[i].dark); // bottom
        FillRect(surface, w - at - scale, at, scale, h - 2 * at, rings[i].dark); // right
    }
}

// The layout of the window surface's pixels for the pixel conversion; false for any other format.
bool LayoutOf(const SDL_Surface* surface, PlatformPresent::Layout& layout) {
    switch (surface->format->format) {
    case SDL_PIXELFORMAT_RGB888:
    case SDL_PIXELFORMAT_ARGB8888:
        layout = PlatformPresent::Layout::Bgrx;
        return true;
    case SDL_PIXELFORMAT_BGR888:
    case SDL_PIXELFORMAT_ABGR8888:
        layout = PlatformPresent::Layout::Rgbx;
        return true;
    case SDL_PIXELFORMAT_BGR24:
        layout = PlatformPresent::Layout::Bgr;
        return true;
    case SDL_PIXELFORMAT_RGB24:
        layout = PlatformPresent::Layout::Rgb;
        return true;
    default:
        return false;
    }
}

// Presentation of a reduced window: the width x height picture averaged down onto the whole client
// area of the surface, inside a frame of one-pixel rings.
void PresentReduced(const Record& record, SDL_Surface* surface, const PixelView& buffer, int width,
                    int height) {
    const int frame = record.frame;
    const int screenWidth = surface->w - 2 * frame;
    const int screenHeight = surface->h - 2 * frame;
    if (screenWidth < 1 || screenHeight < 1) return;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    const int bytes = surface->format->BytesPerPixel;
    uint8_t* origin =
        static_cast<uint8_t*>(surface->pixels) + frame * surface->pitch + frame * bytes;
    PlatformPresent::Layout layout = PlatformPresent::Layout::Bgrx;
    if (LayoutOf(surface, layout)) {
        PlatformPresent::CopyReduced(buffer, width, height, origin, surface->pitch, layout,
                                     screenWidth, screenHeight);
    } else {
        // Any other surface format: reduced into 24-bit pixels first, then mapped one at a time.
        const int pitch = screenWidth * 3;
        std::vector<uint8_t> reduced(static_cast<size_t>(pitch) * screenHeight);
        const int rows = std::min(screenHeight, std::min(height, buffer.height));
        const int columns = std::min(screenWidth, std::min(width, buffer.width));
        PlatformPresent::CopyReduced(buffer, width, height, reduced.data(), pitch,
                                     PlatformPresent::Layout::Rgb, screenWidth, screenHeight);
        for (int row = 0; row < rows; ++row) {
            const uint8_t* in = reduced.data() + static_cast<int64_t>(row) * pitch;
            uint8_t* out = origin + static_cast<int64_t>(row) * surface->pitch;
            for (int column = 0; column < columns; ++column, in += 3, out += bytes) {
                const uint32_t value = SDL_MapRGB(surface->format, in[0], in[1], in[2]);
                std::memcpy(out, &value, static_cast<size_t>(bytes));
            }
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (frame > 0) DrawFrame(surface, frame, 1);
}

// Presentation of a whole-number scale: each picture pixel a scale x scale square of the surface,
// inside a frame whose rings are scale pixels wide.
void PresentScaled(const Record& record, SDL_Surface* surface, const PixelView& buffer, int width,
                   int height, int scale) {
    const int frame = record.frame * scale;
    if (width > (surface->w - 2 * frame) / scale) width = (surface->w - 2 * frame) / scale;
    if (height > (surface->h - 2 * frame) / scale) height = (surface->h - 2 * frame) / scale;
    width = std::min(width, buffer.width);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    const int bytes = surface->format->BytesPerPixel;
    uint8_t* origin =
        static_cast<uint8_t*>(surface->pixels) + frame * surface->pitch + frame * bytes;
    PlatformPresent::Layout layout = PlatformPresent::Layout::Bgrx;
    if (LayoutOf(surface, layout)) {
        PlatformPresent::CopyScaled(buffer, width, height, origin, surface->pitch, layout, scale);
    } else if (!buffer.Empty() && buffer.bpp == 24) {
        // Any other surface format: one mapped pixel at a time, each a scale x scale square.
        for (int row = 0; row < std::min(height, buffer.height) * scale; ++row) {
            const uint8_t* line = buffer.Row(row / scale);
            uint8_t* out = origin + static_cast<int64_t>(row) * surface->pitch;
            for (int column = 0; column < width * scale; ++column, out += bytes) {
                const uint8_t* in = line + (column / scale) * 3;
                const uint32_t value = SDL_MapRGB(surface->format, in[2], in[1], in[0]);
                std::memcpy(out, &value, static_cast<size_t>(bytes));
            }
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (frame > 0) DrawFrame(surface, record.frame, scale);
}

// Copies only `area` of the client area to the surface and notes in `shown` the part of the
// surface to show (empty when nothing is to be shown), which is all a frame that moved a few
// squares changed; false, with nothing done, where the surface's format needs the whole picture's
// slower path.
bool CopyPart(const Record& record, SDL_Surface* surface, const PixelView& buffer, int width,
              int height, const tagRECT& area, tagRECT& shown) {
    shown = {};
    const int scale = record.scale;
    const int frame = record.frame * scale;
    PlatformPresent::Layout layout = PlatformPresent::Layout::Bgrx;
    if (buffer.Empty() || buffer.bpp != 24 || !LayoutOf(surface, layout)) return false;
    width = std::min({width, (surface->w - 2 * frame) / scale, buffer.width});
    height = std::min({height, (surface->h - 2 * frame) / scale, buffer.height});
    const int left = std::max(area.left, 0), top = std::max(area.top, 0);
    const int right = std::min(area.right, width), bottom = std::min(area.bottom, height);
    if (left >= right || top >= bottom) return true;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return true;
    // The part as a buffer of its own: the rows are bottom-up, so it begins `buffer.height -
    // bottom` rows into the memory.
    PixelView part = buffer;
    part.pixels = buffer.pixels +
                  static_cast<std::ptrdiff_t>(buffer.height - bottom) * buffer.stride +
                  static_cast<std::ptrdiff_t>(left) * 3;
    part.width = right - left;
    part.height = bottom - top;
    const int bytes = surface->format->BytesPerPixel;
    uint8_t* origin = static_cast<uint8_t*>(surface->pixels) +
                      static_cast<std::ptrdiff_t>(frame + top * scale) * surface->pitch +
                      static_cast<std::ptrdiff_t>(frame + left * scale) * bytes;
    PlatformPresent::CopyScaled(part, part.width, part.height, origin, surface->pitch, layout,
                                scale);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    shown = {frame + left * scale, frame + top * scale, frame + right * scale,
             frame + bottom * scale};
    return true;
}

// The whole number of output pixels per window pixel: 2 or 3 for a window on a Wayland output of
// that buffer scale, 1 elsewhere. A fractional ratio is rounded down, so the picture is enlarged
// by whole numbers only and stays crisp; the renderer stretches what remains.
int BufferScale(int outputWidth, int outputHeight, int windowWidth, int windowHeight) {
    if (windowWidth <= 0 || windowHeight <= 0) return 1;
    return std::max(1, std::min(outputWidth / windowWidth, outputHeight / windowHeight));
}

// Presentation through the window's renderer: the picture drawn into the streaming texture as
// into a window surface, at the program's scale times the output's buffer scale (a reduced window
// at its own size, enlarged by the renderer), then copied to the whole window, to be shown by
// SDL_RenderPresent.
void CopyThroughRenderer(uint32_t window, const Record& record, const PixelView& buffer, int width,
                         int height) {
    int outputWidth = 0, outputHeight = 0;
    if (SDL_GetRendererOutputSize(record.renderer, &outputWidth, &outputHeight) != 0) return;
    const int bufferScale = Reduced(record) ? 1
                                            : BufferScale(outputWidth, outputHeight,
                                                          record.outerWidth, record.outerHeight);
    const int textureWidth = record.outerWidth * bufferScale;
    const int textureHeight = record.outerHeight * bufferScale;
    SDL_Texture* texture = record.texture;
    if (texture == nullptr || record.textureWidth != textureWidth ||
        record.textureHeight != textureHeight) {
        if (texture != nullptr) SDL_DestroyTexture(texture);
        texture = SDL_CreateTexture(record.renderer, SDL_PIXELFORMAT_RGB888,
                                    SDL_TEXTUREACCESS_STREAMING, textureWidth, textureHeight);
        std::lock_guard guard(Table().mutex);
        auto found = Table().records.find(window);
        if (found == Table().records.end()) return;
        found->second.texture = texture;
        found->second.textureWidth = textureWidth;
        found->second.textureHeight = textureHeight;
    }
    if (texture == nullptr) return;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
    // The locked pixels seen as a surface, so that both presentations draw the same way.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, textureWidth, textureHeight,
                                                              32, pitch, SDL_PIXELFORMAT_RGB888);
    if (surface != nullptr) {
        if (Reduced(record))
            PresentReduced(record, surface, buffer, width, height);
        else
            PresentScaled(record, surface, buffer, width, height, record.scale * bufferScale);
        SDL_FreeSurface(surface);
    }
    SDL_UnlockTexture(texture);
    SDL_RenderCopy(record.renderer, texture, nullptr, nullptr);
}

void DestroyNow(uint32_t window) {
    SDL_Window* sdl = SdlWindow(window);
    if (sdl == nullptr) return;
    if (Table().capture == window) Table().capture = 0;
    if (Table().drag.window == window) Table().drag.window = 0;
    Deliver(window, PlatformDestroy, 0, 0);
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    {
        std::lock_guard guard(Table().mutex);
        auto found = Table().records.find(window);
        if (found != Table().records.end()) {
            renderer = found->second.renderer;
            texture = found->second.texture;
        }
        Table().records.erase(window);
    }
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    // No wake-up from another thread is on its way to this window while it goes.
    std::lock_guard guard(PlatformLoop::WakeLock());
    SDL_DestroyWindow(sdl);
}

void UpdateCachedGeometry(uint32_t window) {
    SDL_Window* sdl = SdlWindow(window);
    if (sdl == nullptr) return;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(sdl, &x, &y);
    SDL_GetWindowSize(sdl, &w, &h);
    std::lock_guard guard(Table().mutex);
    auto found = Table().records.find(window);
    if (found == Table().records.end()) return;
    found->second.x = x;
    found->second.y = y;
    found->second.outerWidth = w;
    found->second.outerHeight = h;
}

// A window manager may place a window by its own rules when it maps it (openbox centres it or
// puts it under the pointer); the program's place wins, a few times at most, so that a dialog
// stands where it belongs over its parent whatever the manager does.
void KeepWantedPlace(uint32_t window) {
    SDL_Window* sdl = nullptr;
    int x = 0, y = 0;
    {
        std::lock_guard guard(Table().mutex);
        auto found = Table().records.find(window);
        if (found == Table().records.end()) return;
        Record& record = found->second;
        if (record.placeChecks <= 0) return;
        if (record.x == record.wantX && record.y == record.wantY) {
            record.placeChecks = 0;
            return;
        }
        --record.placeChecks;
        sdl = record.sdl;
        x = record.wantX;
        y = record.wantY;
        record.x = x;
        record.y = y;
    }
    if (sdl != nullptr) SDL_SetWindowPosition(sdl, x, y);
}

void ToClient(uint32_t window, int screenX, int screenY, int& x, int& y) {
    int originX = 0, originY = 0;
    PlatformWindow::ClientOrigin(window, originX, originY);
    x = screenX - originX;
    y = screenY - originY;
}

void HandleMouseButton(const SDL_MouseButtonEvent& event, bool down) {
    int gx = 0, gy = 0;
    GlobalPointer(event.windowID, event.x, event.y, gx, gy);
    Drag& drag = Table().drag;
    if (!down && event.button == SDL_BUTTON_LEFT && drag.window != 0) {
        drag.window = 0;
        return;
    }
    if (!Enabled(event.windowID)) {
        if (down) RaiseModalChild(event.windowID);
        return;
    }
    const uint32_t capture = Table().capture;
    const uint32_t target = capture != 0 ? capture : event.windowID;
    Record targetRecord;
    const bool systemDrag = Lookup(target, targetRecord) && targetRecord.systemDrag;
    if (down && event.button == SDL_BUTTON_LEFT && !systemDrag &&
        Deliver(target, PlatformHitTest, gx, gy) == PlatformHitCaption) {
        Record record;
        if (Lookup(target, record)) {
            // The held button keeps the pointer with this window; an explicit grab would stop the
            // global pointer position from following the mouse.
            drag = {target, gx, gy, UnscaledX(record), UnscaledY(record)};
        }
        return;
    }
    int message = 0;
    switch (event.button) {
    case SDL_BUTTON_LEFT:
        message = down ? PlatformLButtonDown : PlatformLButtonUp;
        break;
    case SDL_BUTTON_RIGHT:
        message = down ? PlatformRButtonDown : PlatformRButtonUp;
        break;
    case SDL_BUTTON_MIDDLE:
        message = down ? PlatformMButtonDown : PlatformMButtonUp;
        break;
    default:
        return;
    }
    int x = 0, y = 0;
    ToClient(target, gx, gy, x, y);
    Deliver(target, message, x, y);
}

void HandleMouseMotion(const SDL_MouseMotionEvent& event) {
    int gx = 0, gy = 0;
    GlobalPointer(event.windowID, event.x, event.y, gx, gy);
    const Drag& drag = Table().drag;
    if (drag.window != 0) {
        PlatformWindow::Move(drag.window, drag.windowX + gx - drag.pointerX,
                             drag.windowY + gy - drag.pointerY);
        // Motion queued before the move is relative to the old place; later motion is relative
        // to the new one, so the stale events are dropped.
        SDL_PumpEvents();
        SDL_FlushEvent(SDL_MOUSEMOTION);
        return;
    }
    const uint32_t capture = Table().capture;
    const uint32_t target = capture != 0 ? capture : event.windowID;
    if (!Enabled(target)) return;
    int x = 0, y = 0;
    ToClient(target, gx, gy, x, y);
    Deliver(target, PlatformMouseMove, x, y);
}

void HandleWindowEvent(const SDL_WindowEvent& event) {
    const uint32_t window = event.windowID;
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        // A blocked window cannot be closed from the desktop; its modal child comes forward.
        if (Enabled(window))
            Deliver(window, PlatformClose, 0, 0);
        else
            RaiseModalChild(window);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        Deliver(window, PlatformPaint, 0, 0);
        break;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SHOWN:
        UpdateCachedGeometry(window);
        KeepWantedPlace(window);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        UpdateCachedGeometry(window);
        int w = 0, h = 0;
        PlatformWindow::ClientSize(window, w, h);
        Deliver(window, PlatformSize, w, h);
        break;
    }
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // A blocked window keeps its modal child above it.
        if (!Enabled(window)) RaiseModalChild(window);
        break;
    case SDL_WINDOWEVENT_LEAVE:
        // Without a pointer grab a captured window sees no motion once the pointer is outside.
        // The leave event carries no position and the last motion was still inside, so the
        // window is told of a point just outside its client area, which ends hover states.
        if (Table().capture == window && (SDL_GetMouseState(nullptr, nullptr) == 0)) {
            Deliver(window, PlatformMouseMove, -1, -1);
        }
        break;
    default:
        break;
    }
}

// The window icon from icon.bmp in the data folder, or null. A desktop shows icons of at
// most a few hundred pixels, and SDL allocates the whole image before it reads a row, so a file
// that claims larger sides (or is no regular file of sane size) is refused before SDL sees it.
SDL_Surface* LoadIcon() {
    constexpr std::size_t iconLimit = std::size_t{4} << 20;
    constexpr std::int64_t longestIconSide = 1024;
    std::string bytes;
    if (!PlatformFile::ReadRegular(PlatformPath::Native("icon.bmp"), bytes, iconLimit))
        return nullptr;
    std::int64_t width = 0, rows = 0;
    if (!PlatformFile::BmpSides(bytes, width, rows) || width <= 0 || rows <= 0 ||
        width > longestIconSide || rows > longestIconSide)
        return nullptr;
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    return source != nullptr ? SDL_LoadBMP_RW(source, 1) : nullptr;
}

// Set by ChoosePresentation, for tests.
std::atomic<PlatformWindow::Presentation> presentation{PlatformWindow::Presentation::Automatic};
// Set when a window could be given neither a surface nor a renderer.
std::atomic<bool> pictureMissing{false};

bool DriverIs(const char* name) {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && SDL_strcmp(driver, name) == 0;
}

// A renderer for the window: an accelerated one where the system has it, else SDL's software
// renderer. Null when neither can be made.
SDL_Renderer* MakeRenderer(SDL_Window* sdl) {
    if (SDL_Renderer* renderer = SDL_CreateRenderer(sdl, -1, SDL_RENDERER_ACCELERATED))
        return renderer;
    return SDL_CreateRenderer(sdl, -1, SDL_RENDERER_SOFTWARE);
}

// SDL's hit test: the window procedure's answer to PlatformHitTest decides whether a press at the
// point moves the window (the window system's own move) or reaches the program.
SDL_HitTestResult SDLCALL AskHitTest(SDL_Window*, const SDL_Point* area, void* data) {
    const auto window = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data));
    if (!Enabled(window)) return SDL_HITTEST_NORMAL;
    int gx = 0, gy = 0;
    GlobalPointer(window, area->x, area->y, gx, gy);
    return Deliver(window, PlatformHitTest, gx, gy) == PlatformHitCaption ? SDL_HITTEST_DRAGGABLE
                                                                          : SDL_HITTEST_NORMAL;
}

#ifdef MORVANE_HAS_X11
// An owned window is a dialog to the window manager: kept over its owner, without a task-bar
// entry of its own. Set before the window is first shown, when managers read it.
void MarkAsDialog(SDL_Window* sdl) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display, info.info.x11.window, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&dialog), 1);
}

// SDL converts a title for X11 through the C library's locale, which in the "C" locale turns every
// character beyond ASCII into garbage in WM_NAME and leaves _NET_WM_NAME unchanged. The title is
// written here instead: _NET_WM_NAME in UTF-8, which window managers and task bars show, and
// WM_NAME in Latin-1 for older readers, with '-' for what Latin-1 lacks (the en dash).
void WriteX11Title(SDL_Window* sdl, const std::string& utf8, const std::string& latin1) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    const ::Window window = info.info.x11.window;
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()),
                    static_cast<int>(utf8.size()));
    XChangeProperty(display, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1.data()),
                    static_cast<int>(latin1.size()));
    XFlush(display);
}
#else
void MarkAsDialog(SDL_Window*) {}
void WriteX11Title(SDL_Window*, const std::string&, const std::string&) {}
#endif

} // namespace

int PlatformWindow::FrameThickness(int style) {
    if (!(style & 4)) return 0;
    return (style & 1) ? 3 : 1;
}

uint32_t PlatformWindow::Create(int outerWidth, int outerHeight, int style, uint32_t owner,
                                const char* title, PlatformWindowProc proc) {
    if (!PlatformLoop::Start() || !PlatformLoop::IsUiThread()) return 0;
    const int frame = FrameThickness(style);
    if (outerWidth <= 2 * frame || outerHeight <= 2 * frame) return 0;
    const int scale = PlatformScale::Current();
    const int reduction = PlatformScale::Reduction();
    // A reduced window is its outer size times the reduction, rounded, so that a place inside the
    // usable area in unscaled pixels keeps the whole window inside it on the screen.
    const bool reduced = reduction != PlatformReduction::Whole;
    const int screenWidth =
        reduced ? PlatformReduction::Length(outerWidth, reduction) : outerWidth * scale;
    const int screenHeight =
        reduced ? PlatformReduction::Length(outerHeight, reduction) : outerHeight * scale;
    if (screenWidth <= 2 * frame || screenHeight <= 2 * frame) return 0;
    uint32_t flags = SDL_WINDOW_HIDDEN;
    if (style & 1)
        flags |= SDL_WINDOW_BORDERLESS;
    else if (!(style & 2))
        flags |= SDL_WINDOW_RESIZABLE;
    // Wayland gives a window no surface of its own to draw into, but a renderer whose output has
    // the display's buffer scale, in which the picture is drawn crisp on HiDPI outputs.
    const bool wayland = DriverIs("wayland");
    if (wayland) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Window* sdl =
        SDL_CreateWindow(title != nullptr ? title : "", 0, 0, screenWidth, screenHeight, flags);
    if (sdl == nullptr) return 0;
    const uint32_t id = SDL_GetWindowID(sdl);
    SDL_Renderer* renderer = nullptr;
    const PlatformWindow::Presentation chosen = presentation;
    bool canShow = false;
    if (chosen == Presentation::Nothing) {
        SDL_SetError("none chosen");
    } else if (!wayland && chosen != Presentation::Renderer &&
               SDL_GetWindowSurface(sdl) != nullptr) {
        canShow = true;
    } else {
        renderer = MakeRenderer(sdl);
        canShow = renderer != nullptr;
    }
    if (!canShow) {
        // A window that can show nothing would leave a game running unseen.
        if (!pictureMissing.exchange(true)) {
            std::fprintf(stderr,
                         "morvane: the %s display gives the window neither a surface nor a "
                         "renderer to draw into (%s)\n",
                         SDL_GetCurrentVideoDriver(), SDL_GetError());
        }
        SDL_DestroyWindow(sdl);
        return 0;
    }

    if (SDL_Surface* icon = LoadIcon()) {
        SDL_SetWindowIcon(sdl, icon);
        SDL_FreeSurface(icon);
    }
    // A dialog is modal for its owner: transient for it on X11, its child on Wayland, so that the
    // window system keeps it over its owner.
    if (SDL_Window* ownerSdl = owner != 0 ? SdlWindow(owner) : nullptr) {
        SDL_SetWindowModalFor(sdl, ownerSdl);
        MarkAsDialog(sdl);
    }
    const bool systemDrag =
        SDL_SetWindowHitTest(sdl, &AskHitTest, reinterpret_cast<void*>(uintptr_t{id})) == 0;

    Record record;
    record.sdl = sdl;
    record.renderer = renderer;
    record.systemDrag = systemDrag;
    record.proc = proc;
    record.style = style;
    record.frame = frame;
    record.owner = owner;
    record.scale = reduced ? 1 : scale;
    record.reduction = reduction;
    record.askedWidth = outerWidth;
    record.askedHeight = outerHeight;
    record.madeWidth = screenWidth;
    record.madeHeight = screenHeight;
    record.outerWidth = screenWidth;
    record.outerHeight = screenHeight;
    {
        std::lock_guard guard(Table().mutex);
        record.order = ++Table().created;
        Table().records[id] = record;
    }
    UpdateCachedGeometry(id);
    return id;
}

void PlatformWindow::ChoosePresentation(Presentation chosen) {
    presentation = chosen;
}

bool PlatformWindow::PictureMissing() {
    return pictureMissing;
}

bool PlatformWindow::PresentsThroughRenderer(uint32_t window) {
    Record record;
    return Lookup(window, record) && record.renderer != nullptr;
}

bool PlatformWindow::Exists(uint32_t window) {
    std::lock_guard guard(Table().mutex);
    return Table().records.count(window) != 0;
}

void PlatformWindow::SetUserData(uint32_t window, void* data) {
    std::lock_guard guard(Table().mutex);
    auto found = Table().records.find(window);
    if (found != Table().records.end()) found->second.userData = data;
}

void* PlatformWindow::UserData(uint32_t window) {
    std::lock_guard guard(Table().mutex);
    auto found = Table().records.find(window);
    return found == Table().records.end() ? nullptr : found->second.userData;
}

void PlatformWindow::ScreenSize(int& width, int& height) {
    width = 0;
    height = 0;
    SDL_Rect bounds;
    if (!PlatformLoop::Started() || SDL_GetDisplayBounds(0, &bounds) != 0) return;
    const int reduction = PlatformScale::Reduction();
    if (reduction != PlatformReduction::Whole) {
        width = static_cast<int>(int64_t{bounds.w} * PlatformReduction::Whole / reduction);
        height = static_cast<int>(int64_t{bounds.h} * PlatformReduction::Whole / reduction);
        return;
    }
    width = bounds.w / PlatformScale::Current();
    height = bounds.h / PlatformScale::Current();
}

void PlatformWindow::UsableArea(tagRECT& rect) {
    rect = {};
    if (!PlatformLoop::Started()) return;
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0 && SDL_GetDisplayBounds(0, &bounds) != 0)
        return;
    const int reduction = PlatformScale::Reduction();
    if (reduction != PlatformReduction::Whole) {
        // Inward on every side: whatever lies inside in unscaled pixels lies inside on the screen.
        rect.left = PlatformReduction::PicturePosition(bounds.x, reduction);
        rect.top = PlatformReduction::PicturePosition(bounds.y, reduction);
        rect.right =
            static_cast<int>(int64_t{bounds.x + bounds.w} * PlatformReduction::Whole / reduction);
        rect.bottom =
            static_cast<int>(int64_t{bounds.y + bounds.h} * PlatformReduction::Whole / reduction);
        return;
    }
    const int scale = PlatformScale::Current();
    rect.left = static_cast<int32_t>(FloorDiv(bounds.x, scale));
    rect.top = static_cast<int32_t>(FloorDiv(bounds.y, scale));
    rect.right = rect.left + bounds.w / scale;
    rect.bottom = rect.top + bounds.h / scale;
}

bool PlatformWindow::WindowRect(uint32_t window, tagRECT& rect) {
    Record record;
    if (!Lookup(window, record)) return false;
    const int x = UnscaledX(record), y = UnscaledY(record);
    rect = {x, y, x + UnscaledWidth(record), y + UnscaledHeight(record)};
    return true;
}

bool PlatformWindow::ClientSize(uint32_t window, int& width, int& height) {
    Record record;
    if (!Lookup(window, record)) return false;
    width = UnscaledWidth(record) - 2 * record.frame;
    height = UnscaledHeight(record) - 2 * record.frame;
    return true;
}

int PlatformWindow::RefreshRate(uint32_t window) {
    constexpr int unknownRate = 60;
    Record record;
    if (!PlatformLoop::IsUiThread() || !Lookup(window, record) || record.sdl == nullptr)
        return unknownRate;
    const int display = SDL_GetWindowDisplayIndex(record.sdl);
    SDL_DisplayMode mode;
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0)
        return unknownRate;
    return mode.refresh_rate;
}

bool PlatformWindow::ClientOrigin(uint32_t window, int& x, int& y) {
    Record record;
    if (!Lookup(window, record)) return false;
    x = UnscaledX(record) + record.frame;
    y = UnscaledY(record) + record.frame;
    return true;
}

void PlatformWindow::Show(uint32_t window) {
    PlatformLoop::RunOnUi([window] {
        Record record;
        if (!Lookup(window, record) || record.sdl == nullptr) return;
        SDL_ShowWindow(record.sdl);
        // SDL 2.26 makes a Wayland window's toplevel only as it is shown, and names the parent
        // only of a toplevel that exists; so the dialog is made modal again once shown.
        if (SDL_Window* ownerSdl = record.owner != 0 ? SdlWindow(record.owner) : nullptr)
            SDL_SetWindowModalFor(record.sdl, ownerSdl);
    });
}

void PlatformWindow::Minimise(uint32_t window) {
    PlatformLoop::RunOnUi([window] {
        if (SDL_Window* sdl = SdlWindow(window)) SDL_MinimizeWindow(sdl);
    });
}

void PlatformWindow::Restore(uint32_t window) {
    PlatformLoop::RunOnUi([window] {
        if (SDL_Window* sdl = SdlWindow(window)) SDL_RestoreWindow(sdl);
    });
}

void PlatformWindow::Move(uint32_t window, int x, int y) {
    {
        // Other threads see the new place at once, as after a synchronous move.
        std::lock_guard guard(Table().mutex);
        auto found = Table().records.find(window);
        if (found == Table().records.end()) return;
        Record& record = found->second;
        record.askedX = x;
        record.askedY = y;
        if (Reduced(record)) {
            x = PlatformReduction::ScreenPosition(x, record.reduction);
            y = PlatformReduction::ScreenPosition(y, record.reduction);
        } else {
            x *= record.scale;
            y *= record.scale;
        }
        found->second.x = x;
        found->second.y = y;
        found->second.wantX = x;
        found->second.wantY = y;
        found->second.placeChecks = PlaceChecks;
    }
    PlatformLoop::RunOnUi([window, x, y] {
        if (SDL_Window* sdl = SdlWindow(window)) SDL_SetWindowPosition(sdl, x, y);
    });
}

void PlatformWindow::SetTitle(uint32_t window, const char* title, int timeoutMs) {
    std::string text = title != nullptr ? title : "";
    // The title's characters within ASCII and within Latin-1, '-' for the others (the en dash).
    std::string ascii;
    std::string latin1;
    for (std::size_t at = 0; at < text.size();) {
        const char32_t code = PlatformEncoding::NextUtf8(text, at);
        ascii.push_back(code < 0x80 ? static_cast<char>(code) : '-');
        latin1.push_back(code < 0x100 ? static_cast<char>(code) : '-');
    }
    PlatformLoop::RunOnUiAndWait(
        [window, text = std::move(text), ascii = std::move(ascii), latin1 = std::move(latin1)] {
            SDL_Window* sdl = SdlWindow(window);
            if (sdl == nullptr) return;
            if (!DriverIs("x11")) {
                SDL_SetWindowTitle(sdl, text.c_str());
                return;
            }
            // SDL 2.26 leaks Xlib's converted title whenever the locale cannot hold a character
            // of it (the en dash in the "C" locale), so it is given the title in ASCII and the
            // properties the desktop reads are written here.
            SDL_SetWindowTitle(sdl, ascii.c_str());
            WriteX11Title(sdl, text, latin1);
        },
        timeoutMs);
}

void PlatformWindow::Enable(uint32_t window, bool enabled) {
    {
        std::lock_guard guard(Table().mutex);
        auto found = Table().records.find(window);
        if (found == Table().records.end()) return;
        found->second.enabled = enabled;
    }
    // A window that is disabled gives up the mouse capture, so that its modal child receives the
    // pointer.
    if (!enabled) ReleaseCapture(window);
}

bool PlatformWindow::IsEnabled(uint32_t window) {
    return Enabled(window);
}

void PlatformWindow::Activate(uint32_t window) {
    PlatformLoop::RunOnUi([window] {
        if (SDL_Window* sdl = SdlWindow(window)) {
            SDL_RaiseWindow(sdl);
            // Without a window manager nobody else hands the keyboard focus over.
            SDL_SetWindowInputFocus(sdl);
        }
    });
}

void PlatformWindow::BringToFront() {
    PlatformLoop::RunOnUi([] {
        uint32_t newest = 0;
        uint64_t newestOrder = 0;
        std::vector<SDL_Window*> all;
        {
            std::lock_guard guard(Table().mutex);
            for (const auto& [id, record] : Table().records) {
                all.push_back(record.sdl);
                if (record.enabled && record.order >= newestOrder) {
                    newest = id;
                    newestOrder = record.order;
                }
            }
        }
        for (SDL_Window* sdl : all) {
            if (sdl != nullptr && (SDL_GetWindowFlags(sdl) & SDL_WINDOW_MINIMIZED) != 0)
                SDL_RestoreWindow(sdl);
        }
        if (newest != 0) Activate(newest);
    });
}

// The capture is kept by this layer alone: pointer events go to the holder wherever the pointer
// is. The system's implicit grab while a button is held brings the events from outside the
// window; an explicit pointer grab is not taken, as it would freeze the global pointer position.
void PlatformWindow::SetCapture(uint32_t window) {
    PlatformLoop::RunOnUi([window] {
        const uint32_t previous = Table().capture.exchange(window);
        if (previous == window) return;
        if (previous != 0) Deliver(previous, PlatformCaptureChanged, 0, 0);
    });
}

void PlatformWindow::ReleaseCapture(uint32_t window) {
    PlatformLoop::RunOnUi([window] {
        uint32_t expected = window;
        if (!Table().capture.compare_exchange_strong(expected, 0)) return;
        Deliver(window, PlatformCaptureChanged, 0, 0);
    });
}

uint32_t PlatformWindow::Capture() {
    return Table().capture;
}

void PlatformWindow::CursorPos(int& x, int& y) {
    x = Table().cursorX;
    y = Table().cursorY;
}

void PlatformWindow::Post(uint32_t window, int message, int a, int b) {
    PlatformLoop::PostToUi([window, message, a, b] { Deliver(window, message, a, b); });
}

int PlatformWindow::Send(uint32_t window, int message, int a, int b) {
    int answer = 0;
    PlatformLoop::RunOnUiAndWait(
        [&answer, window, message, a, b] { answer = Deliver(window, message, a, b); });
    return answer;
}

int PlatformWindow::DefaultProc(uint32_t window, int message, int, int) {
    if (message == PlatformClose) PlatformLoop::RunOnUiAndWait([window] { DestroyNow(window); });
    return 0;
}

void PlatformWindow::RequestPresent(uint32_t window) {
    PlatformLoop::PostToUi([window] { Deliver(window, PlatformPresent, 0, 0); });
}

void PlatformWindow::Present(uint32_t window, const PixelView& buffer, int width, int height,
                             const tagRECT* area) {
    Show(Copy(window, buffer, width, height, area));
}

PlatformWindow::Shown PlatformWindow::Copy(uint32_t window, const PixelView& buffer, int width,
                                           int height, const tagRECT* area) {
    Shown pending;
    if (!PlatformLoop::IsUiThread()) return pending;
    Record record;
    if (!Lookup(window, record) || record.sdl == nullptr) return pending;
    pending.window = window;
    if (record.renderer != nullptr) {
        CopyThroughRenderer(window, record, buffer, width, height);
        pending.whole = true;
        return pending;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(record.sdl);
    if (surface == nullptr) return {};
    if (area != nullptr && !Reduced(record) &&
        CopyPart(record, surface, buffer, width, height, *area, pending.part))
        return pending;
    // Positions are in screen pixels: the picture is enlarged or reduced here and only here.
    if (Reduced(record))
        PresentReduced(record, surface, buffer, width, height);
    else
        PresentScaled(record, surface, buffer, width, height, record.scale);
    pending.whole = true;
    return pending;
}

void PlatformWindow::Show(const Shown& pending) {
    if (pending.window == 0 || !PlatformLoop::IsUiThread()) return;
    Record record;
    if (!Lookup(pending.window, record) || record.sdl == nullptr) return;
    if (record.renderer != nullptr) {
        SDL_RenderPresent(record.renderer);
    } else if (pending.whole) {
        SDL_UpdateWindowSurface(record.sdl);
    } else if (!pending.part.IsEmpty()) {
        const SDL_Rect rect{pending.part.left, pending.part.top,
                            pending.part.right - pending.part.left,
                            pending.part.bottom - pending.part.top};
        SDL_UpdateWindowSurfaceRects(record.sdl, &rect, 1);
    }
}

void PlatformWindow::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window);
        break;
    case SDL_MOUSEMOTION:
        HandleMouseMotion(event.motion);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        HandleMouseButton(event.button, event.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const uint32_t window = KeyboardTarget(event.key.windowID);
        if (window == 0) break;
        const int key = VirtualKey(event.key.keysym.sym);
        if (key == 0) break;
        const bool down = event.type == SDL_KEYDOWN;
        const uint16_t mod = event.key.keysym.mod;
        const int flags =
            ((mod & KMOD_SHIFT) ? ModifierShift : 0) | ((mod & KMOD_CTRL) ? ModifierControl : 0) |
            ((mod & KMOD_ALT) ? ModifierAlt : 0) | (event.key.repeat != 0 ? KeyRepeat : 0);
        Deliver(window, down ? PlatformKeyDown : PlatformKeyUp, key, flags);
        // The control keys that the desktop also reports as characters.
        if (down && (key == KeyBackspace || key == KeyTab || key == KeyEnter || key == KeyEscape)) {
            Deliver(window, PlatformChar, key, 0);
        }
        break;
    }
    case SDL_TEXTINPUT:
        if (const uint32_t window = KeyboardTarget(event.text.windowID)) {
            DeliverText(window, event.text.text);
        }
        break;
    default:
        break;
    }
}
