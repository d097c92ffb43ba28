// MessageCatalogue, one compiled gettext catalogue (a .mo file) read with the standard library, so
// that each answer of the results service can use its own language on any thread.
#pragma once

#include "PluralRule.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

class MessageCatalogue {
  public:
    // Reads the bytes of a .mo file. Every byte is checked first (the magic in either byte order,
    // the revision, the tables inside the file, each string inside it and ended by a NUL, UTF-8
    // throughout, no text twice, a header in UTF-8 with a plural rule that parses); false, with
    // `into` left as it was, when any check fails.
    static bool Read(std::string_view bytes, MessageCatalogue& into);

    // The translation of an English text, or the text itself. The result lives as long as the
    // catalogue (or as english).
    const char* Text(const char* english) const;
    // The form for n of a text with a count, by the catalogue's plural rule; without a
    // translation, one for n == 1 and many otherwise.
    const char* Plural(const char* one, const char* many, unsigned long n) const;
    // The translation of a short text in a named context.
    const char* InContext(const char* context, const char* english) const;

    // The header's "Language:" field ("de", "pt_BR"), empty when there is none.
    const std::string& Language() const { return language; }
    // The number of translated texts, the header not counted.
    std::size_t Size() const { return texts.size(); }

    // The longest file Read takes: a catalogue of the game is some tens of kilobytes.
    static constexpr std::size_t maxBytes = 16 * 1024 * 1024;

  private:
    const std::vector<std::string>* Find(std::string_view key) const;

    // The translated forms of each text (one, or one per plural form), by its English text (with
    // its context, "context\004text").
    std::map<std::string, std::vector<std::string>, std::less<>> texts;
    std::string language;
    PluralRule plural;
};
