// The results service's reading of a publishing address: the decoder against the game's own
// encoder, the refusal of damaged values, the field checks and the score bounds of each type.
#include "BoardNumber.h"
#include "GameLine.h"
#include "HonestGames.h"
#include "ResultsCode.h"
#include "ResultsPayload.h"
#include "Rules.h"
#include "ScoreBounds.h"
#include "Submission.h"
#include "TestSeed.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using Status = Submission::Status;

// The digits after "e=" of the game's publishing address for this result.
std::string GameDigits(std::int64_t score, GameType type, const std::string& name) {
    const std::string address =
        ResultsPayload::Address(ResultsPayload::Text(static_cast<std::int32_t>(score), type, name));
    return address.substr(address.find("e=") + 2);
}

// The chain of the encoding over check bytes of our choosing, to show that wrong ones are refused.
std::string WithCheckBytes(const std::string& payload, int sum, int maskedSum) {
    std::string plain;
    plain += static_cast<char>(sum);
    plain += static_cast<char>(maskedSum);
    plain += payload;
    std::string digits;
    std::uint8_t key = ResultsCode::Start();
    for (const char c : plain) {
        const auto s = static_cast<std::uint8_t>(c);
        const unsigned value = static_cast<std::uint8_t>(s ^ key);
        digits += static_cast<char>('0' + value / 100);
        digits += static_cast<char>('0' + value / 10 % 10);
        digits += static_cast<char>('0' + value % 10);
        key = s;
    }
    return digits;
}

int SumOf(const std::string& payload, int mask) {
    int sum = 0;
    for (const char c : payload)
        sum += static_cast<std::uint8_t>(c) ^ mask;
    return sum & 0xff;
}

} // namespace

TEST(ResultsDecoder, GameEncodedRandomPayloadsDecodeToTheSameBytes) {
    std::mt19937_64 random(TestSeed("GameEncodedRandomPayloadsDecodeToTheSameBytes"));
    for (int round = 0; round < 2000; ++round) {
        std::string payload(random() % 120, '\0');
        for (char& c : payload)
            c = static_cast<char>(random() & 0xff);
        const ResultsCode::Decoded decoded = ResultsCode::Decode(ResultsCode::Encode(payload));
        ASSERT_EQ(decoded.status, ResultsCode::DecodeStatus::ok) << "round " << round;
        ASSERT_EQ(decoded.payload, payload) << "round " << round;
    }
}

TEST(ResultsDecoder, GameResultsWithRandomNamesReadBackFieldByField) {
    std::mt19937_64 random(TestSeed("GameResultsWithRandomNamesReadBackFieldByField"));
    for (int round = 0; round < 500; ++round) {
        // Printable Windows-1252 bytes, as the name box takes them, not only spaces.
        std::string name(1 + random() % Submission::maxNameBytes, '\0');
        for (char& c : name) {
            const int b = 0x20 + static_cast<int>(random() % (0x100 - 0x20));
            c = static_cast<char>(b == 0x7f ? 'x' : b);
        }
        if (name.find_first_not_of(' ') == std::string::npos) name[0] = 'x';
        const GameType type = allGameTypes[random() % allGameTypes.size()];
        const std::int64_t score = static_cast<std::int64_t>(2 + random() % 200) * 100;
        const Submission read = Submission::FromDigits(GameDigits(score, type, name));
        ASSERT_EQ(read.status, Status::ok) << "round " << round;
        EXPECT_EQ(read.score, score);
        EXPECT_EQ(read.gameType, type);
        EXPECT_EQ(read.name, name);
    }
}

TEST(ResultsDecoder, DamagedValuesAreRefused) {
    const std::string payload = ResultsPayload::Text(4321, GameType::Collector, "Ann");
    const std::string good = ResultsCode::Encode(payload);
    const int sum = SumOf(payload, 0);
    const int maskedSum = SumOf(payload, ResultsCode::Mask());
    // The same text under another mask or start value: what a build with other settings sends.
    const int otherMask = ResultsCode::Mask() ^ 0x01;
    ASSERT_NE(SumOf(payload, otherMask), maskedSum);
    const struct {
        const char* what;
        std::string digits;
        ResultsCode::DecodeStatus expected;
    } cases[] = {
        {"empty", "", ResultsCode::DecodeStatus::tooShort},
        {"one digit short", good.substr(0, good.size() - 1), ResultsCode::DecodeStatus::notDigits},
        {"a letter", "a" + good.substr(1), ResultsCode::DecodeStatus::notDigits},
        {"a space", " " + good.substr(1), ResultsCode::DecodeStatus::notDigits},
        {"only one check byte", good.substr(0, 3), ResultsCode::DecodeStatus::tooShort},
        {"a triple above 255", "256" + good.substr(3), ResultsCode::DecodeStatus::badTriple},
        {"one byte short", good.substr(0, good.size() - 3),
         ResultsCode::DecodeStatus::badCheckByte},
        {"first check byte off", WithCheckBytes(payload, (sum + 1) & 0xff, maskedSum),
         ResultsCode::DecodeStatus::badCheckByte},
        {"second check byte off", WithCheckBytes(payload, sum, (maskedSum + 1) & 0xff),
         ResultsCode::DecodeStatus::badCheckByte},
        {"another mask",
         ResultsCode::Encode(payload, static_cast<std::uint8_t>(otherMask), ResultsCode::Start()),
         ResultsCode::DecodeStatus::badCheckByte},
        {"another start value",
         ResultsCode::Encode(payload, ResultsCode::Mask(),
                             static_cast<std::uint8_t>(ResultsCode::Start() ^ 0x80)),
         ResultsCode::DecodeStatus::badCheckByte},
    };
    for (const auto& c : cases) {
        const ResultsCode::Decoded decoded = ResultsCode::Decode(c.digits);
        EXPECT_EQ(decoded.status, c.expected) << c.what;
        EXPECT_TRUE(decoded.payload.empty()) << c.what;
        EXPECT_NE(Submission::FromDigits(c.digits).status, Status::ok) << c.what;
    }
    EXPECT_EQ(ResultsCode::Decode(good).payload, payload);
}

