// The texts the player reads, in the player's language: lookups in the gettext catalogues of the
// domain "morvane" (glibc's libintl), and the choice of language and catalogue folder at start-up.
// The standard library and libintl only, so that the dialogs, the game and the start-up may all
// use it; the results service reads the same catalogues with its own MessageCatalogue.
#pragma once

#include <string>

class Translate {
  public:
    // The gettext domain: the catalogues are <folder>/<language>/LC_MESSAGES/morvane.mo.
    static constexpr const char* Domain = "morvane";

    // Takes the language from the environment (LANGUAGE, then LC_ALL, LC_MESSAGES and LANG) and
    // reads the catalogues from localeFolder. Only the messages follow the language: numbers and
    // character classes stay those of the C locale. A language whose locale is not installed
    // still gets its catalogue, and LANGUAGE alone chooses one too; a locale set to C or POSIX
    // keeps English. Catalogue texts come out as UTF-8. At start-up, before any thread exists;
    // may be called again with another folder.
    static void Start(const std::string& localeFolder);

    // Switches to the languages of a LANGUAGE list ("de", "pt_BR:pt"; empty: English) for
    // every later lookup. For tests and tools, while no other thread looks texts up.
    static void UseLanguage(const std::string& languages);

    // The catalogue folder of a data folder: the "locale" folder beside it (<build>/locale beside
    // the build's generated data, share/locale beside an installed share/morvane), else the
    // locale folder of this build's install prefix.
    static std::string LocaleFolder(const std::string& dataFolder);

    // The translation of an English text, or the text itself; the result lives as long as the
    // program (or as english).
    static const char* Text(const char* english) __attribute__((format_arg(1)));
    // The form of a text with a count in it for n, by the language's plural rule: one and many
    // are the English singular and plural.
    static const char* Plural(const char* one, const char* many, unsigned long n)
        __attribute__((format_arg(1), format_arg(2)));
    // The translation of a short text whose meaning depends on where it stands (the context
    // names that place, for the translators).
    static const char* InContext(const char* context, const char* english)
        __attribute__((format_arg(2)));

    // printf for translated formats: a translation may reorder its values with %1$s, %2$d, ...
    static std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // The language of the catalogue in use ("de", "pt_BR"), empty for English.
    static std::string Language();
};

// Marks a text for the catalogue and translates it now. Like gettext, the lookups tell the compiler
// that they hand back a format of the same kind as their argument, so that Translate::Format checks
// its values against the English literal.
__attribute__((format_arg(1))) inline const char* Tr(const char* english) {
    return Translate::Text(english);
}
// Marks a text with a count for the catalogue and gives its form for n.
__attribute__((format_arg(1), format_arg(2))) inline const char*
TrPlural(const char* one, const char* many, unsigned long n) {
    return Translate::Plural(one, many, n);
}
// Marks a short text whose meaning depends on where it stands and translates it now.
__attribute__((format_arg(2))) inline const char* TrIn(const char* context, const char* english) {
    return Translate::InContext(context, english);
}
// Marks a text for the catalogue without translating it: for tables of texts built before the
// language is chosen, translated with Tr where they are shown.
constexpr const char* TrMark(const char* english) {
    return english;
}
