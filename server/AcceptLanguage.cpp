// AcceptLanguage: the header split at commas, each range and its weight checked, the ranges sorted
// by weight, then matched against the catalogues by language and region.
#include "AcceptLanguage.h"

#include <algorithm>

namespace {

bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// A weight "q=0", "q=0.5", "q=1.000" as thousandths; false outside RFC 9110's qvalue.
bool Weight(std::string_view parameter, int& thousandths) {
    if (parameter.size() < 3 || (parameter[0] != 'q' && parameter[0] != 'Q') || parameter[1] != '=')
        return false;
    const std::string_view value = parameter.substr(2);
    if (value[0] != '0' && value[0] != '1') return false;
    int result = (value[0] - '0') * 1000;
    if (value.size() > 1) {
        if (value[1] != '.' || value.size() > 5) return false;
        int scale = 100;
        for (const char c : value.substr(2)) {
            if (!IsDigit(c) || (value[0] == '1' && c != '0')) return false;
            result += (c - '0') * scale;
            scale /= 10;
        }
    }
    thousandths = result;
    return true;
}

// A language range ("de", "de-DE", "zh-Hant-TW", "*") as a catalogue name: the language in lower
// case, a region of two letters in upper case after '_'; a script or other subtags are dropped.
// False outside the range syntax (1 to 8 letters, then subtags of 1 to 8 letters or digits).
bool CatalogueName(std::string_view range, std::string& name) {
    if (range == "*") {
        name = "*";
        return true;
    }
    std::vector<std::string_view> tags;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = range.find('-', at);
        tags.push_back(range.substr(at, end == std::string_view::npos ? end : end - at));
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    for (std::size_t i = 0; i < tags.size(); ++i) {
        const std::string_view tag = tags[i];
        if (tag.empty() || tag.size() > 8) return false;
        for (const char c : tag)
            if (!IsAlpha(c) && (i == 0 || !IsDigit(c))) return false;
    }
    std::string result;
    for (const char c : tags[0])
        result += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (std::size_t i = 1; i < tags.size(); ++i) {
        if (tags[i].size() != 2 || !IsAlpha(tags[i][0]) || !IsAlpha(tags[i][1])) continue;
        result += '_';
        for (const char c : tags[i])
            result += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        break;
    }
    name = std::move(result);
    return true;
}

std::string_view LanguageOf(std::string_view name) {
    return name.substr(0, name.find('_'));
}

} // namespace

std::vector<std::string> AcceptLanguage::Ranges(std::string_view header) {
    struct Range {
        std::string name;
        int weight;
    };
    std::vector<Range> ranges;
    if (header.size() > maxBytes) return {};
    std::size_t at = 0;
    while (at <= header.size()) {
        const std::size_t end = std::min(header.find(',', at), header.size());
        const std::string_view item = Trim(header.substr(at, end - at));
        at = end + 1;
        // Empty items are allowed by the list syntax ("de, , fr").
        if (item.empty()) continue;
        const std::size_t semicolon = item.find(';');
        std::string name;
        if (!CatalogueName(Trim(item.substr(0, semicolon)), name)) return {};
        int weight = 1000;
        if (semicolon != std::string_view::npos &&
            !Weight(Trim(item.substr(semicolon + 1)), weight))
            return {};
        if (ranges.size() == maxRanges) return {};
        ranges.push_back({std::move(name), weight});
    }
    std::stable_sort(ranges.begin(), ranges.end(),
                     [](const Range& a, const Range& b) { return a.weight > b.weight; });
    std::vector<std::string> names;
    for (Range& range : ranges)
        if (range.weight > 0) names.push_back(std::move(range.name));
    return names;
}

std::string AcceptLanguage::Choose(std::string_view header,
                                   const std::vector<std::string>& available) {
    const auto has = [&available](std::string_view name) {
        return std::find(available.begin(), available.end(), name) != available.end();
    };
    for (const std::string& range : Ranges(header)) {
        if (range == "*" || LanguageOf(range) == "en") return {};
        if (has(range)) return range;
        const std::string_view language = LanguageOf(range);
        if (has(language)) return std::string(language);
        for (const std::string& name : available)
            if (LanguageOf(name) == language) return name;
    }
    return {};
}
