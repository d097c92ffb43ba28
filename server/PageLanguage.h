// PageLanguage, the language of one answer of the results service: its texts looked up in one
// catalogue (none for English) and given back ready for the page, HTML-escaped, with their values
// filled in.
#pragma once

#include "MessageCatalogue.h"

#include <initializer_list>
#include <string>

class PageLanguage {
  public:
    // English: the texts as they stand.
    PageLanguage() = default;
    // The language of a catalogue, named as its folder ("de", "pt_BR"); the catalogue must
    // outlive this.
    PageLanguage(std::string name, const MessageCatalogue* catalogue);

    // The translation of an English text, escaped for HTML text and attributes (& < > "); the
    // English literal is the key, as for the game's Tr.
    std::string Tr(const char* english) const;
    // The form for n of a text with a count (one and many are the English ones), escaped.
    std::string TrPlural(const char* one, const char* many, unsigned long n) const;
    // The translation of a short text in a named context, escaped.
    std::string TrIn(const char* context, const char* english) const;

    // Marks an English text for the catalogue without translating it, for texts chosen before
    // they are shown (the refusals' sentences); the page translates them with Tr.
    static constexpr const char* TrMark(const char* english) { return english; }

    // A format with its values: %s and %d (and %1$s, %2$d, ... for a translation that reorders
    // them) each take the next (or the numbered) value as it stands, %% is one '%'. The values
    // are HTML already (escaped names, numbers, markup); a place without a value stays empty.
    static std::string Fill(const std::string& format, std::initializer_list<std::string> values);

    // The catalogue's name, empty for English.
    const std::string& Name() const { return name; }
    // The language as the pages' lang attribute and the Content-Language header name it ("en",
    // "de", "pt-BR").
    std::string Tag() const;

  private:
    std::string name;
    const MessageCatalogue* catalogue = nullptr;
};
