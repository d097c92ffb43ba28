// PluralRule: a recursive-descent parser of the plural formula into steps whose operands always
// come before them, so that the value is one pass over the steps.
#include "PluralRule.h"

#include <string>

// Each parsing method returns the index of the step that holds its result, or -1 after a fault,
// and appends its operands' steps before its own. "n%10==1 ? 0 : 1" becomes 0: n, 1: 10, 2: % of 0
// and 1, 3: 1, 4: == of 2 and 3, 5: 0, 6: 1, 7: ?: of 4, 5 and 6. A parser serves one call of
// Whole, which moves the steps out.
class PluralRuleParser {
  public:
    explicit PluralRuleParser(std::string_view expression) : text(expression) {}

    // The whole text as one expression; false on any fault or anything left over.
    bool Whole(std::vector<PluralRule::Step>& into) {
        const std::int32_t top = Conditional(0);
        Skip();
        // Text left over, as in "n 1", is a fault even though "n" alone parsed. On success `top`
        // is the last step, which Index relies on when it reads the final value.
        if (failed || top < 0 || at != text.size()) return false;
        into = std::move(steps);
        return true;
    }

  private:
    using Step = PluralRule::Step;

    void Skip() {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n'))
            ++at;
    }

    // Takes the operator `word` when it comes next (and, for a one-character operator, is not the
    // start of a longer one such as "<=" or "||").
    bool Take(std::string_view word) {
        // Blanks are consumed even when the word does not match; that is harmless, as they mean
        // nothing between tokens.
        Skip();
        if (text.substr(at, word.size()) != word) return false;
        if (word.size() == 1 && at + 1 < text.size()) {
            const char next = text[at + 1];
            if ((word == "<" || word == ">" || word == "!") && next == '=') return false;
            if ((word == "|" || word == "&") && next == word[0]) return false;
        }
        at += word.size();
        return true;
    }

    // Once `failed` is set nothing more is added, so callers may pass on the -1 of a failed
    // operand without checking it first.
    std::int32_t Add(Step step) {
        if (failed || steps.size() >= PluralRule::maxSteps) {
            failed = true;
            return -1;
        }
        steps.push_back(step);
        return static_cast<std::int32_t>(steps.size() - 1);
    }

    std::int32_t Conditional(int depth) {
        // Parentheses and ?: recurse through here, a run of "!" through Unary alone, so both
        // methods check the depth.
        if (depth > PluralRule::maxDepth) {
            failed = true;
            return -1;
        }
        const std::int32_t condition = Binary(0, depth);
        if (failed || !Take("?")) return condition;
        const std::int32_t yes = Conditional(depth + 1);
        if (failed || !Take(":")) {
            failed = true;
            return -1;
        }
        // Parsing the last branch as a whole conditional makes ?: group to the right, as in C: "a
        // ? 0 : b ? 1 : 2" reads as "a ? 0 : (b ? 1 : 2)".
        const std::int32_t no = Conditional(depth + 1);
        return Add({'?', 0, condition, yes, no});
    }

    // The binary operators by precedence, loosest first; each level is left-associative.
    std::int32_t Binary(int level, int depth) {
        struct Operator {
            std::string_view word;
            char op;
        };
        // One row per precedence level, padded with empty words that the loop below skips. The
        // one-character codes must match the cases in Index.
        static constexpr Operator levels[][4] = {
            {{"||", '|'}, {}, {}, {}},          {{"&&", '&'}, {}, {}, {}},
            {{"==", '='}, {"!=", '~'}, {}, {}}, {{"<=", 'l'}, {">=", 'g'}, {"<", '<'}, {">", '>'}},
            {{"+", '+'}, {"-", '-'}, {}, {}},   {{"*", '*'}, {"/", '/'}, {"%", '%'}, {}},
        };
        constexpr int levelCount = static_cast<int>(sizeof levels / sizeof levels[0]);
        if (level == levelCount) return Unary(depth);
        std::int32_t left = Binary(level + 1, depth);
        for (;;) {
            if (failed) return -1;
            char op = 0;
            for (const Operator& candidate : levels[level])
                if (!candidate.word.empty() && Take(candidate.word)) {
                    op = candidate.op;
                    break;
                }
            if (op == 0) return left;
            // The right operand is read one level tighter and the result becomes the new left one,
            // so "n-2-1" is (n-2)-1: 2 for n = 5, not 4.
            const std::int32_t right = Binary(level + 1, depth);
            left = Add({op, 0, left, right, -1});
        }
    }

    std::int32_t Unary(int depth) {
        if (depth > PluralRule::maxDepth) {
            failed = true;
            return -1;
        }
        // The operand is another Unary, so "!" binds tighter than the binary operators: "!n==0" is
        // (!n)==0.
        if (Take("!")) return Add({'!', 0, Unary(depth + 1), -1, -1});
        Skip();
        if (Take("(")) {
            const std::int32_t inner = Conditional(depth + 1);
            // The inner index is returned even when the ")" is absent; `failed` makes the callers
            // discard it.
            if (!Take(")")) failed = true;
            return inner;
        }
        if (at < text.size() && text[at] == 'n') {
            ++at;
            return Add({'n', 0, -1, -1, -1});
        }
        if (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            unsigned long value = 0;
            int digits = 0;
            while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
                // At most nine digits, leading zeros included: 999999999 fits an unsigned long
                // even where that has 32 bits, so the sum below cannot overflow.
                if (++digits > 9) {
                    failed = true;
                    return -1;
                }
                value = value * 10 + static_cast<unsigned long>(text[at++] - '0');
            }
            return Add({'#', value, -1, -1, -1});
        }
        failed = true;
        return -1;
    }

    std::string_view text;
    std::size_t at = 0;
    bool failed = false;
    std::vector<Step> steps;
};

