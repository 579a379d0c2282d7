/*
 * Translates a typed infix formula to postfix by recursive descent with backtracking. toPostfix
 * strips blanks, checks the brackets and starts parseProgram; from there each grammar level calls
 * the next tighter one, joins the texts it gets back and advances pos only on success. One parser
 * object lives for one conversion and carries the position map, the remembered arithmetic terms,
 * the limit counters and the best failure reason so far. Levels merely note reasons, because a
 * failed alternative may be followed by one that fits; an error is raised only in toPostfix and
 * checkBrackets.
 */
#include "rinfixexpression.h"

#include "huxerror.h"

#include <cstring>

namespace {

// Reading outside the text gives a null character, which lets the parsers look ahead without
// testing for the end.
QChar at(const QString &text, int pos)
{
    return pos >= 0 && pos < text.size() ? text.at(pos) : QChar();
}

// Both tests guard the strchr call: it would find the terminating zero for a null character, and
// narrowing U+012B to char would turn it into '+'.
bool isOneOf(QChar c, const char *chars)
{
    return !c.isNull() && c.unicode() < 128 && std::strchr(chars, char(c.unicode())) != nullptr;
}

// midRef stops at the end of the text, so a word cut off there compares unequal.
bool startsWithAt(const QString &text, int pos, const char *word)
{
    return text.midRef(pos, int(std::strlen(word))) == QLatin1String(word);
}

// A name as functions and variables spell it: a letter, then letters and
// digits. Empty when pos holds no letter.
QString nameAt(const QString &text, int pos)
{
    int end = pos;
    if (!at(text, end).isLetter())
        return QString();
    while (at(text, end).isLetter() || at(text, end).isDigit())
        ++end;
    return text.mid(pos, end - pos);
}

// The name is what the formula spells, the output is the postfix text written after the argument.
struct OneArgumentFunction
{
    const char *name;
    const char *output;
};

// The output of a one-argument function, null for any other name.
const char *oneArgumentOutput(const QString &name)
{
    // The decimal logarithm has no postfix operator of its own.
    static const OneArgumentFunction functions[] = {
        {"sqrt", "sqrt"},     {"ln", "ln"},         {"exp", "exp"},       {"sin", "sin"},
        {"cos", "cos"},       {"tan", "tan"},       {"cot", "cot"},       {"arcsin", "arcsin"},
        {"arccos", "arccos"}, {"arctan", "arctan"}, {"arccot", "arccot"}, {"int", "int"},
        {"abs", "abs"},       {"floor", "floor"},   {"ceil", "ceil"},     {"log", "ln 0.4342945 *"},
    };
    // Names compare case-sensitively, so "Sin" is not found. For log the output scales the natural
    // logarithm by 1/ln(10): log(100) becomes "100 ln 0.4342945 *", about 4.60517 * 0.4342945 = 2.
    for (const OneArgumentFunction &f : functions)
        if (name == QLatin1String(f.name))
            return f.output;
    return nullptr;
}

// parseRelation takes the first entry that fits, so the two-character operators must precede "<"
// and ">"; otherwise "a<=b" would be read as "a<" followed by "=b".
const char *const relationalOperators[] = {"==", "!=", "<=", ">=", "<", ">"};

} // namespace

// Counts the levels entered and active, so that deep nesting and the
// repeated work of backtracking over nested conditions end the conversion
// instead of the stack or the user's patience.
class RInfixExpression::Guard
{
public:
    // Depth falls again when the level returns, while the step count only grows. The first limit
    // reached sets the message and later ones leave it alone.
    explicit Guard(RInfixExpression &owner) : m_owner(owner)
    {
        ++m_owner.m_depth;
        ++m_owner.m_steps;
        if (m_owner.m_abort.isEmpty()) {
            if (m_owner.m_depth > MaxRecursion)
                m_owner.m_abort = QStringLiteral("The formula nests too deeply.");
            else if (m_owner.m_steps > MaxSteps)
                m_owner.m_abort = QStringLiteral("The formula is too complex to convert.");
        }
    }
    ~Guard() { --m_owner.m_depth; }
    Guard(const Guard &) = delete;
    Guard &operator=(const Guard &) = delete;

