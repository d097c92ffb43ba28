// Opening web addresses, the message box and the display check, on SDL's shell helpers.
// The only file of the shell services that sees SDL.
#include "PlatformShell.h"

#include "Windows1252.h"

#include <SDL.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

extern char** environ;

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
    // xdg-open gets the address as its single argument: no shell parses it.
    std::string terminated(address);
    char opener[] = "xdg-open";
    char* arguments[] = {opener, terminated.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, opener, nullptr, nullptr, arguments, environ) != 0) return false;
    // The opener ends once it has handed the address to the browser, with 0, or failed to, with
    // another code (4: no browser could be started). One still running after a while has started
    // a browser that keeps it waiting; that counts as opened, and it is reaped when it ends.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (ended < 0 && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::thread([child] {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

bool PlatformShell::CopyToClipboard(std::string_view text) {
    const std::string terminated(text);
    return SDL_SetClipboardText(terminated.c_str()) == 0;
}

bool PlatformShell::ShowMessageBox(std::string_view caption, std::string_view text) {
    // Without a display SDL would still try its drivers; answer at once instead. The headless
    // video drivers mean nobody could click the box away, so it stays hidden under them too.
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) return false;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr &&
        (std::string_view(driver) == "dummy" || std::string_view(driver) == "offscreen"))
        return false;
    const std::string utf8Caption = Windows1252::ToUtf8(caption);
    const std::string utf8Text = Windows1252::ToUtf8(text);
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, utf8Caption.c_str(),
                                    utf8Text.c_str(), nullptr) == 0;
}

bool PlatformShell::HasDisplay() {
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("SDL_VIDEODRIVER");
}