TEST(ResultsDecoder, FieldsAreCheckedOneByOne) {
    const std::string longName(Submission::maxNameBytes, 'n');
    const struct {
        const char* what;
        std::string payload;
        Status expected;
    } cases[] = {
        {"a plain result", "123\t1\tAnn\tmvn\texe", Status::ok},
        {"the longest name", "9\t1\t" + longName + "\tmvn\texe", Status::ok},
        {"a name too long", "9\t1\t" + longName + "n\tmvn\texe", Status::badName},
        {"a TAB in the name", "9\t1\tA\tB\tmvn\texe", Status::badName},
        {"a line feed in the name", "9\t1\tA\nB\tmvn\texe", Status::badName},
        {"a zero byte in the name", std::string("9\t1\tA\0B\tmvn\texe", 15), Status::badName},
        {"DEL in the name", "9\t1\tA\x7f\tmvn\texe", Status::badName},
        {"a score of nought", "0\t3\tAnn\tmvn\texe", Status::ok},
        {"an empty name", "9\t1\t\tmvn\texe", Status::blankName},
        {"a name of one space", "9\t1\t \tmvn\texe", Status::blankName},
        {"a name of spaces", "9\t1\t    \tmvn\texe", Status::blankName},
        {"no tail", "123\t1\tAnn", Status::badFields},
        {"another tail", "123\t1\tAnn\tmvn\texf", Status::badFields},
        {"the tail alone", "\tmvn\texe", Status::badFields},
        {"no type", "123\tAnn\tmvn\texe", Status::badFields},
        {"type 0", "123\t0\tAnn\tmvn\texe", Status::badType},
        {"type 4", "123\t4\tAnn\tmvn\texe", Status::badType},
        {"type 11", "123\t11\tAnn\tmvn\texe", Status::badType},
        {"an empty score", "\t1\tAnn\tmvn\texe", Status::badScore},
        {"a leading zero", "0123\t1\tAnn\tmvn\texe", Status::badScore},
        {"a sign", "+123\t1\tAnn\tmvn\texe", Status::badScore},
        {"a negative score", "-2\t1\tAnn\tmvn\texe", Status::badScore},
        {"a score with a space", "12 3\t1\tAnn\tmvn\texe", Status::badScore},
        {"eleven digits", "12345678901\t1\tAnn\tmvn\texe", Status::badScore},
        {"a score beyond the board", "99999999\t1\tAnn\tmvn\texe", Status::implausible},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Submission::FromPayload(c.payload).status, c.expected) << c.what;
        // The same through the whole address, as the service receives it.
        EXPECT_EQ(Submission::FromDigits(ResultsCode::Encode(c.payload)).status, c.expected)
            << c.what;
    }
    EXPECT_EQ(Submission::FromDigits(std::string(Submission::maxDigits + 3, '0')).status,
              Status::tooLong);
}

