// Board numbers: every board of the game is a pure function of its number, the board of the day is
// a number derived from the UTC date, and both have a text form. Standard library only.
#pragma once

#include "Cubes.h"
#include "RandomSource.h"

#include <cstdint>
#include <string>
#include <string_view>

// Board numbers run from 0 to boardNumberLimit - 1: nine digits at most, easy to read and type.
constexpr std::uint32_t boardNumberLimit = 1000000000;

// Seeds `random` from the number (its state becomes the 64-bit mix of the number, so that
// neighbouring numbers give unrelated boards), fills the board from it in index order and counts
// each colour into counters (zeroed here). `random` goes on from there: a game draws its computer's
// tie-breaks from the same stream, so one game is a pure function of the number and the moves.
void FillNumberedBoard(std::uint32_t number, Board& board,
                       std::array<std::int32_t, colourCount>& counters, RandomSource& random);

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar (negative before).
std::int64_t DaysFromCivil(int year, int month, int day);

// A date of the proleptic Gregorian calendar.
struct CivilDate {
    int year = 1970;
    int month = 1; // 1 ... 12
    int day = 1;   // 1 ... 31
};
// The UTC date of a moment, in seconds since 1970-01-01 00:00 UTC (negative before).
CivilDate UtcDateAt(std::int64_t secondsSinceEpoch);

// The board of the day of a UTC date: the 64-bit mix of (days since 1970-01-01 XOR
// dailyBoardSalt), modulo boardNumberLimit. The same for every player, whatever their time zone.
constexpr std::uint64_t dailyBoardSalt = 0x4d6f7276616e65; // "Morvane"
std::uint32_t DailyBoardNumber(int year, int month, int day);
// The board of the day of the UTC date at `secondsSinceEpoch`.
std::uint32_t DailyBoardNumberAt(std::int64_t secondsSinceEpoch);

// The number with a space between groups of three digits: "2 814 406".
std::string BoardNumberText(std::uint32_t number);

// Reads a board number: one to nine digits 0-9, spaces between them ignored, nothing else.
bool ParseBoardNumber(std::string_view text, std::uint32_t& number);

// A board number for a new game from the system's entropy source (std::random_device), or, where
// that fails, from the wall clock and the steady clock mixed: never from the time since start
// alone.
std::uint32_t FreshBoardNumber();

// The 64-bit mixing function both derivations use (the splitmix64 finaliser).
std::uint64_t MixBits(std::uint64_t x);
