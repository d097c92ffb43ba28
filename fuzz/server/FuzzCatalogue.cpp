// Fuzz target of the pages' languages: the input as a compiled catalogue (.mo) and, at the same
// time, as an Accept-Language header and a plural formula. A catalogue that MessageCatalogue
// accepts is then used as the pages use it: its texts, every plural form, a context and a
// translated format filled with values, each of which must come back as a whole C string.
#include "AcceptLanguage.h"
#include "MessageCatalogue.h"
#include "PageLanguage.h"
#include "PluralRule.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

void Use(const char* text) {
    // A text must end inside memory the reader checked; AddressSanitizer sees any read past it.
    if (text == nullptr || std::strlen(text) > MessageCatalogue::maxBytes) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    MessageCatalogue catalogue;
    if (MessageCatalogue::Read(bytes, catalogue)) {
        for (const char* text : {"Rank", "Your rank in %s: %s of %s", "", "Board %s"})
            Use(catalogue.Text(text));
        for (unsigned long n : {0ul, 1ul, 2ul, 5ul, 11ul, 22ul, 101ul, 4294967295ul})
            Use(catalogue.Plural("%d result", "%d results", n));
        Use(catalogue.InContext("results page", "Board"));
        const PageLanguage language(catalogue.Language(), &catalogue);
        const std::string filled = PageLanguage::Fill(language.Tr("Your rank in %s: %s of %s"),
                                                      {"Remover", "<strong>3</strong>", "17"});
        if (filled.find('<') != std::string::npos && filled.find("<strong>") == std::string::npos)
            std::abort(); // only the values carry markup
        if (language.Tag().empty()) std::abort();
    }

    // The same bytes as a header: whatever it chooses is one of the catalogues offered.
    const std::string chosen = AcceptLanguage::Choose(bytes, {"de", "pl", "pt_BR"});
    if (!chosen.empty() && chosen != "de" && chosen != "pl" && chosen != "pt_BR") std::abort();
    AcceptLanguage::Ranges(bytes);

    PluralRule rule;
    if (PluralRule::Parse(bytes, rule)) {
        for (unsigned long n : {0ul, 1ul, 2ul, 3ul, 7ul, 100ul, 4294967295ul})
            if (rule.Index(n) >= rule.Count()) std::abort();
    }
    return 0;
}
