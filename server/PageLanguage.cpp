// PageLanguage: lookups in the answer's catalogue, escaping, and the filling of translated formats
// without printf, so that no catalogue can make a format read values it was not given.
#include "PageLanguage.h"

#include <vector>

namespace {

// A page's own text as HTML: & < > and " (the pages' attributes are in double quotes) become
// character references; an apostrophe is left as it is, which no text or attribute needs escaped.
std::string Escape(const char* text) {
    std::string html;
    for (const char* c = text; *c != '\0'; ++c) {
        switch (*c) {
        case '&':
            html += "&amp;";
            break;
        case '<':
            html += "&lt;";
            break;
        case '>':
            html += "&gt;";
            break;
        case '"':
            html += "&quot;";
            break;
        default:
            html += *c;
            break;
        }
    }
    return html;
}

} // namespace

PageLanguage::PageLanguage(std::string languageName, const MessageCatalogue* languageCatalogue)
    : name(std::move(languageName)), catalogue(languageCatalogue) {}

std::string PageLanguage::Tr(const char* english) const {
    return Escape(catalogue != nullptr ? catalogue->Text(english) : english);
}

std::string PageLanguage::TrPlural(const char* one, const char* many, unsigned long n) const {
    if (catalogue != nullptr) return Escape(catalogue->Plural(one, many, n));
    return Escape(n == 1 ? one : many);
}

std::string PageLanguage::TrIn(const char* context, const char* english) const {
    return Escape(catalogue != nullptr ? catalogue->InContext(context, english) : english);
}

std::string PageLanguage::Fill(const std::string& format,
                               std::initializer_list<std::string> values) {
    const std::vector<const std::string*> list = [&values] {
        std::vector<const std::string*> pointers;
        for (const std::string& value : values)
            pointers.push_back(&value);
        return pointers;
    }();
    std::string text;
    std::size_t next = 0;
    for (std::size_t at = 0; at < format.size(); ++at) {
        if (format[at] != '%' || at + 1 == format.size()) {
            text += format[at];
            continue;
        }
        std::size_t end = at + 1;
        if (format[end] == '%') {
            text += '%';
            at = end;
            continue;
        }
        // An optional position, "1$" to "9$".
        std::size_t index = next;
        if (end + 1 < format.size() && format[end] >= '1' && format[end] <= '9' &&
            format[end + 1] == '$') {
            index = static_cast<std::size_t>(format[end] - '1');
            end += 2;
        } else {
            ++next;
        }
        if (end < format.size() && (format[end] == 's' || format[end] == 'd')) {
            if (index < list.size()) text += *list[index];
            at = end;
            continue;
        }
        // Anything else is text.
        text += format[at];
    }
    return text;
}

std::string PageLanguage::Tag() const {
    if (name.empty()) return "en";
    std::string tag = name.substr(0, name.find('@'));
    for (char& c : tag)
        if (c == '_') c = '-';
    return tag;
}
