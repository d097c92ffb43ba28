// morvane-solve: its output for a file of boards, the moves it prints replaying to the scores it
// prints, and a clear message with exit code 1 for every fault.
#include "BoardText.h"
#include "FileBytes.h"
#include "LineReplay.h"
#include "ScratchFolder.h"
#include "SolveCommand.h"
#include "TestSeed.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

// The command runs inside the test process with string streams in place of the console, so exit
// code, output and error text can be checked separately.
Outcome RunCommand(const std::vector<std::string>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = RunSolveCommand(arguments, out, err);
    return {code, out.str(), err.str()};
}

// The generator is taken by reference and advances with each call, so successive boards differ
// while one seed still reproduces them all.
Board RandomFullBoard(std::mt19937_64& random) {
    Board board{};
    for (std::int8_t& cell : board)
        cell = static_cast<std::int8_t>(1 + random() % colourCount);
    return board;
}

TEST(SolveCommand, PrintsEachBoardsLineAndTheTotal) {
    std::mt19937_64 random(TestSeed());
    const Board boards[] = {RandomFullBoard(random), RandomFullBoard(random)};
    ScratchFolder folder("solve");
    const std::string file = folder.File("boards.txt");
    // The extra newline makes the blank line that separates the two boards.
    WriteBytes(file, WriteBoardText(boards[0]) + "\n" + WriteBoardText(boards[1]));

    struct Case {
        const char* scoring;
        ScoringRule rule;
    };
    // Each word given on the command line is paired with the rule used for the replay, so a word
    // mapped to the wrong rule shows up as a score mismatch.
    const Case cases[] = {{"samegame", ScoringRule::SameGame},
                          {"collector", ScoringRule::Collector},
                          {"remover", ScoringRule::Remover}};
    for (const Case& scoring : cases) {
        SCOPED_TRACE(scoring.scoring);
        const Outcome outcome =
            RunCommand({"--scoring", scoring.scoring, "--seconds", "0.05", "--threads", "2", file});
        ASSERT_EQ(outcome.code, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        std::istringstream lines(outcome.out);
        std::string line;
        long long total = 0;
        int cleared = 0;
        for (int index = 0; index < 2; ++index) {
            ASSERT_TRUE(std::getline(lines, line));
            // board N: score S, cleared|not cleared, M moves: c,r c,r ...
            const std::string head = "board " + std::to_string(index + 1) + ": score ";
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test.
            ASSERT_EQ(line.rfind(head, 0), 0u) << line;
            std::istringstream fields(line.substr(head.size()));
            int score = 0;
            std::string state;
            std::size_t count = 0;
            std::string word;
            ASSERT_TRUE(fields >> score) << line;
            // Reading the score stops at the comma, which has to be consumed here or the state
            // read next would come out empty.
            ASSERT_EQ(fields.get(), ',');
            // Unlike the formatted reads, getline keeps the space after the previous comma, hence
            // the leading space in the states compared below.
            std::getline(fields, state, ',');
            ASSERT_TRUE(state == " cleared" || state == " not cleared") << line;
            ASSERT_TRUE(fields >> count >> word) << line;
            ASSERT_EQ(word, "moves:");
            std::vector<LineMove> moves;
            int column = 0;
            int row = 0;
            char comma = 0;
            // Each pass reads one "c,r" pair, and the space between pairs is skipped by the next
            // read. The loop ends when a read fails, either at the end of the line or on text that
            // is no number.
            while (fields >> column >> comma >> row) {
                ASSERT_EQ(comma, ',');
                moves.push_back({static_cast<std::int8_t>(column), static_cast<std::int8_t>(row)});
            }
            // Tells the two endings apart: a stray letter after the moves stops the loop without
            // reaching the end of the line.
            EXPECT_TRUE(fields.eof()) << line;
            EXPECT_EQ(moves.size(), count);
            // Output order must follow file order, since line N is replayed on the Nth board
            // written.
            const auto replay = ReplayLine(boards[index], moves, scoring.rule);
            ASSERT_TRUE(replay.has_value()) << line;
            EXPECT_EQ(replay->score, score);
            EXPECT_EQ(replay->cleared, state == " cleared");
            // The totals are built from the replayed results rather than the printed ones, so the
            // summary line is checked against the board model.
            total += replay->score;
            cleared += replay->cleared ? 1 : 0;
        }
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(line, "total " + std::to_string(total) + ", " + std::to_string(cleared) +
                            " of 2 boards cleared");
        // The total must be the last line of the output.
        EXPECT_FALSE(std::getline(lines, line));
    }
}

TEST(SolveCommand, HelpAndEveryFaultAnswerClearly) {
    ScratchFolder folder("solve");
    const std::string good = folder.File("good.txt");
    std::mt19937_64 random(TestSeed());
    WriteBytes(good, WriteBoardText(RandomFullBoard(random)));
    const std::string bad = folder.File("bad.txt");
    // Sixteen digits make the first row one square too wide, so the fault lies in the file's
    // content and not in the arguments.
    WriteBytes(bad, "0123401234012340\n");
    // Only the path is made and nothing is written there, so opening it has to fail.
    const std::string missing = folder.File("missing.txt");

    const Outcome help = RunCommand({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("Usage: morvane-solve --scoring samegame|collector|remover"),
              std::string::npos);

    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // Each entry breaks one thing in an otherwise complete command, so the message can be traced
    // to that fault. "1s" begins with a valid number and must still be refused as a whole, and
    // "--seconds" at the end has no argument left to take.
    const Case cases[] = {
        {{"--seconds", "1", good}, "--scoring is missing"},
        {{"--scoring", "samegame", good}, "--seconds is missing"},
        {{"--scoring", "samegame", "--seconds", "1"}, "no board file given"},
        {{"--scoring", "tetris", "--seconds", "1", good}, "unknown scoring 'tetris'"},
        {{"--scoring", "samegame", "--seconds", "0", good}, "--seconds takes a number"},
        {{"--scoring", "samegame", "--seconds", "1s", good}, "--seconds takes a number"},
        {{"--scoring", "samegame", "--seconds", "1", "--threads", "-2", good},
         "--threads takes a whole number"},
        {{"--scoring", "samegame", "--seconds"}, "--seconds needs a value"},
        {{"--scoring", "samegame", "--seconds", "1", "--fast", good}, "unknown option '--fast'"},
        {{"--scoring", "samegame", "--seconds", "1", good, good}, "one board file only"},
        {{"--scoring", "samegame", "--seconds", "1", missing}, "cannot open '" + missing + "'"},
        {{"--scoring", "samegame", "--seconds", "1", bad},
         bad + ": line 1: more than 15 squares in a row"},
    };
    for (const Case& fault : cases) {
        SCOPED_TRACE(fault.message);
        const Outcome outcome = RunCommand(fault.arguments);
        EXPECT_EQ(outcome.code, 1);
        // A failed run leaves standard output empty, so whoever reads it never takes an error for
        // a result.
        EXPECT_EQ(outcome.out, "");
        // Only the start of the error text is compared, after the program's name, so a message may
        // go on with further detail.
        EXPECT_EQ(outcome.err.rfind("morvane-solve: " + fault.message, 0), 0u) << outcome.err;
    }
}

} // namespace
