// ResultsCode, the digit encoding of a published result's text (ResultsPayload) and its inverse,
// with the mask and start value of this build. The game encodes with it and the results service
// decodes with it, so both always agree. Standard library only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class ResultsCode {
  public:
    enum class DecodeStatus {
        ok,
        notDigits,    // a character other than 0-9, or a length that is not a multiple of three
        tooShort,     // fewer than the two check bytes
        badTriple,    // three digits above 255
        badCheckByte, // a check byte that does not match the payload
    };

    struct Decoded {
        DecodeStatus status = DecodeStatus::notDigits;
        std::string payload; // the payload bytes; empty unless status is ok
    };

    // Two check bytes (the byte sum, and the sum of every byte XOR mask, both modulo 256) then the
    // payload, each byte XORed with the plain byte before it (the first with start) and written as
    // three decimal digits. Always 3 x (payload length + 2) characters 0-9.
    static std::string Encode(std::string_view payload, std::uint8_t mask, std::uint8_t start);

    // Undoes Encode and checks both check bytes; the payload only when everything matches.
    static Decoded Decode(std::string_view digits, std::uint8_t mask, std::uint8_t start);

    // Encode and Decode with the mask and start value of this build.
    static std::string Encode(std::string_view payload);
    static Decoded Decode(std::string_view digits);

    static std::uint8_t Mask();
    static std::uint8_t Start();
};
