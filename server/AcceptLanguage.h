// AcceptLanguage, the browser's Accept-Language header: its language ranges in the order of the
// reader's preference, and the choice among the catalogues the service has.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class AcceptLanguage {
  public:
    // The ranges the header accepts, most wanted first (equal weights keep their order), as
    // catalogue names: "de-DE" is "de_DE", "pt-br" is "pt_BR", "*" stays "*"; those with q=0
    // are left out. A malformed header (a range or a weight outside RFC 9110's syntax, more than
    // maxRanges ranges, more than maxBytes bytes) accepts nothing: empty.
    static std::vector<std::string> Ranges(std::string_view header);

    // The catalogue for the header among `available` (catalogue names such as "de", "pt_BR"), or
    // empty for English. The first range that a catalogue serves decides: the range itself, else
    // its language without the region ("de_AT" is served by "de"), else another region of its
    // language ("pt" and "pt_PT" by "pt_BR"). English ranges ("en", "en_GB") and "*" choose
    // English, which is always there; so do a header that names none of the catalogues and a
    // malformed one.
    static std::string Choose(std::string_view header, const std::vector<std::string>& available);

    static constexpr std::size_t maxRanges = 32;
    static constexpr std::size_t maxBytes = 1024;
};