    // Once true it stays true for the conversion: every guarded level then returns empty at once,
    // which unwinds the whole recursion.
    bool stopped() const { return !m_owner.m_abort.isEmpty(); }

private:
    RInfixExpression &m_owner;
};

QString RInfixExpression::toPostfix(const QString &infix)
{
    if (infix.size() > MaxLength) {
        HUX::fail(HUX::MacroErr,
                  QStringLiteral("The formula is longer than %1 characters.").arg(int(MaxLength)));
        return QString();
    }

    // "**" is taken before blanks are dropped, so "* *" stays two operators.
    RInfixExpression parser;
    parser.m_typed = infix;
    QString text;
    text.reserve(infix.size());
    for (int i = 0; i < infix.size(); ++i) {
        const QChar c = infix.at(i);
        if (isOneOf(c, "\r\n\t "))
            continue;
        // For "a ** b" the text becomes "a^b" and the origins 0, 2 and 5; the entry added after
        // the loop, 6, gives the end of the text a position too.
        parser.m_origin.append(i);
        if (c == QLatin1Char('*') && at(infix, i + 1) == QLatin1Char('*')) {
            text.append(QLatin1Char('^'));
            ++i;
        } else {
            text.append(c);
        }
    }
    parser.m_origin.append(infix.size());

    if (text.isEmpty()) {
        HUX::fail(HUX::MacroErr, QStringLiteral("The formula is empty."));
        return QString();
    }
    // A bracket error has already been reported there, with both brackets where they clash, so
    // nothing is added here.
    if (!parser.checkBrackets(text))
        return QString();

    int pos = 0;
    const QString postfix = parser.parseProgram(text, pos);
    // A limit outranks any noted reason, since the levels that gave up because of it say nothing
    // about the formula itself.
    if (!parser.m_abort.isEmpty()) {
        HUX::fail(HUX::MacroErr, parser.m_abort);
        return QString();
    }
    // Success needs the entire text consumed. "2<3" parses as "2" and stops at 1, which is a
    // failure even though postfix is not empty.
    if (postfix.isEmpty() || pos != text.size()) {
        const int stop = postfix.isEmpty() ? 0 : pos;
        QString reason = parser.m_reason;
        // A reason noted before the stop belongs to an alternative that parsing got past, so the
        // leftover character is blamed instead. In "2+*3" nothing was recognised, stop is 0, and
        // the note at 1 about '+' lacking a right operand is used.
        if (parser.m_reasonPos < stop || reason.isEmpty())
            reason = parser.reasonForLeftover(text, stop);
        HUX::fail(HUX::MacroErr, reason);
        return QString();
    }
    return postfix;
}

void RInfixExpression::note(int pos, const QString &reason)
{
    // The comparison is strict, so the first reason at a position stays. For "x[1.2.3,4]" the
    // message about the decimal points survives the general one about range bounds noted at the
    // same place.
    if (pos > m_reasonPos) {
        m_reasonPos = pos;
        m_reason = reason;
    }
}

QString RInfixExpression::typed(QChar c, int pos) const
{
    // "**" became "^" before parsing; the message quotes what was typed.
    if (c == QLatin1Char('^') && m_typed.at(m_origin.at(pos)) == QLatin1Char('*'))
        return QStringLiteral("**");
    return QString(c);
}

QString RInfixExpression::where(int pos) const
{
    // The last origin entry stands for the end of the text, not for a character.
    if (pos >= m_origin.size() - 1)
        return QStringLiteral("at the end of the formula");
    return QStringLiteral("at position %1").arg(m_origin.at(pos) + 1);
}

