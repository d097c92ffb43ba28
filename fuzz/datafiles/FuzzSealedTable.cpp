// Fuzzes the opening of a sealed table.dat followed by the parsing of its text, and checks that
// what opens, saves and reloads keeps its records. Works in memory only.
#include "TScoresTable.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> SortedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

void Check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The "CRC error! " lines would only slow the run down.
    std::cout.rdbuf(nullptr);
    return 0;
}

// The first byte chooses the mode: even, the rest is the bytes of a sealed file; odd, the rest is
// a plain text that is sealed first, so that the parser sees texts that pass the checksum.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    TScoresTable table;

    std::string text;
    if (data[0] % 2 == 0) {
        table.OpenSeal(input, text);
    } else {
        Check(table.OpenSeal(table.SealText(input), text));
        Check(text == input);
    }
    table.LoadText(text);

    // Saving thins the records; the saved lines reload to the same lines, only the order of equal
    // scores turning round.
    const std::string saved = table.SaveText();
    std::string reopened;
    Check(table.OpenSeal(table.SealText(saved), reopened) && reopened == saved);
    TScoresTable reloaded;
    reloaded.LoadText(saved);
    Check(SortedLines(reloaded.SaveText()) == SortedLines(saved));

    for (const GameType gameType : allGameTypes) {
        const auto best = table.BestOfType(gameType);
        Check(best.size() <= 10);
        for (std::size_t i = 1; i < best.size(); ++i)
            Check(best[i - 1].first >= best[i].first);
    }
    return 0;
}
