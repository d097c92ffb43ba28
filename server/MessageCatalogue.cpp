// MessageCatalogue: the .mo reader. The file's tables are read and every string checked before
// anything is kept, so that a damaged or hostile catalogue changes nothing and a lookup never reads
// outside what was checked.
#include "MessageCatalogue.h"

#include <cstring>

namespace {

constexpr std::uint32_t magic = 0x950412de;
constexpr std::size_t headerBytes = 28;

// A little- or big-endian 32-bit number at `at`, which the caller has checked lies inside.
std::uint32_t Number(std::string_view bytes, std::size_t at, bool bigEndian) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        value =
            bigEndian ? (value << 8) | byte : value | (static_cast<std::uint32_t>(byte) << (8 * i));
    }
    return value;
}

// Whether the text is well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsUtf8(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
            code = lead & 0x1fu;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            code = lead & 0x0fu;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            code = lead & 0x07u;
        } else {
            return false;
        }
        if (text.size() - at < length) return false;
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xc0u) != 0x80u) return false;
            code = (code << 6) | (next & 0x3fu);
        }
        if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) || code > 0x10ffff ||
            (code >= 0xd800 && code <= 0xdfff))
            return false;
        at += length;
    }
    return true;
}

// The string of table entry `index`: its length and offset inside the file, and the NUL after it.
bool EntryText(std::string_view bytes, std::uint32_t table, std::uint32_t index, bool bigEndian,
               std::string_view& text) {
    const std::uint64_t entry = static_cast<std::uint64_t>(table) + 8ull * index;
    const std::uint32_t length = Number(bytes, static_cast<std::size_t>(entry), bigEndian);
    const std::uint32_t offset = Number(bytes, static_cast<std::size_t>(entry) + 4, bigEndian);
    if (static_cast<std::uint64_t>(offset) + length >= bytes.size()) return false;
    if (bytes[offset + static_cast<std::size_t>(length)] != '\0') return false;
    text = bytes.substr(offset, length);
    return IsUtf8(text);
}

// The parts of a text split at its NUL bytes (the forms of a plural text).
std::vector<std::string> Forms(std::string_view text) {
    std::vector<std::string> forms;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = text.find('\0', at);
        forms.emplace_back(text.substr(at, end == std::string_view::npos ? end : end - at));
        if (end == std::string_view::npos) return forms;
        at = end + 1;
    }
}

// The value of one "Name: value" line of the catalogue's header, or false.
bool HeaderField(std::string_view header, std::string_view name, std::string_view& value) {
    std::size_t at = 0;
    while (at < header.size()) {
        const std::size_t end = header.find('\n', at);
        const std::string_view line =
            header.substr(at, end == std::string_view::npos ? end : end - at);
        if (line.size() > name.size() && line.substr(0, name.size()) == name &&
            line[name.size()] == ':') {
            value = line.substr(name.size() + 1);
            while (!value.empty() && value.front() == ' ')
                value.remove_prefix(1);
            return true;
        }
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    return false;
}

// The header's character set must be UTF-8 (the only one the pages use), or absent.
bool HeaderIsUtf8(std::string_view header) {
    std::string_view type;
    if (!HeaderField(header, "Content-Type", type)) return true;
    const std::size_t at = type.find("charset=");
    if (at == std::string_view::npos) return true;
    std::string charset(type.substr(at + 8));
    while (!charset.empty() && (charset.back() == ' ' || charset.back() == ';'))
        charset.pop_back();
    for (char& c : charset)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return charset == "UTF-8" || charset == "ASCII" || charset == "US-ASCII";
}

// A catalogue's language as a folder name: letters, digits, '_' and '@', up to 16 characters.
bool IsLanguageName(std::string_view name) {
    if (name.empty() || name.size() > 16) return false;
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '@'))
            return false;
    return true;
}

} // namespace

bool MessageCatalogue::Read(std::string_view bytes, MessageCatalogue& into) {
    if (bytes.size() < headerBytes || bytes.size() > maxBytes) return false;
    bool bigEndian = false;
    if (Number(bytes, 0, false) != magic) {
        if (Number(bytes, 0, true) != magic) return false;
        bigEndian = true;
    }
    // Revision 0, and 1, which adds tables this reader does not use.
    const std::uint32_t revision = Number(bytes, 4, bigEndian);
    if ((revision >> 16) > 1) return false;
    const std::uint32_t count = Number(bytes, 8, bigEndian);
    const std::uint32_t originals = Number(bytes, 12, bigEndian);
    const std::uint32_t translations = Number(bytes, 16, bigEndian);
    const std::uint64_t tableBytes = 8ull * count;
    if (static_cast<std::uint64_t>(originals) + tableBytes > bytes.size() ||
        static_cast<std::uint64_t>(translations) + tableBytes > bytes.size())
        return false;

    MessageCatalogue catalogue;
    bool headerSeen = false;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string_view original, translation;
        if (!EntryText(bytes, originals, i, bigEndian, original) ||
            !EntryText(bytes, translations, i, bigEndian, translation))
            return false;
        if (original.empty()) {
            // The header: the translation of the empty text.
            if (headerSeen || !HeaderIsUtf8(translation)) return false;
            headerSeen = true;
            std::string_view value;
            if (HeaderField(translation, "Plural-Forms", value) &&
                !PluralRule::Parse(value, catalogue.plural))
                return false;
            if (HeaderField(translation, "Language", value)) {
                if (!value.empty() && !IsLanguageName(value)) return false;
                catalogue.language = std::string(value);
            }
            continue;
        }
        // A plural text is its singular, a NUL and its plural; it is found by its singular.
        const std::string_view key = original.substr(0, original.find('\0'));
        std::vector<std::string> forms = Forms(translation);
        if (key.empty() || forms.size() > 6) return false;
        if (!catalogue.texts.emplace(std::string(key), std::move(forms)).second) return false;
    }
    into = std::move(catalogue);
    return true;
}

const std::vector<std::string>* MessageCatalogue::Find(std::string_view key) const {
    const auto found = texts.find(key);
    return found == texts.end() ? nullptr : &found->second;
}

const char* MessageCatalogue::Text(const char* english) const {
    const std::vector<std::string>* forms = Find(english);
    if (forms == nullptr || forms->front().empty()) return english;
    return forms->front().c_str();
}

const char* MessageCatalogue::Plural(const char* one, const char* many, unsigned long n) const {
    const std::vector<std::string>* forms = Find(one);
    if (forms != nullptr) {
        const std::size_t index = plural.Index(n);
        if (index < forms->size() && !(*forms)[index].empty()) return (*forms)[index].c_str();
    }
    return n == 1 ? one : many;
}

const char* MessageCatalogue::InContext(const char* context, const char* english) const {
    std::string key = context;
    key += '\004';
    key += english;
    const std::vector<std::string>* forms = Find(key);
    if (forms == nullptr || forms->front().empty()) return english;
    return forms->front().c_str();
}