TEST(ResultsDecoder, ALineIsReplayedAndOnlyItsTrueScoreIsAccepted) {
    std::mt19937 random(static_cast<std::uint32_t>(TestSeed()));
    for (const GameType type : allGameTypes) {
        const std::uint32_t board = random() % boardNumberLimit;
        const GameState game = PlayedGame(type, board, random);
        const GameLine line = LineOf(game, 1);
        const auto read = [&](std::int64_t score, const GameLine& sent) {
            return Submission::FromDigits(ResultsCode::Encode(
                ResultsPayload::Text(static_cast<std::int32_t>(score), type, "Ann", sent)));
        };
        SCOPED_TRACE(testing::Message() << GameTypeName(type) << " board " << board);

        const Submission honest = read(game.playerScore, line);
        ASSERT_EQ(honest.status, Status::ok) << honest.Explain();
        EXPECT_TRUE(honest.hasLine);
        EXPECT_EQ(honest.line.board, board);
        EXPECT_EQ(honest.line.hints, 1);
        EXPECT_EQ(honest.line.moves, line.moves);
        // What the service read writes the very bytes the game sent.
        EXPECT_EQ(ResultsPayload::Text(static_cast<std::int32_t>(honest.score), honest.gameType,
                                       honest.name, honest.line),
                  ResultsPayload::Text(game.playerScore, type, "Ann", line));
        EXPECT_EQ(honest.gameType, type);

        // Raised by one, the score is refused; in Remover already by the bounds (scores there are
        // whole hundreds), so a hundred more shows the replay's own refusal.
        EXPECT_NE(read(game.playerScore + 1, line).status, Status::ok);
        const Submission raised =
            read(game.playerScore + (type == GameType::Remover ? 100 : 1), line);
        EXPECT_EQ(raised.status, Status::wrongScore);
        EXPECT_NE(raised.Explain().find("This result could not be checked: its line of play "
                                        "scores " +
                                        std::to_string(game.playerScore)),
                  std::string::npos)
            << raised.Explain();

        GameLine truncated = line;
        truncated.moves.pop_back();
        EXPECT_EQ(read(game.playerScore, truncated).status, Status::unchecked);
        GameLine extra = line;
        extra.moves.push_back(line.moves.front());
        EXPECT_EQ(read(game.playerScore, extra).status, Status::unchecked);
    }
}

TEST(ResultsDecoder, DamagedLineFieldsAreRefused) {
    const std::string head = "123\t1\tAnn\tmvn\texe\t";
    for (const std::string& fields :
         {std::string("1000000000\t0\taa"), std::string("5\t0"), std::string("5\t0\taab"),
          std::string("5\t12345\taa"), std::string("x\t0\taa"), std::string("5\t0\tzz"),
          std::string("\t0\taa"), std::string("5\t0\taa\t")}) {
        const Submission read = Submission::FromPayload(head + fields);
        EXPECT_EQ(read.status, Status::badLine) << fields;
        EXPECT_NE(read.Explain().find("could not be checked"), std::string::npos);
    }
    // The longest line of play still fits the longest address the service reads.
    GameLine longest;
    longest.board = boardNumberLimit - 1;
    longest.hints = 9999;
    longest.moves.assign(GameLine::longestLine, 0);
    const std::string payload = ResultsPayload::Text(
        3796875, GameType::Collector, std::string(Submission::maxNameBytes, 'n'), longest);
    EXPECT_LE(ResultsCode::Encode(payload).size(), Submission::maxDigits);
}

TEST(ScoreBounds, EachTypeReachesWhatItsRulesAllowAndNoMore) {
    const std::int64_t wholeBoard = BlockPoints(boardCells, GameType::Collector);
    const std::int64_t removerAll = BlockPoints(boardCells, GameType::Remover);
    const std::int64_t oneMoveClear = removerAll + clearBonus - clearBonusPerMove;
    const std::int64_t slowestClear =
        removerAll + clearBonus - clearBonusPerMove * (boardCells / 2);
    const struct {
        GameType type;
        std::int64_t score;
        bool reachable;
    } cases[] = {
        {GameType::Collector, 0, true},
        {GameType::Collector, 2, true},
        // One block of the whole board is the most a Collector game can score.
        {GameType::Collector, wholeBoard, true},
        {GameType::Collector, wholeBoard + 1, false},
        {GameType::Collector, -1, false},
        {GameType::Remover, 0, true},
        {GameType::Remover, BlockPoints(2, GameType::Remover), true},
        // A single square is never a block.
        {GameType::Remover, BlockPoints(1, GameType::Remover), false},
        {GameType::Remover, BlockPoints(boardCells - 1, GameType::Remover), true},
        {GameType::Remover, BlockPoints(2, GameType::Remover) + 50, false},
        // Clearing the board: the bonus less a part per take-out, from 1 to 112 take-outs.
        {GameType::Remover, oneMoveClear, true},
        {GameType::Remover, oneMoveClear + clearBonusPerMove, false},
        {GameType::Remover, slowestClear, true},
        {GameType::Remover, oneMoveClear - clearBonusPerMove / 2, false},
        {GameType::TurnPlay, 0, true},
        {GameType::TurnPlay, 2, true},
        {GameType::TurnPlay, ScoreBounds::Highest(GameType::TurnPlay), true},
        {GameType::TurnPlay, ScoreBounds::Highest(GameType::TurnPlay) + 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScoreBounds::IsReachable(c.type, c.score), c.reachable)
            << GameTypeName(c.type) << " score " << c.score;
}

TEST(ScoreBounds, TurnPlayIsBoundedByItsGrowingTurns) {
    // Turn Play's block sizes grow by one every two turns and every turn takes out a block, so
    // it can never take the whole board in one block as Collector can, and a player who takes
    // over the computer's points can hold at most every point of the game.
    const std::int64_t highest = ScoreBounds::Highest(GameType::TurnPlay);
    EXPECT_LT(highest, ScoreBounds::Highest(GameType::Collector));
    // A first turn of one 2-square block each and the board's largest legal blocks afterwards
    // give at least the points of a block of 40 squares.
    EXPECT_GT(highest, BlockPoints(40, GameType::TurnPlay));
}