// Runs before parsing, without recursion, with a stack of the positions of open brackets. Because
// it caps the nesting and matches the pairs first, the parsers need not explain unbalanced
// brackets.
bool RInfixExpression::checkBrackets(const QString &text)
{
    QVector<int> open;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('(') || c == QLatin1Char('[')) {
            open.append(i);
            if (open.size() > MaxBracketDepth) {
                HUX::fail(HUX::MacroErr,
                          QStringLiteral("The formula nests brackets deeper than %1 levels.")
                              .arg(int(MaxBracketDepth)));
                return false;
            }
        } else if (c == QLatin1Char(')') || c == QLatin1Char(']')) {
            const QChar expected = c == QLatin1Char(')') ? QLatin1Char('(') : QLatin1Char('[');
            if (open.isEmpty()) {
                HUX::fail(HUX::MacroErr, QStringLiteral("The bracket '%1' %2 has no opening bracket.")
                                             .arg(c)
                                             .arg(where(i)));
                return false;
            }
            // Only the innermost open bracket may be closed, so "(a]" and "([a)]" both fail here.
            if (text.at(open.last()) != expected) {
                HUX::fail(HUX::MacroErr,
                          QStringLiteral("The bracket '%1' %2 does not match the '%3' %4.")
                              .arg(c)
                              .arg(where(i))
                              .arg(text.at(open.last()))
                              .arg(where(open.last())));
                return false;
            }
            open.removeLast();
        }
    }
    // The innermost unclosed bracket is named: for "((a" that is the one at position 2.
    if (!open.isEmpty()) {
        HUX::fail(HUX::MacroErr, QStringLiteral("The bracket '%1' %2 is never closed.")
                                     .arg(text.at(open.last()))
                                     .arg(where(open.last())));
        return false;
    }
    return true;
}

QString RInfixExpression::reasonForLeftover(const QString &text, int pos) const
{
    // Chosen by the character where parsing stopped. Comparison and logic operators get their own
    // text because arithmetic stops in front of them without noting anything.
    const QChar c = at(text, pos);
    if (c.isNull())
        return QStringLiteral("The formula ends too early.");
    if (isOneOf(c, "<>!") || (c == QLatin1Char('=') && at(text, pos + 1) == QLatin1Char('=')))
        return QStringLiteral("The comparison %1 is allowed only in the condition of "
                              "if(...)then(...)else(...).")
            .arg(where(pos));
    if (isOneOf(c, "&|"))
        return QStringLiteral("The operator '%1' %2 is allowed only in the condition of "
                              "if(...)then(...)else(...).")
            .arg(c)
            .arg(where(pos));
    return QStringLiteral("Unexpected '%1' %2.").arg(c).arg(where(pos));
}

// Ranges come first, then assignments, then the one value. Each loop tries a part with q and moves
// p only after its ';', so a part that does not fit is read again by the next stage. "x[0,10];x*2"
// gives " 0 10 %x RANGE %x 2 *", with a leading blank.
QString RInfixExpression::parseProgram(const QString &text, int &pos)
{
    Guard guard(*this);
    if (guard.stopped())
        return QString();
    int p = pos;
    QString out;
    for (;;) {
        int q = p;
        const QString range = parseRange(text, q);
        if (range.isEmpty())
            break;
        if (at(text, q) != QLatin1Char(';')) {
            note(q, QStringLiteral("The range %1 must be followed by ';'.").arg(where(p)));
            break;
        }
        out += QLatin1Char(' ') + range;
        p = q + 1;
    }
    for (;;) {
        int q = p;
        const QString assignment = parseAssignment(text, q);
        if (assignment.isEmpty())
            break;
        if (at(text, q) != QLatin1Char(';')) {
            note(q, QStringLiteral("The assignment %1 must be followed by ';' and the final "
                                   "expression.")
                        .arg(where(p)));
            break;
        }
        out += QLatin1Char(' ') + assignment;
        p = q + 1;
    }
    const QString expression = parseArithmetic(text, p);
    if (expression.isEmpty())
        return QString();
    pos = p;
    return out + QLatin1Char(' ') + expression;
}

