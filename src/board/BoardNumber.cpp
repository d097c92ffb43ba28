// Board numbers: the board of a number, the board of the day, their text form.
#include "BoardNumber.h"

#include <chrono>
#include <random>

// The sums and products wrap modulo 2^64. Each step can be undone (an addition, a shift folded in
// by XOR, an odd factor), so different inputs always give different results.
std::uint64_t MixBits(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

void FillNumberedBoard(std::uint32_t number, Board& board,
                       std::array<std::int32_t, colourCount>& counters, RandomSource& random) {
    random.SetState(MixBits(number));
    // FillRandom only adds to the counters, so counts from an earlier board would remain without
    // this.
    counters.fill(0);
    FillRandom(board, counters, random);
}

std::int64_t DaysFromCivil(int year, int month, int day) {
    // Howard Hinnant's days_from_civil: years begin on 1 March, so the leap day ends a year.
    const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
    // Division truncates toward zero, so a negative year is lowered by 399 first: y = -1 gives era
    // -1 and yearOfEra 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    // Months count from March as 0, and 153 is the length of five months from March on. For 1
    // January the month is 10, which gives (1530 + 2) / 5 = 306 days since 1 March.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days; 719468 moves day 0 to 1970-01-01. That date has era 4
    // and dayOfEra 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

namespace {

// Floor division: a moment before 1970 belongs to the day that began before it.
std::int64_t DayOf(std::int64_t secondsSinceEpoch) {
    std::int64_t days = secondsSinceEpoch / 86400;
    // One second before 1970, -1 / 86400 is 0 with remainder -1, so the day becomes -1.
    if (secondsSinceEpoch % 86400 < 0) --days;
    return days;
}

std::uint32_t DailyNumberOfDay(std::int64_t days) {
    // A negative day count wraps to a large unsigned value, which is well defined, so dates before
    // 1970 have a number too.
    const std::uint64_t mixed = MixBits(static_cast<std::uint64_t>(days) ^ dailyBoardSalt);
    return static_cast<std::uint32_t>(mixed % boardNumberLimit);
}

} // namespace

std::uint32_t DailyBoardNumber(int year, int month, int day) {
    return DailyNumberOfDay(DaysFromCivil(year, month, day));
}

std::uint32_t DailyBoardNumberAt(std::int64_t secondsSinceEpoch) {
    return DailyNumberOfDay(DayOf(secondsSinceEpoch));
}

CivilDate UtcDateAt(std::int64_t secondsSinceEpoch) {
    // Howard Hinnant's civil_from_days, the inverse of DaysFromCivil.
    const std::int64_t z = DayOf(secondsSinceEpoch) + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters only on day 146096,
    // the era's closing leap day, which would otherwise give year 400 instead of 399.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shifted = (5 * dayOfYear + 2) / 153;
    CivilDate date;
    date.day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
    // Shifted months 10 and 11 are January and February; they belong to the next calendar year,
    // hence the 1 added to the year below.
    date.month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
    date.year = static_cast<int>(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
    return date;
}

std::string BoardNumberText(std::uint32_t number) {
    const std::string digits = std::to_string(number);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes in wherever a multiple of three digits remains: 2814406 gets one before 8,
        // with six left, and one before 4, with three left.
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ' ';
        text += digits[i];
    }
    return text;
}

bool ParseBoardNumber(std::string_view text, std::uint32_t& number) {
    std::uint64_t value = 0;
    int digits = 0;
    for (const char c : text) {
        if (c == ' ') continue;
        // Leading zeros count toward the nine digits. The limit keeps the value below
        // boardNumberLimit, so the cast below loses nothing.
        if (c < '0' || c > '9' || ++digits > 9) return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // Empty text or spaces only; as on every failure, number keeps its old value.
    if (digits == 0) return false;
    number = static_cast<std::uint32_t>(value);
    return true;
}

std::uint32_t FreshBoardNumber() {
    std::uint64_t bits = 0;
    // Both the construction and the draws of the device may throw.
    try {
        std::random_device device;
        bits = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (...) {
        // No entropy source: the moment, to the nanosecond, on two clocks and this frame's address.
        const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
        const auto steady = std::chrono::steady_clock::now().time_since_epoch().count();
        int local = 0;
        bits = static_cast<std::uint64_t>(wall) ^ MixBits(static_cast<std::uint64_t>(steady)) ^
               reinterpret_cast<std::uintptr_t>(&local);
    }
    return static_cast<std::uint32_t>(MixBits(bits) % boardNumberLimit);
}
