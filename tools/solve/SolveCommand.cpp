// morvane-solve: options, reading the board file, and one line of output per board.
#include "SolveCommand.h"

#include "BoardText.h"
#include "ScoringRule.h"
#include "Solver.h"

#include <charconv>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>

namespace {

// Checks the whole command line before it opens the board file, then reads the file in one piece,
// has ParseBoardText split it into boards and solves them one after another. The two parsers
// return an empty optional for bad text, which RunSolveCommand turns into a message on err and
// exit code 1. Board lines appear only after the whole file has parsed, so a malformed file prints
// none.
constexpr const char* usage =
    "Usage: morvane-solve --scoring samegame|collector|remover --seconds S [--threads T] FILE\n"
    "\n"
    "Finds a strong line of take-outs for every board of FILE and prints, for each, its score,\n"
    "whether it clears the board, the number of moves and the line, then the total.\n"
    "\n"
    "FILE holds boards of 15 lines of 15 digits 0 to 4 (one colour each, spaces between them\n"
    "allowed), the first line the top row, with a blank line between boards.\n"
    "\n"
    "  --scoring   samegame: (n - 2)^2 per block of n and 1,000 for a cleared board;\n"
    "              collector: n * n * n / 3 per block; remover: n * 100 per block and\n"
    "              50,000 less 500 per take-out for a cleared board\n"
    "  --seconds   the time for each board, more than 0 and at most 86400\n"
    "  --threads   threads to search with (default 1; 0 for one per processor)\n"
    "  --help      this text\n"
    "\n"
    "A move is written column,row: a square of the block before it is taken out, column 0 at the\n"
    "left and row 0 at the top. The exit code is 0 on success and 1 on any error.\n";

// Larger than any sensible file of boards (one board is 450 bytes), and small enough to read whole.
constexpr std::size_t largestFile = 64u << 20;

// The number must fill the whole text: for "10s" parsing stops at the s, end falls short and the
// value is refused.
std::optional<double> ParseSeconds(const std::string& text) {
    double value = 0;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (fault != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // Written as a negated range so that NaN, which from_chars accepts and which fails every
    // comparison, is refused too.
    if (!(value > 0 && value <= 86400)) return std::nullopt;
    return value;
}

// Refuses "2.5", since parsing stops at the point, and numbers too large for an int. 0 passes and
// goes to the solver as it is.
std::optional<int> ParseThreads(const std::string& text) {
    int value = 0;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (fault != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < 0 || value > 1024) return std::nullopt;
    return value;
}

} // namespace

int RunSolveCommand(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err) {
    std::optional<ScoringRule> rule;
    std::optional<double> seconds;
    int threads = 1;
    std::string file;
    // Kept apart from file because an empty argument is also taken as a file name, so file.empty()
    // could not tell whether one was given.
    bool haveFile = false;
    // Returns the exit code so that each check can report and leave in one statement.
    const auto fault = [&err](const std::string& what) {
        err << "morvane-solve: " << what << "\n(morvane-solve --help shows the usage)\n";
        return 1;
    };
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        // Arguments are handled in order, so a fault before --help still wins, and nothing after
        // it is looked at.
        if (argument == "--help" || argument == "-h") {
            out << usage;
            return 0;
        }
        const bool takesValue =
            argument == "--scoring" || argument == "--seconds" || argument == "--threads";
        // Guards the ++index reads below. The value is taken even if it starts with a dash, so
        // "--threads -1" gets the message about the range.
        if (takesValue && index + 1 >= arguments.size()) return fault(argument + " needs a value");
        if (argument == "--scoring") {
            rule = RuleFromName(arguments[++index]);
            if (!rule)
                return fault("unknown scoring '" + arguments[index] +
                             "' (samegame, collector or remover)");
        } else if (argument == "--seconds") {
            seconds = ParseSeconds(arguments[++index]);
            if (!seconds)
                return fault(
                    "--seconds takes a number of seconds above 0 and at most 86400, not '" +
                    arguments[index] + "'");
        } else if (argument == "--threads") {
            const auto value = ParseThreads(arguments[++index]);
            if (!value)
                return fault("--threads takes a whole number from 0 to 1024, not '" +
                             arguments[index] + "'");
            threads = *value;
        } else if (argument.size() > 1 && argument[0] == '-') {
            return fault("unknown option '" + argument + "'");
        } else if (haveFile) {
            return fault("one board file only, not '" + argument + "' as well");
        } else {
            file = argument;
            haveFile = true;
        }
    }
    if (!rule) return fault("--scoring is missing");
    if (!seconds) return fault("--seconds is missing");
    if (!haveFile) return fault("no board file given");

    std::ifstream in(file, std::ios::binary);
    if (!in) return fault("cannot open '" + file + "'");
    // One byte more than the limit tells a full file from an oversized one: 67,108,864 bytes pass,
    // while a longer file fills all 67,108,865 and is refused without reading the rest.
    std::string text(largestFile + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets the eof and fail bits on a normal read, so only bad()
    // marks a real error here.
    if (in.bad()) return fault("cannot read '" + file + "'");
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > largestFile) return fault("'" + file + "' is larger than 64 MiB");
    const BoardTextResult read = ParseBoardText(text);
    if (!read.error.empty()) return fault(file + ": " + read.error);

    // Wider than int because totals grow fast: one block of all 225 squares scores 225 * 225 * 225
    // / 3 = 3,796,875 under collector, and 566 such boards exceed a 32-bit int.
    long long total = 0;
    int cleared = 0;
    for (std::size_t index = 0; index < read.boards.size(); ++index) {
        Solver solver;
        SolveRequest request;
        request.board = read.boards[index];
        request.rule = *rule;
        request.seconds = *seconds;
        request.threads = threads;
        // The seed is the printed board number, so a board at the same place in the file gets the
        // same seed in each run.
        request.seed = index + 1;
        const SolveResult result = solver.Solve(request);
        std::ostringstream line;
        line << "board " << index + 1 << ": score " << result.line.score << ", "
             << (result.line.cleared ? "cleared" : "not cleared") << ", "
             << result.line.moves.size() << " moves:";
        for (const LineMove& move : result.line.moves)
            line << ' ' << int(move.column) << ',' << int(move.row);
        // Flushed per board, since the next one may take up to a day and finished results should
        // show meanwhile.
        out << line.str() << '\n' << std::flush;
        total += result.line.score;
        cleared += result.line.cleared ? 1 : 0;
    }
    out << "total " << total << ", " << cleared << " of " << read.boards.size()
        << " boards cleared\n";
    // A board left uncleared is a result, not an error.
    return 0;
}