QString RInfixExpression::parseRange(const QString &text, int &pos)
{
    Guard guard(*this);
    if (guard.stopped())
        return QString();
    int p = pos;
    const QString variable = parseVariable(text, p);
    // No variable or no '[' just means that this is not a range, so no reason is noted.
    if (variable.isEmpty() || at(text, p) != QLatin1Char('['))
        return QString();
    ++p;
    QString bounds[2];
    for (int k = 0; k < 2; ++k) {
        const char *close = k == 0 ? "," : "]";
        bounds[k] = parseNumber(text, p);
        if (bounds[k].isEmpty()) {
            if (at(text, p) != QLatin1Char(close[0])) {
                note(p, QStringLiteral("A range bound %1 must be a number without sign.")
                            .arg(where(p)));
                return QString();
            }
            // An omitted bound is open: "x[,5]" gives "-1e99 5 %x RANGE".
            bounds[k] = QLatin1String(k == 0 ? "-1e99" : "1e99");
        } else if (at(text, p) != QLatin1Char(close[0])) {
            note(p, QStringLiteral("The range %1 expects '%2' %3.")
                        .arg(where(pos))
                        .arg(QLatin1Char(close[0]))
                        .arg(where(p)));
            return QString();
        }
        ++p;
    }
    pos = p;
    return bounds[0] + QLatin1Char(' ') + bounds[1] + QLatin1Char(' ') + variable +
           QLatin1String(" RANGE");
}

QString RInfixExpression::parseAssignment(const QString &text, int &pos)
{
    Guard guard(*this);
    if (guard.stopped())
        return QString();
    int p = pos;
    const QString variable = parseVariable(text, p);
    // "==" starts a comparison, which the final expression reports.
    if (variable.isEmpty() || at(text, p) != QLatin1Char('=') ||
        at(text, p + 1) == QLatin1Char('='))
        return QString();
    ++p;
    const QString expression = parseArithmetic(text, p);
    if (expression.isEmpty()) {
        note(p, QStringLiteral("The assignment %1 has no value.").arg(where(pos)));
        return QString();
    }
    pos = p;
    // The target is joined to the equals sign without a blank: "a=2" gives "2 =%a".
    return expression + QLatin1String(" =") + variable;
}

QString RInfixExpression::parseArithmetic(const QString &text, int &pos)
{
    Guard guard(*this);
    if (guard.stopped())
        return QString();
    // A relation tries an arithmetic term before a bracketed condition, and
    // both alternatives reach the same term inside the bracket; remembering
    // each term keeps nested conditions from costing twice per level.
    const auto known = m_arithmetic.constFind(pos);
    // Failures are remembered as well, as an empty text; pos then stays put, as after a fresh
    // failure. The start alone can serve as key because the text never changes during a
    // conversion.
    if (known != m_arithmetic.constEnd()) {
        if (!known->first.isEmpty())
            pos = known->second;
        return known->first;
    }
    const int start = pos;
    QString out = parseIfThenElse(text, pos);
    if (out.isEmpty())
        out = parseAdditive(text, pos);
    // A term cut short by a limit is not stored, since its empty text would not mean that nothing
    // parses here.
    if (!guard.stopped())
        m_arithmetic.insert(start, qMakePair(out, pos));
    return out;
}

QString RInfixExpression::parseIfThenElse(const QString &text, int &pos)
{
    Guard guard(*this);
    // A variable named "if" is still possible, since only "if" directly followed by a bracket
    // starts the form.
    if (guard.stopped() || !startsWithAt(text, pos, "if("))
        return QString();
    int p = pos + 3;
    // Notes the place of the failure, which lies beyond the start of the form. It therefore
    // outlasts the "Unknown function" note made at the start when parseAdditive tries the same
    // text afterwards.
    const auto incomplete = [&](int failedAt) {
        note(failedAt, QStringLiteral("The form if(...)then(...)else(...) that starts %1 is "
                                      "incomplete %2.")
                           .arg(where(pos))
                           .arg(where(failedAt)));
        return QString();
    };
    const QString condition = parseOr(text, p);
    if (condition.isEmpty())
        return incomplete(p);
    if (!startsWithAt(text, p, ")then("))
        return incomplete(p);
    // Skips the six characters of ")then(", which close the condition and open the next part in
    // one go; ")else(" has the same length.
    p += 6;
    const QString thenPart = parseArithmetic(text, p);
    if (thenPart.isEmpty())
        return incomplete(p);
    if (!startsWithAt(text, p, ")else("))
        return incomplete(p);
    p += 6;
    const QString elsePart = parseArithmetic(text, p);
    if (elsePart.isEmpty())
        return incomplete(p);
    if (at(text, p) != QLatin1Char(')'))
        return incomplete(p);
    pos = p + 1;
    // "if(a<1)then(2)else(3)" gives " %a 1 < 2 3 IFTE".
    return QLatin1Char(' ') + condition + QLatin1Char(' ') + thenPart + QLatin1Char(' ') +
           elsePart + QLatin1String(" IFTE");
}

