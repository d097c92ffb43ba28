// Test helpers for the pages' languages: compiled catalogues (.mo files) written from a list of
// texts, in either byte order, and the build's own catalogue folder.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The bytes of a .mo file holding `texts` (original, translation; a plural text as "one\0many"
// and its forms joined by NULs, a context as "context\004text"), sorted by original as msgfmt
// sorts them, with no hash table.
inline std::string MoFile(std::vector<std::pair<std::string, std::string>> texts,
                          bool bigEndian = false) {
    std::sort(texts.begin(), texts.end());
    std::string bytes;
    const auto put = [&bytes, bigEndian](std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            const int shift = bigEndian ? 24 - 8 * i : 8 * i;
            bytes += static_cast<char>((value >> shift) & 0xffu);
        }
    };
    const auto count = static_cast<std::uint32_t>(texts.size());
    const std::uint32_t originals = 28;
    const std::uint32_t translations = originals + 8 * count;
    std::uint32_t strings = translations + 8 * count;
    put(0x950412de);
    put(0);
    put(count);
    put(originals);
    put(translations);
    put(0);
    put(strings);
    std::string pool;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> originalEntries, translationEntries;
    for (const auto& [original, translation] : texts) {
        originalEntries.emplace_back(static_cast<std::uint32_t>(original.size()),
                                     strings + static_cast<std::uint32_t>(pool.size()));
        pool += original;
        pool += '\0';
    }
    for (const auto& [original, translation] : texts) {
        translationEntries.emplace_back(static_cast<std::uint32_t>(translation.size()),
                                        strings + static_cast<std::uint32_t>(pool.size()));
        pool += translation;
        pool += '\0';
    }
    for (const auto& [length, offset] : originalEntries) {
        put(length);
        put(offset);
    }
    for (const auto& [length, offset] : translationEntries) {
        put(length);
        put(offset);
    }
    return bytes + pool;
}

// A small German catalogue: a header with German's plural rule, a text, a plural text and a text
// in a context.
inline std::string GermanFixture(bool bigEndian = false) {
    return MoFile(
        {{"", "Content-Type: text/plain; charset=UTF-8\nLanguage: de\n"
              "Plural-Forms: nplurals=2; plural=(n != 1);\n"},
         {"Rank", "Rang"},
         {std::string("%d result\0%d results", 20), std::string("%d Ergebnis\0%d Ergebnisse", 25)},
         {"results page\004Board", "Spielfeld"}},
        bigEndian);
}

// The build's folder of compiled catalogues, empty in a build without them.
inline std::string BuildLocaleFolder() {
#ifdef MORVANE_LOCALE_DIR
    return MORVANE_LOCALE_DIR;
#else
    return {};
#endif
}
