// Translation lookups through glibc's libintl and the start-up choice of language and folder.
#include "Translate.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <libintl.h>

#ifndef MORVANE_INSTALLED_LOCALE_DIR
#define MORVANE_INSTALLED_LOCALE_DIR "/usr/local/share/locale"
#endif

namespace {

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

// The first of the locale variables that is set, as setlocale reads them for the messages.
const char* MessagesLocaleName() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (IsSet(name)) return std::getenv(name);
    return nullptr;
}

bool IsPlainLocale(const char* name) {
    return name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
}

// The messages locale under which libintl reads LANGUAGE: C.UTF-8 is always there, and unlike C
// it lets LANGUAGE choose the catalogue.
bool UseNeutralMessagesLocale() {
    return std::setlocale(LC_MESSAGES, "C.UTF-8") != nullptr ||
           std::setlocale(LC_MESSAGES, "C.utf8") != nullptr;
}

} // namespace

void Translate::Start(const std::string& localeFolder) {
    const char* name = MessagesLocaleName();
    if (std::setlocale(LC_MESSAGES, "") == nullptr) {
        // The environment names a locale that is not installed. The catalogues need none of its
        // data, so its language is handed to libintl as the LANGUAGE list instead.
        if (UseNeutralMessagesLocale() && !IsSet("LANGUAGE") && !IsPlainLocale(name))
            setenv("LANGUAGE", name, 1);
    } else if (name == nullptr && IsSet("LANGUAGE")) {
        // No locale variable at all: LANGUAGE alone chooses the language.
        UseNeutralMessagesLocale();
    }
    bindtextdomain(Domain, localeFolder.c_str());
    bind_textdomain_codeset(Domain, "UTF-8");
}

void Translate::UseLanguage(const std::string& languages) {
    if (languages.empty()) {
        unsetenv("LANGUAGE");
        std::setlocale(LC_MESSAGES, "C");
    } else {
        setenv("LANGUAGE", languages.c_str(), 1);
        UseNeutralMessagesLocale();
    }
    // Setting the domain again tells libintl that the catalogues to use have changed.
    textdomain(textdomain(nullptr));
}

std::string Translate::LocaleFolder(const std::string& dataFolder) {
    namespace fs = std::filesystem;
    const fs::path data = dataFolder.empty() ? fs::path(".") : fs::path(dataFolder);
    std::error_code ignored;
    const fs::path beside = data / ".." / "locale";
    if (fs::is_directory(beside, ignored)) return beside.lexically_normal().string();
    return MORVANE_INSTALLED_LOCALE_DIR;
}

const char* Translate::Text(const char* english) {
    return dgettext(Domain, english);
}

const char* Translate::Plural(const char* one, const char* many, unsigned long n) {
    return dngettext(Domain, one, many, n);
}

const char* Translate::InContext(const char* context, const char* english) {
    // The catalogue keys a text with a context as the context, the byte 4 and the text.
    const std::string key = std::string(context) + '\004' + english;
    const char* found = dgettext(Domain, key.c_str());
    return found == key.c_str() ? english : found;
}

std::string Translate::Format(const char* format, ...) {
    std::va_list values;
    va_start(values, format);
    std::va_list again;
    va_copy(again, values);
    const int length = std::vsnprintf(nullptr, 0, format, values);
    va_end(values);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<std::size_t>(length));
    }
    va_end(again);
    return text;
}

std::string Translate::Language() {
    // The catalogue's header is the translation of the empty text; English has none.
    const std::string header = dgettext(Domain, "");
    const std::string key = "\nLanguage: ";
    const std::size_t at = ("\n" + header).find(key);
    if (at == std::string::npos) return {};
    const std::size_t start = at + key.size() - 1;
    const std::size_t end = header.find('\n', start);
    return header.substr(start, end == std::string::npos ? std::string::npos : end - start);
}