// Shared by all levels with two-sided operators: operatorChars lists the single-character
// operators of the level, nextLevel parses its operands. Since an operator is one character, "&&"
// fails for want of an operand between the two.
QString RInfixExpression::parseBinaryLevel(const QString &text, int &pos,
                                           const char *operatorChars, Level nextLevel)
{
    Guard guard(*this);
    if (guard.stopped())
        return QString();
    int p = pos;
    QString left = (this->*nextLevel)(text, p);
    if (left.isEmpty())
        return QString();
    while (isOneOf(at(text, p), operatorChars)) {
        const QChar op = at(text, p);
        int q = p + 1;
        const QString right = (this->*nextLevel)(text, q);
        // The whole level fails instead of returning what stands left of the operator, so the
        // noted reason is not lost behind a shorter match.
        if (right.isEmpty()) {
            note(p, QStringLiteral("The operator '%1' %2 has no right operand.")
                        .arg(typed(op, p))
                        .arg(where(p)));
            return QString();
        }
        // Folding into left makes operators group from the left: "8-3-2" gives "8 3 - 2 -", which
        // is 3.
        left += QLatin1Char(' ') + right + QLatin1Char(' ') + op;
        p = q;
    }
    pos = p;
    return left;
}

// Holds no Guard of its own, like the other thin levels; parseBinaryLevel counts for them.
QString RInfixExpression::parseAdditive(const QString &text, int &pos)
{
    return parseBinaryLevel(text, pos, "+-", &RInfixExpression::parseMultiplicative);
}

QString RInfixExpression::parseMultiplicative(const QString &text, int &pos)
{
    return parseBinaryLevel(text, pos, "*/", &RInfixExpression::parsePower);
}

// By this reading 2^3^2 gives "2 3 ** 2 **", which is 64, and -2^2 gives "0 2 - 2 **", which is 4.
QString RInfixExpression::parsePower(const QString &text, int &pos)
{
    // Powers group from the left and take signed operands: a^b^c is
    // (a^b)^c, -x^2 is (-x)^2 and a^-b is allowed. Stored formulas were
    // written for this reading.
    QString postfix = parseBinaryLevel(text, pos, "^", &RInfixExpression::parseUnary);
    // Inner brackets have written theirs already: every "^" left is this
    // level's.
    postfix.replace(QLatin1Char('^'), QLatin1String("**"));
    return postfix;
}

QString RInfixExpression::parseUnary(const QString &text, int &pos)
{
    Guard guard(*this);
    if (guard.stopped())
        return QString();
    const QChar sign = at(text, pos);
    // At most one sign is taken, because parseOperand accepts none: "2--3" is valid and gives "2 0
    // 3 - -", which is 5, while "2---3" fails.
    if (!isOneOf(sign, "+-"))
        return parseOperand(text, pos);
    int p = pos + 1;
    const QString operand = parseOperand(text, p);
    if (operand.isEmpty()) {
        note(pos, QStringLiteral("The sign '%1' %2 has no operand.").arg(sign).arg(where(pos)));
        return QString();
    }
    pos = p;
    if (sign == QLatin1Char('+'))
        return operand;
    // Negation is written as a subtraction from zero: "-a" gives "0 %a -".
    return QLatin1String("0 ") + operand + QLatin1String(" -");
}