namespace {

// The value of `name=` in a header field such as "nplurals=3; plural=...;", up to the next ';'.
bool FieldValue(std::string_view text, std::string_view name, std::string_view& value) {
    // Goes from field to field and compares the name at the start of each, so that "plural" is not
    // found inside "nplurals". The value is a view into `text`, without a copy, and runs to the
    // end when no ';' follows.
    std::size_t at = 0;
    for (;;) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
            ++at;
        const std::size_t end = text.find(';', at);
        const std::string_view field =
            text.substr(at, end == std::string_view::npos ? end : end - at);
        if (field.substr(0, name.size()) == name) {
            std::string_view rest = field.substr(name.size());
            while (!rest.empty() && rest.front() == ' ')
                rest.remove_prefix(1);
            // Without an '=' next, the field merely begins with the name, and the search goes on.
            if (!rest.empty() && rest.front() == '=') {
                value = rest.substr(1);
                return true;
            }
        }
        if (end == std::string_view::npos) return false;
        at = end + 1;
    }
}

} // namespace

// Comparisons yield 0 or 1, so the result is the form itself: 0 for n = 1, and 1 for n = 0 or n =
// 5.
PluralRule::PluralRule() {
    // n != 1
    steps = {{'n', 0, -1, -1, -1}, {'#', 1, -1, -1, -1}, {'~', 0, 0, 1, -1}};
}

bool PluralRule::Parse(std::string_view text, PluralRule& into) {
    if (text.size() > 1024) return false;
    std::string_view countText, expression;
    if (!FieldValue(text, "nplurals", countText) || !FieldValue(text, "plural", expression))
        return false;
    // FieldValue keeps the blanks around a value, so "nplurals= 3 ;" needs both ends trimmed
    // before the one-digit check. The expression needs no trimming, as the parser skips blanks.
    while (!countText.empty() && countText.back() == ' ')
        countText.remove_suffix(1);
    while (!countText.empty() && countText.front() == ' ')
        countText.remove_prefix(1);
    if (countText.size() != 1 || countText[0] < '1' || countText[0] > '6') return false;
    // Built aside and moved over at the end, so that a fault in the expression leaves `into`
    // untouched.
    PluralRule rule;
    rule.count = static_cast<std::size_t>(countText[0] - '0');
    if (!PluralRuleParser(expression).Whole(rule.steps)) return false;
    into = std::move(rule);
    return true;
}

std::size_t PluralRule::Index(unsigned long n) const {
    // Every operand comes before its step, so one pass in order computes them all; both sides
    // of ?:, && and || are computed, which no step can tell apart since none has effects.
    std::vector<unsigned long> values(steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        // An unused operand is -1 and reads as 0.
        const unsigned long a = s.a >= 0 ? values[static_cast<std::size_t>(s.a)] : 0;
        const unsigned long b = s.b >= 0 ? values[static_cast<std::size_t>(s.b)] : 0;
        const unsigned long c = s.c >= 0 ? values[static_cast<std::size_t>(s.c)] : 0;
        unsigned long v = 0;
        switch (s.op) {
        case 'n':
            v = n;
            break;
        case '#':
            v = s.value;
            break;
        case '!':
            v = a == 0;
            break;
        case '?':
            v = a != 0 ? b : c;
            break;
        case '|':
            v = a != 0 || b != 0;
            break;
        case '&':
            v = a != 0 && b != 0;
            break;
        case '=':
            v = a == b;
            break;
        case '~':
            v = a != b;
            break;
        case '<':
            v = a < b;
            break;
        case '>':
            v = a > b;
            break;
        case 'l':
            v = a <= b;
            break;
        case 'g':
            v = a >= b;
            break;
        case '+':
            v = a + b;
            break;
        case '-':
            // Unsigned arithmetic wraps, so 1 - 2 is a huge number and not -1; a comparison such
            // as "n-2<5" is therefore false for n = 1.
            v = a - b;
            break;
        case '*':
            v = a * b;
            break;
        case '/':
            // Since both branches of ?: are computed, a division can run with a zero divisor even
            // where the formula guards against it; the check keeps that from being undefined.
            v = b != 0 ? a / b : 0;
            break;
        case '%':
            v = b != 0 ? a % b : 0;
            break;
        default:
            break;
        }
        values[i] = v;
    }
    // The last step holds the whole expression. With two forms and "plural=n", n = 5 would name
    // form 5, and the result is 0.
    const unsigned long form = values.empty() ? 0 : values.back();
    // A rule that names a form beyond its count falls back to the first.
    return form < count ? static_cast<std::size_t>(form) : 0;
}
