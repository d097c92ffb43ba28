// Reading decimal numbers out of the text of the data files, the way the C library's atol reads
// them. Pure computation.
#pragma once

#include <cstdint>
#include <string_view>

// Skips leading white space, takes one optional sign and then digits up to the first non-digit;
// no digits give 0. Values beyond the 32-bit range saturate at its ends, so a long run of digits
// never wraps round to a small or negative number.
std::int32_t ParseDecimal(std::string_view text);