QString RInfixExpression::parseOperand(const QString &text, int &pos)
{
    Guard guard(*this);
    if (guard.stopped())
        return QString();
    if (at(text, pos) == QLatin1Char('(')) {
        int p = pos + 1;
        if (at(text, p) == QLatin1Char(')')) {
            note(pos, QStringLiteral("Empty brackets %1.").arg(where(pos)));
            return QString();
        }
        const QString inner = parseArithmetic(text, p);
        // Returns without a note; whatever stopped the inner term has noted its own reason, or the
        // caller goes on to try a condition in brackets.
        if (inner.isEmpty() || at(text, p) != QLatin1Char(')'))
            return QString();
        pos = p + 1;
        return inner;
    }
    // The three alternatives exclude each other by their start: a name with a bracket is a
    // function, one without is a variable, and a number begins with a digit or a point. A function
    // that fails is thus not picked up again as a variable.
    QString operand = parseFunction(text, pos);
    if (operand.isEmpty())
        operand = parseVariable(text, pos);
    if (operand.isEmpty())
        operand = parseNumber(text, pos);
    return operand;
}

QString RInfixExpression::parseFunction(const QString &text, int &pos)
{
    Guard guard(*this);
    if (guard.stopped())
        return QString();
    const QString name = nameAt(text, pos);
    // The bracket must follow the name directly in the stripped text, so "sin (x)" still counts as
    // a call.
    if (name.isEmpty() || at(text, pos + name.size()) != QLatin1Char('('))
        return QString();
    const char *output = oneArgumentOutput(name);
    const bool twoArguments = name == QLatin1String("min") || name == QLatin1String("max");
    if (!output && !twoArguments) {
        note(pos, QStringLiteral("Unknown function '%1' %2.").arg(name).arg(where(pos)));
        return QString();
    }
    const int arguments = twoArguments ? 2 : 1;
    // Used when a comma or closing bracket stands where it does not fit, as in "min(1)", "sqrt()"
    // or "sqrt(1,2)". Any other character is a fault inside the argument and not a matter of the
    // count.
    const auto wrongCount = [&](int failedAt) {
        note(failedAt, QStringLiteral("The function '%1' %2 takes %3.")
                           .arg(name)
                           .arg(where(pos))
                           .arg(QLatin1String(twoArguments ? "two arguments" : "one argument")));
        return QString();
    };
    int p = pos + name.size() + 1;
    QString out;
    for (int k = 0; k < arguments; ++k) {
        // Arguments start at the additive level, so an if form needs brackets of its own inside a
        // function call.
        const QString argument = parseAdditive(text, p);
        if (argument.isEmpty()) {
            if (isOneOf(at(text, p), ",)"))
                return wrongCount(p);
            return QString();
        }
        out += QLatin1Char(' ') + argument;
        const char *next = k + 1 < arguments ? "," : ")";
        if (at(text, p) != QLatin1Char(next[0])) {
            if (isOneOf(at(text, p), ",)"))
                return wrongCount(p);
            return QString();
        }
        ++p;
    }
    pos = p;
    // "min(a,2)" gives " %a 2 min"; the two-argument names are their own postfix operators.
    return out + QLatin1Char(' ') + (twoArguments ? name : QString::fromLatin1(output));
}

QString RInfixExpression::parseVariable(const QString &text, int &pos)
{
    Guard guard(*this);
    if (guard.stopped())
        return QString();
    const QChar first = at(text, pos);
    QString name;
    // After a prefix the name may begin with a digit, as in "%12"; without one it has to begin
    // with a letter.
    if (first == QLatin1Char('%') || first == QLatin1Char('#')) {
        int end = pos + 1;
        while (at(text, end).isLetter() || at(text, end).isDigit())
            ++end;
        // A lone "%" or "#" names nothing the macro language knows.
        if (end == pos + 1)
            return QString();
        name = text.mid(pos, end - pos);
    } else {
        name = nameAt(text, pos);
        if (name.isEmpty())
            return QString();
    }
    // Leaves names in front of a bracket to parseFunction, so an unknown function is not taken for
    // a variable with leftover text.
    if (at(text, pos + name.size()) == QLatin1Char('('))
        return QString();
    // Advances by the typed length, before the '%' is put in front of a bare name: "x" moves pos
    // by one and returns "%x".
    pos += name.size();
    return first.isLetter() ? QLatin1Char('%') + name : name;
}

