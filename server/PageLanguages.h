// PageLanguages, the catalogues the results service answers in: read once at start-up from the
// locale folders, then shared read-only by every thread, each answer taking its language from the
// request's Accept-Language.
#pragma once

#include "MessageCatalogue.h"
#include "PageLanguage.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class PageLanguages {
  public:
    // The catalogue's file name in each <folder>/<language>/LC_MESSAGES/.
    static constexpr const char* fileName = "morvane-results.mo";

    // Reads <folder>/<language>/LC_MESSAGES/morvane-results.mo for each language folder of each
    // of `folders`, the first folder winning for a language; a catalogue that fails
    // MessageCatalogue's checks is left out (its path added to `skipped`). The number of languages
    // read.
    std::size_t Load(const std::vector<std::string>& folders, std::vector<std::string>* skipped);

    // Adds a catalogue read elsewhere under a language name (for tests).
    void Add(const std::string& name, MessageCatalogue catalogue);

    // The language for an Accept-Language header: English when no catalogue fits.
    const PageLanguage& For(std::string_view acceptLanguage) const;

    // The catalogue names, sorted.
    std::vector<std::string> Names() const;

    // The folders a program at `programPath` finds its catalogues in, most likely first: the
    // build's locale folder (<build>/locale beside <build>/server), share/locale of the install
    // prefix it stands in (<prefix>/bin), and `installedFolder`, this build's own.
    static std::vector<std::string> Folders(const std::string& programPath,
                                            const std::string& installedFolder);

  private:
    struct Entry {
        std::unique_ptr<MessageCatalogue> catalogue; // stays where it is while entries grow
        PageLanguage language;
    };
    std::map<std::string, Entry> entries;
    std::vector<std::string> names;
    PageLanguage english;
};
