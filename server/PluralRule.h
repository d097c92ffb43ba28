// PluralRule, the plural formula of a gettext catalogue's header ("nplurals=3; plural=n==1 ? 0 :
// ..."): the C expression over n that picks a text's form for a count, parsed once into steps and
// evaluated step by step.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class PluralRule {
  public:
    // English's rule: two forms, the first for n == 1.
    PluralRule();

    // Parses the Plural-Forms value: "nplurals=N; plural=EXPRESSION;" with N from 1 to 6 and the
    // expression of n in C's integer operators (?:, ||, &&, ==, !=, <, >, <=, >=, +, -, *, /, %,
    // !, parentheses, decimal numbers). False, with `into` left as it was, for anything else.
    static bool Parse(std::string_view text, PluralRule& into);

    // The form for n, always below Count(); a division by zero counts as 0.
    std::size_t Index(unsigned long n) const;
    std::size_t Count() const { return count; }

    // How deeply the expression may nest and how many steps it may take: far beyond any
    // language's rule, and bounds on the parser's recursion for any input.
    static constexpr int maxDepth = 32;
    static constexpr std::size_t maxSteps = 256;

  private:
    // One step of the expression, whose operands are earlier steps (by index).
    struct Step {
        char op = 'n'; // 'n', '#' (a number), '!', '?', '|' (||), '&' (&&), '=' (==), '~' (!=),
                       // '<', '>', 'l' (<=), 'g' (>=), '+', '-', '*', '/', '%'
        unsigned long value = 0;
        std::int32_t a = -1, b = -1, c = -1;
    };
    std::vector<Step> steps; // the last one is the whole expression
    std::size_t count = 2;

    friend class PluralRuleParser;
};