QString RInfixExpression::parseNumber(const QString &text, int &pos)
{
    Guard guard(*this);
    if (guard.stopped())
        return QString();
    int p = pos;
    int digits = 0;
    int points = 0;
    // Counts only the ASCII digits, though names accept digits of other scripts. Both ".5" and
    // "5." pass, while a lone "." has no digit and is no number.
    for (;; ++p) {
        const QChar c = at(text, p);
        if (c.isNull() || c.unicode() >= 128)
            break;
        if (c == QLatin1Char('.'))
            ++points;
        else if (c.unicode() >= '0' && c.unicode() <= '9')
            ++digits;
        else
            break;
    }
    if (digits == 0)
        return QString();
    if (points > 1) {
        note(pos, QStringLiteral("The number %1 has more than one decimal point.").arg(where(pos)));
        return QString();
    }
    QString number = text.mid(pos, p - pos);
    // The exponent letter is taken only when digits follow it, so "2e" is a
    // number followed by a name.
    if (isOneOf(at(text, p), "eEdD")) {
        // Works on q, so that p still points at the letter if no digits follow. Each of the four
        // letters is written as "e": "1.5D-3" gives "1.5e-3".
        int q = p + 1;
        QString exponent = QStringLiteral("e");
        if (isOneOf(at(text, q), "+-"))
            exponent += at(text, q++);
        const int firstDigit = q;
        while (at(text, q).unicode() >= '0' && at(text, q).unicode() <= '9')
            ++q;
        if (q > firstDigit) {
            number += exponent + text.midRef(firstDigit, q - firstDigit);
            p = q;
        }
    }
    pos = p;
    return number;
}

// "&" binds tighter than "|", being one level further down: "a<1|b<2&c<3" gives "%a 1 < %b 2 < %c
// 3 < & |".
QString RInfixExpression::parseOr(const QString &text, int &pos)
{
    return parseBinaryLevel(text, pos, "|", &RInfixExpression::parseAnd);
}

QString RInfixExpression::parseAnd(const QString &text, int &pos)
{
    return parseBinaryLevel(text, pos, "&", &RInfixExpression::parseRelation);
}

// Tries a comparison, then a condition in brackets, then a negation. Arithmetic goes first because
// a bracket can open either kind: "(a+1)<b" succeeds there, whereas in "(a<1)" the term breaks off
// at '<' and the bracket branch takes over.
QString RInfixExpression::parseRelation(const QString &text, int &pos)
{
    Guard guard(*this);
    if (guard.stopped())
        return QString();
    int p = pos;
    const QString left = parseArithmetic(text, p);
    if (!left.isEmpty()) {
        bool noted = false;
        for (const char *op : relationalOperators) {
            if (!startsWithAt(text, p, op))
                continue;
            int q = p + int(std::strlen(op));
            const QString right = parseArithmetic(text, q);
            if (!right.isEmpty()) {
                pos = q;
                return left + QLatin1Char(' ') + right + QLatin1Char(' ') + QLatin1String(op);
            }
            note(p, QStringLiteral("The comparison '%1' %2 has no right operand.")
                        .arg(QLatin1String(op))
                        .arg(where(p)));
            noted = true;
            // Stops at the operator that fitted, so a failed "<=" is not tried again as "<".
            break;
        }
        if (!noted && at(text, p) == QLatin1Char('='))
            note(p, QStringLiteral("A comparison is expected %1; equality is written '=='.")
                        .arg(where(p)));
        else if (!noted)
            note(p, QStringLiteral("A comparison (==, !=, <=, >=, <, >) is expected %1.")
                        .arg(where(p)));
    }
    // The term may have moved p, and the remaining alternatives start from the beginning.
    p = pos;
    if (at(text, p) == QLatin1Char('(')) {
        ++p;
        const QString inner = parseOr(text, p);
        if (!inner.isEmpty() && at(text, p) == QLatin1Char(')')) {
            pos = p + 1;
            return inner;
        }
        p = pos;
    }
    if (at(text, p) == QLatin1Char('!')) {
        // Negates the whole comparison that follows, not its first term: "!a<1" gives "%a 1 < !".
        // A row of '!' recurses without any brackets, so its depth is bounded by MaxRecursion and
        // not by checkBrackets.
        ++p;
        const QString inner = parseRelation(text, p);
        if (!inner.isEmpty()) {
            pos = p;
            return inner + QLatin1String(" !");
        }
    }
    return QString();
}
