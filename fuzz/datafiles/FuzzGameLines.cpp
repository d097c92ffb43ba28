// Fuzzes the reader of lines.dat's text and the replay of every line it takes: nothing read may
// crash the replay, every entry must survive a write and read round trip unchanged, and a replayed
// line must come back in its canonical form. Touches no file.
#include "TGameLines.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TGameLines lines;
    lines.LoadText(std::string_view(reinterpret_cast<const char*>(data), size));
    TGameLines again;
    again.LoadText(lines.SaveText());
    Check(again.entries.size() == lines.entries.size());
    for (std::size_t i = 0; i < lines.entries.size(); ++i) {
        const TGameLines::Entry& entry = lines.entries[i];
        Check(again.entries[i].record == entry.record && again.entries[i].score == entry.score &&
              again.entries[i].line.moves == entry.line.moves);
        const GameLine::Outcome outcome = entry.line.Check();
        if (outcome.status == GameLine::Replay::ok) {
            GameLine canonical = entry.line;
            canonical.moves = outcome.canonical;
            const GameLine::Outcome twice = canonical.Check();
            Check(twice.status == GameLine::Replay::ok &&
                  twice.playerScore == outcome.playerScore && twice.canonical == outcome.canonical);
        }
    }
    return 0;
}
