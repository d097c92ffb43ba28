// Opening web addresses, the message box and the display check, on SDL's shell helpers.
// The only file of the shell services that sees SDL.
#include "PlatformShell.h"

#include "PlatformEncoding.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

} // namespace

bool PlatformShell::IsWebAddress(std::string_view address) {
    if (address.size() > longestWebAddress) return false;
    std::size_t hostStart;
    if (StartsWithNoCase(address, "http://")) {
        hostStart = 7;
    } else if (StartsWithNoCase(address, "https://")) {
        hostStart = 8;
    } else {
        return false;
    }
    // Printable ASCII only: a space, a control character or a byte above 126 could change what
    // the browser or the opener makes of the address.
    for (char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f) return false;
    }
    // A host must follow the scheme.
    return hostStart < address.size() && address[hostStart] != '/' && address[hostStart] != '?' &&
           address[hostStart] != '#';
}

bool PlatformShell::OpenWebAddress(std::string_view address) {
    if (!IsWebAddress(address)) return false;
    // SDL forks and runs xdg-open with the address as its single argument: no shell parses it.
    const std::string terminated(address);
    return SDL_OpenURL(terminated.c_str()) == 0;
}

bool PlatformShell::ShowMessageBox(std::string_view caption, std::string_view text) {
    // Without a display SDL would still try its drivers; answer at once instead. The headless
    // video drivers mean nobody could click the box away, so it stays hidden under them too.
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) return false;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr &&
        (std::string_view(driver) == "dummy" || std::string_view(driver) == "offscreen"))
        return false;
    const std::string utf8Caption = PlatformEncoding::Utf8FromWindows1252(caption);
    const std::string utf8Text = PlatformEncoding::Utf8FromWindows1252(text);
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, utf8Caption.c_str(),
                                    utf8Text.c_str(), nullptr) == 0;
}

bool PlatformShell::HasDisplay() {
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("SDL_VIDEODRIVER");
}
