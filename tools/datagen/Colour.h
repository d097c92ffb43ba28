// Colour: a red, green, blue triple in 0..1 with the mixing helpers the painters use.
// Header only; touches nothing outside itself.
#pragma once

#include <algorithm>
#include <cstdint>

struct Colour {
    double r = 0;
    double g = 0;
    double b = 0;

    static constexpr Colour Bytes(int red, int green, int blue) {
        return {red / 255.0, green / 255.0, blue / 255.0};
    }
    static constexpr Colour Hex(std::uint32_t rgb) {
        return Bytes((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
    }

    // t = 0 keeps this colour, t = 1 gives other.
    constexpr Colour Mix(const Colour& other, double t) const {
        return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t};
    }
    constexpr Colour Lighter(double t) const { return Mix({1, 1, 1}, t); }
    constexpr Colour Darker(double t) const { return Mix({0, 0, 0}, t); }
    constexpr Colour Scaled(double f) const {
        return {std::min(1.0, r * f), std::min(1.0, g * f), std::min(1.0, b * f)};
    }
    // The highlighted look of a colour: brighter in value with its hue and most of its
    // saturation kept, so it still reads as the same colour.
    Colour Lit(double amount = 0.3) const {
        const double value = std::max({r, g, b});
        if (value <= 0) return {amount, amount, amount};
        const double target = std::min(1.0, value * (1 + amount) + amount * 0.15);
        const Colour bright = Scaled(target / value);
        return bright.Lighter(amount * 0.35);
    }
    // Relative brightness, enough to choose a readable symbol tone.
    constexpr double Luma() const { return 0.299 * r + 0.587 * g + 0.114 * b; }
};

// The flat colour behind every window: red 192, green 192, blue 255.
inline constexpr Colour WindowBackground = Colour::Bytes(192, 192, 255);
