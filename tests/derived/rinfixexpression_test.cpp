// Conversion of typed infix formulas into postfix texts: the texts
// themselves, their values (against Python's own evaluation of the same
// formula, bracketed the way the converter groups the sign and powers),
// and the reasons given for formulas that cannot be converted.

#include "huxerror.h"
#include "rinfixexpression.h"
#include "testsupport.h"

#include <QMap>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace rinfixexpression_test {

namespace {

// A small stack machine for the postfix texts, enough to give their values:
// RANGE and assignments leave nothing on the stack.
bool evaluatePostfix(const QString &postfix, QMap<QString, double> vars, double &result,
                     bool anyName = false)
{
    // Tokens run from left to right over one stack. For " 2 3 ** 2 **" the first power leaves 8
    // and the second 64. The variables arrive by value, so a name assigned in one formula is gone
    // in the next call.
    std::vector<double> stack;
    // An empty stack makes pop() return false, which the callers turn into a failed evaluation;
    // back() on an empty vector would be undefined behaviour.
    const auto pop = [&stack](double &v) {
        if (stack.empty())
            return false;
        v = stack.back();
        stack.pop_back();
        return true;
    };
    // Empty parts must be skipped: converted texts begin with a blank and carry a second one in
    // front of a function's argument, as in "  %x sqrt 1 +".
    const QStringList tokens = postfix.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &t : tokens) {
        bool isNumber = false;
        // Numbers are tried before operators, so "-1e99" is pushed as a value, while a lone "-"
        // does not parse as a number and falls through to the subtraction.
        const double number = t.toDouble(&isNumber);
        double a = 0, b = 0, c = 0;
        if (isNumber) {
            stack.push_back(number);
        } else if (t.startsWith(QLatin1Char('%')) || t.startsWith(QLatin1Char('#'))) {
            // An unknown name ends the evaluation unless anyName is set, in which case it counts
            // as 1.0. That suits callers who care about the form of the text and not about its
            // value.
            if (!vars.contains(t) && !anyName)
                return false;
            stack.push_back(vars.value(t, 1.0));
        } else if (t.startsWith(QLatin1String("=%"))) {
            if (!pop(a))
                return false;
            // Dropping the "=" stores "=%y" under "%y", the very key that a later "%y" token looks
            // up.
            vars[t.mid(1)] = a;
        } else if (t == QLatin1String("RANGE")) {
            // Both bounds and the tested value are taken off, but no comparison is made, so a
            // range cannot change the result here.
            if (!pop(a) || !pop(b) || !pop(c))
                return false;
        } else if (t == QLatin1String("IFTE")) {
            // Operands come off in reverse: the else value, the then value, and last the
            // condition. With "1 10 20 IFTE", c is 20, b is 10 and a is 1, which pushes 10. Both
            // branches have been evaluated by then.
            if (!pop(c) || !pop(b) || !pop(a))
                return false;
            stack.push_back(a != 0 ? b : c);
        } else if (t == QLatin1String("!")) {
            if (!pop(a))
                return false;
            stack.push_back(a == 0 ? 1 : 0);
        } else {
            // One-argument functions have to be recognised before the code below pops two
            // operands. Functions that are not in this table, such as arccot, end as an unknown
            // token and make the evaluation fail.
            static const QMap<QString, double (*)(double)> unary = {
                {QStringLiteral("sqrt"), [](double x) { return std::sqrt(x); }},
                {QStringLiteral("ln"), [](double x) { return std::log(x); }},
                {QStringLiteral("exp"), [](double x) { return std::exp(x); }},
                {QStringLiteral("sin"), [](double x) { return std::sin(x); }},
                {QStringLiteral("cos"), [](double x) { return std::cos(x); }},
                {QStringLiteral("tan"), [](double x) { return std::tan(x); }},
                {QStringLiteral("arctan"), [](double x) { return std::atan(x); }},
                {QStringLiteral("abs"), [](double x) { return std::fabs(x); }},
                {QStringLiteral("floor"), [](double x) { return std::floor(x); }},
                {QStringLiteral("ceil"), [](double x) { return std::ceil(x); }},
            };
            if (unary.contains(t)) {
                if (!pop(a))
                    return false;
                stack.push_back(unary.value(t)(a));
                continue;
            }
            // The right operand lies on top and is popped first. Swapping the two pops would turn
            // "5 3 -" into -2 and break division, powers and the ordered comparisons. Comparisons
            // and logical operators push 1 or 0.
            if (!pop(b) || !pop(a))
                return false;
            if (t == QLatin1String("+")) stack.push_back(a + b);
            else if (t == QLatin1String("-")) stack.push_back(a - b);
            else if (t == QLatin1String("*")) stack.push_back(a * b);
            else if (t == QLatin1String("/")) stack.push_back(a / b);
            else if (t == QLatin1String("**")) stack.push_back(std::pow(a, b));
            else if (t == QLatin1String("min")) stack.push_back(std::min(a, b));
            else if (t == QLatin1String("max")) stack.push_back(std::max(a, b));
            else if (t == QLatin1String("==")) stack.push_back(a == b);
            else if (t == QLatin1String("!=")) stack.push_back(a != b);
            else if (t == QLatin1String("<=")) stack.push_back(a <= b);
            else if (t == QLatin1String(">=")) stack.push_back(a >= b);
            else if (t == QLatin1String("<")) stack.push_back(a < b);
            else if (t == QLatin1String(">")) stack.push_back(a > b);
            else if (t == QLatin1String("&")) stack.push_back(a != 0 && b != 0);
            else if (t == QLatin1String("|")) stack.push_back(a != 0 || b != 0);
            else return false;
        }
    }
    // Exactly one value must remain. An empty text leaves none, so a failed conversion also ends
    // here with false.
    if (stack.size() != 1)
        return false;
    result = stack.back();
    return true;
}

// The keys carry the prefix used in the postfix texts, "%" for names and "#" for numbered inputs.
// Names are case sensitive: "%T" is present and "%t" is not.
const QMap<QString, double> variables = {
    {QStringLiteral("%a"), 1.5}, {QStringLiteral("%b"), -2.25}, {QStringLiteral("%c"), 3},
    {QStringLiteral("%x"), 0.7}, {QStringLiteral("%T"), 12.5}, {QStringLiteral("#3"), 4},
};

QString convertOrReason(const QString &infix)
{
    // The last error is shared state that outlives a call. Clearing it first keeps the reason of
    // an earlier formula from being reported for this one.
    HUX::clearLastError();
    const QString postfix = RInfixExpression::toPostfix(infix);
    // An empty text is the sign of failure. The prefix "ERROR " lets one string comparison cover
    // both outcomes, so a formula that unexpectedly fails shows its reason in the test output.
    return postfix.isEmpty() ? QStringLiteral("ERROR ") + HUX::lastErrorText() : postfix;
}

TEST(RInfixExpression, PostfixTexts)
{
    // Texts are compared exactly, blanks included. Each token brings its own leading blank and a
    // function call or a condition adds another. A sign becomes a subtraction from 0, so "a*-b"
    // gives " %a 0 %b - *". An open range bound becomes -1e99 or 1e99, and white space inside a
    // formula is dropped, which joins "a b" into "%ab".
    struct Case
    {
        const char *infix;
        const char *postfix;
    };
    const Case cases[] = {
        {"a+b*c", " %a %b %c * +"},
        {"(a+b)*c", " %a %b + %c *"},
        {"a-b-c", " %a %b - %c -"},
        {"a/b/c", " %a %b / %c /"},
        {"a*-b", " %a 0 %b - *"},
        {"a--b", " %a 0 %b - -"},
        {"+a", " %a"},
        {"-(a)", " 0 %a -"},
        // The sign binds tighter than the power, and powers group to the left.
        {"-x^2", " 0 %x - 2 **"},
        {"-2^2", " 0 2 - 2 **"},
        {"2^3^2", " 2 3 ** 2 **"},
        {"a^b^c", " %a %b ** %c **"},
        {"a**b^c", " %a %b ** %c **"},
        {"-a^-b^c", " 0 %a - 0 %b - ** %c **"},
        {"a*b^c", " %a %b %c ** *"},
        {"a^b*c", " %a %b ** %c *"},
        {"a-b^c", " %a %b %c ** -"},
        {"(a^b)^c", " %a %b ** %c **"},
        {"a^(b^c)", " %a %b %c ** **"},
        {"2^-1", " 2 0 1 - **"},
        {"(-2)^2", " 0 2 - 2 **"},
        {"2**3", " 2 3 **"},
        {"2^3", " 2 3 **"},
        {"a  +  b", " %a %b +"},
        {"a\t+\r\n b", " %a %b +"},
        {"a b", " %ab"},
        {"#3*2", " #3 2 *"},
        {"%t+1", " %t 1 +"},
        {"1.5E-3", " 1.5e-3"},
        {"2d4", " 2e4"},
        {"2D+4", " 2e+4"},
        {".5e2", " .5e2"},
        {"sqrt(x)+1", "  %x sqrt 1 +"},
        {"log(%T)", "  %T ln 0.4342945 *"},
        {"2*sin(x)^2", " 2  %x sin 2 ** *"},
        {"arccot(x)+cot(x)", "  %x arccot  %x cot +"},
        {"min(a,b)", "  %a %b min"},
        {"max(a+1,-b)", "  %a 1 + 0 %b - max"},
        {"T[0,30];y=T*2;y+1", " 0 30 %T RANGE %T 2 * =%y %y 1 +"},
        {"T[,30];T", " -1e99 30 %T RANGE %T"},
        {"T[5,];S[,];T", " 5 1e99 %T RANGE -1e99 1e99 %S RANGE %T"},
        {"if(a<b&!(c==1))then(1)else(2)", "  %a %b < %c 1 == ! & 1 2 IFTE"},
        {"if(a<=b|a>=c)then(x)else(y)", "  %a %b <= %a %c >= | %x %y IFTE"},
        {"if((a!=b))then(1)else(if(c>x)then(2)else(3))", "  %a %b != 1  %c %x > 2 3 IFTE IFTE"},
        {"(if(a>b)then(1)else(2))*3", "  %a %b > 1 2 IFTE 3 *"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(convertOrReason(QString::fromUtf8(c.infix)), QString::fromUtf8(c.postfix))
            << c.infix;
}

// Python evaluates the same formulas, written with Python's "**" and with
// brackets where its own grouping differs from the converter's: there the
// sign binds tighter than the power and powers group to the left, so -2^2
// is 4 and 2^3^2 is 64.
TEST(RInfixExpression, ValuesAgreeWithPython)
{
    // Without a Python interpreter there are no reference values, so the test is skipped and not
    // failed.
    if (!testsupport::pythonHas({QStringLiteral("math")}))
        GTEST_SKIP() << "no python3";
    // Entries alternate between the infix formula and its Python form, so new ones must be added
    // in pairs or every later pair is shifted. Python has no "d" exponent, which is why "2d-1" is
    // written "2e-1" on the right.
    const QStringList pairs = {
        "-2^2",         "(-2)**2",
        "2^3^2",        "(2**3)**2",
        "-a^2+b",       "(-a)**2+b",
        "a^-b",         "a**(-b)",
        "2**-1**2",     "(2**(-1))**2",
        "a-b*c/x+a",    "a-b*c/x+a",
        "-(a-b)^c",     "(-(a-b))**c",
        "a/b/c*x",      "a/b/c*x",
        "sqrt(c)*exp(x)-ln(a)", "sqrt(c)*exp(x)-ln(a)",
        "log(T)",       "log(T)",
        "abs(b)^0.5",   "abs(b)**0.5",
        "min(a,b)+max(b,c)", "min(a,b)+max(b,c)",
        "floor(b)+ceil(x)", "floor(b)+ceil(x)",
        "sin(x)^2+cos(x)^2", "sin(x)**2+cos(x)**2",
        "c^x^a",        "(c**x)**a",
        "-x^-c",        "(-x)**(-c)",
        "-b^2*c",       "(-b)**2*c",
        "1.5e1*a-2d-1", "1.5e1*a-2e-1",
        "+a*-b",        "+a*-b",
    };
    QStringList formulas, references;
    for (int i = 0; i + 1 < pairs.size(); i += 2) {
        formulas << pairs.at(i);
        references << pairs.at(i + 1);
    }
    // In the script "ln" is the natural and "log" the decimal logarithm, matching the converter's
    // names and not Python's. The conversion to float gives floor and ceil results the same
    // printed form as the others.
    QString script = QStringLiteral(
        "import math\n"
        "env = dict(a=1.5, b=-2.25, c=3, x=0.7, T=12.5, sqrt=math.sqrt, exp=math.exp,\n"
        "           ln=math.log, log=math.log10, abs=abs, min=min, max=max,\n"
        "           floor=math.floor, ceil=math.ceil, sin=math.sin, cos=math.cos)\n"
        "for f in %1:\n"
        "    print(repr(float(eval(f, {}, env))))\n");
    // Each reference becomes a Python string in single quotes. This holds as long as no formula
    // contains a quote itself.
    QStringList quoted;
    for (const QString &f : references)
        quoted << QLatin1Char('\'') + f + QLatin1Char('\'');
    script = script.arg(QLatin1Char('[') + quoted.join(QLatin1Char(',')) + QLatin1Char(']'));
    bool ok = false;
    const std::vector<double> expected = testsupport::runPythonNumbers(script, &ok);
    ASSERT_TRUE(ok);
    // The loop below indexes both lists together, so a short answer from the script has to stop
    // the test here.
    ASSERT_EQ(expected.size(), size_t(formulas.size()));
    for (int i = 0; i < formulas.size(); ++i) {
        const QString postfix = RInfixExpression::toPostfix(formulas.at(i));
        // The comparison allows 1e-7, relative for values above 1 and absolute below. For
        // log(12.5), about 1.0969, the rounded factor 0.4342945 causes an error near 5e-8, within
        // the permitted 1.1e-7.
        double value = 0;
        ASSERT_TRUE(evaluatePostfix(postfix, variables, value)) << qPrintable(formulas.at(i));
        // The decimal logarithm goes through a seven-digit factor.
        EXPECT_NEAR(value, expected[i], 1e-7 * std::max(1.0, std::fabs(expected[i])))
            << qPrintable(formulas.at(i)) << " -> " << qPrintable(postfix);
    }
}

TEST(RInfixExpression, ConditionsAndAssignmentsEvaluate)
{
    // The "!" covers the whole comparison after it: "!a<b" is !(1.5 < -2.25), which is true and
    // selects 1. Bound to a alone it would give 0 < -2.25 and select 2. In the last case T is
    // 12.5, so y is 25 and the result 26; the range takes no part in that value.
    struct Case
    {
        const char *infix;
        double value;
    };
    // a = 1.5, b = -2.25, c = 3, x = 0.7
    const Case cases[] = {
        {"if(a<b)then(1)else(2)", 2},
        {"if(a>b&c>=3)then(1)else(2)", 1},
        {"if(a>b&c>3)then(1)else(2)", 2},
        {"if(a<b|c==3)then(10)else(20)", 10},
        {"if(!(a<b))then(1)else(2)", 1},
        {"if(!a<b)then(1)else(2)", 1},
        {"if(((a<b)|(b<a)))then(a)else(b)", 1.5},
        {"if(a!=a)then(1)else(if(x<1)then(-3^2)else(4))", 9},
        {"-3^2", 9},
        {"2^3^2", 64},
        {"-2^3", -8},
        {"0-3^2", -9},
        {"2*-3^2", 18},
        {"2^-1^2", 0.25},
        {"y=a*2;z=y-1;z*y", 6},
        {"T[0,30];y=T*2;y+1", 26},
    };
    for (const Case &c : cases) {
        const QString postfix = RInfixExpression::toPostfix(QString::fromUtf8(c.infix));
        double value = 0;
        ASSERT_TRUE(evaluatePostfix(postfix, variables, value)) << c.infix << " -> "
                                                                << qPrintable(postfix);
        // No decimal logarithm occurs in these formulas, so the values can be compared to within
        // rounding of the last digits.
        EXPECT_DOUBLE_EQ(value, c.value) << c.infix;
    }
}

TEST(RInfixExpression, InvalidFormulasSayWhy)
{
    // Positions count from 1 in the formula as typed, blanks included: in "a +" the operator is at
    // 3. For the incomplete "if(a<b)then(1)" the reason names position 14, its last character.
    // Function names are case sensitive, so "Sqrt" is unknown.
    struct Case
    {
        const char *infix;
        const char *reason;
    };
    const Case cases[] = {
        {"", "The formula is empty."},
        {" \t\n", "The formula is empty."},
        {"(a+b", "The bracket '(' at position 1 is never closed."},
        {"a+b)", "The bracket ')' at position 4 has no opening bracket."},
        {"(a]", "The bracket ']' at position 3 does not match the '(' at position 1."},
        {"a +", "The operator '+' at position 3 has no right operand."},
        {"a+*b", "The operator '+' at position 2 has no right operand."},
        {"a**", "The operator '**' at position 2 has no right operand."},
        {"-", "The sign '-' at position 1 has no operand."},
        {"foo(x)", "Unknown function 'foo' at position 1."},
        {"1+Sqrt(x)", "Unknown function 'Sqrt' at position 3."},
        {"sqrt(x", "The bracket '(' at position 5 is never closed."},
        {"sqrt()", "The function 'sqrt' at position 1 takes one argument."},
        {"sqrt(a,b)", "The function 'sqrt' at position 1 takes one argument."},
        {"min(a)", "The function 'min' at position 1 takes two arguments."},
        {"()", "Empty brackets at position 1."},
        {"a<b", "The comparison at position 2 is allowed only in the condition of "
                "if(...)then(...)else(...)."},
        {"a&b", "The operator '&' at position 2 is allowed only in the condition of "
                "if(...)then(...)else(...)."},
        {"if(a)then(1)else(2)", "A comparison (==, !=, <=, >=, <, >) is expected at position 5."},
        {"if(a=1)then(1)else(2)", "A comparison is expected at position 5; equality is written '=='."},
        {"if(a<)then(1)else(2)", "The comparison '<' at position 5 has no right operand."},
        {"if(a<b)then(1)", "The form if(...)then(...)else(...) that starts at position 1 is "
                           "incomplete at position 14."},
        {"T[-1,30];T", "A range bound at position 3 must be a number without sign."},
        {"T[0,30]", "The range at position 1 must be followed by ';'."},
        {"y=3", "The assignment at position 1 must be followed by ';' and the final expression."},
        {"y=;y", "The assignment at position 1 has no value."},
        {"2x", "Unexpected 'x' at position 2."},
        {"*a", "Unexpected '*' at position 1."},
        {"1.2.3", "The number at position 1 has more than one decimal point."},
        {"%+1", "Unexpected '%' at position 1."},
    };
    // The whole sentence is compared, so any change of wording in the converter has to be repeated
    // in this table.
    for (const Case &c : cases)
        EXPECT_EQ(convertOrReason(QString::fromUtf8(c.infix)),
                  QStringLiteral("ERROR ") + QString::fromUtf8(c.reason))
            << c.infix;
}

// Long, deep and backtracking-heavy formulas end with a reason or a result,
// never with a crash or a long wait.
TEST(RInfixExpression, SizeAndNestingAreBounded)
{
    // A row of letters is a valid name, so only its length of 5000 can be the reason for refusing
    // it.
    EXPECT_EQ(convertOrReason(QString(5000, QLatin1Char('a'))),
              QStringLiteral("ERROR The formula is longer than 4000 characters."));
    EXPECT_EQ(convertOrReason(QString(150, QLatin1Char('(')) + QLatin1Char('a') +
                              QString(150, QLatin1Char(')'))),
              QStringLiteral("ERROR The formula nests brackets deeper than 100 levels."));

    // Ninety levels stay below the limit of 100, and redundant brackets leave no trace in the
    // postfix text.
    const QString bracketed = QString(90, QLatin1Char('(')) + QLatin1Char('a') +
                              QString(90, QLatin1Char(')'));
    EXPECT_EQ(RInfixExpression::toPostfix(bracketed), QStringLiteral(" %a"));

    // Powers group to the left: a long chain of them is one level, read
    // in a loop, not a nesting.
    QString tower, chain = QStringLiteral(" 2");
    // The formula has 1900 times "2^" plus the final "1", 3801 characters, just under the length
    // limit. With two rounds it would be "2^2^1" and the chain " 2 2 ** 1 **", which is why the
    // last step appends 1 and not 2.
    for (int i = 0; i < 1900; ++i) {
        tower += QStringLiteral("2^");
        chain += i + 1 < 1900 ? QStringLiteral(" 2 **") : QStringLiteral(" 1 **");
    }
    EXPECT_EQ(convertOrReason(tower + QLatin1Char('1')), chain);

    // Each level's condition can be read as a term or as a bracketed
    // condition; both readings reach the same inner term.
    QString condition = QStringLiteral("a<b");
    // Every round adds two bracket levels, so 45 rounds and the outer condition reach 91, below
    // the limit of 100. Trying both readings afresh at each level could double the work 45 times
    // over, which would show as a test that does not end.
    for (int k = 0; k < 45; ++k)
        condition = QStringLiteral("(if(%1)then(1)else(2)<1)").arg(condition);
    const QString nested = QStringLiteral("if(%1)then(1)else(2)").arg(condition);
    const QString postfix = RInfixExpression::toPostfix(nested);
    double value = 0;
    ASSERT_TRUE(evaluatePostfix(postfix, variables, value)) << qPrintable(convertOrReason(nested));
    // The innermost a<b is false and gives 2; 2<1 is false again, and so on outwards, so the
    // result is 2.
    EXPECT_EQ(value, 2);
}

// Random token soups: whatever converts must be a well-formed postfix text
// (every operator finds its operands and one value remains), and nothing
// crashes on the rest.
TEST(RInfixExpression, RandomFormulasConvertToWellFormedPostfixOrNothing)
{
    // Both brackets are listed twice to be drawn more often. Longer pieces such as ")then(" and
    // "0,30]" give conditions and ranges a chance to come out complete.
    const char *tokens[] = {"a",    "b",   "x",   "2",   "0.5", "1e3", "+",    "-",     "*",
                            "/",    "^",   "**",  "(",   ")",   "(",   ")",    "sqrt(", "min(",
                            ",",    "<",   "<=",  "==",  "!",   "&",   "|",    "if(",   ")then(",
                            ")else(", "T[", "0,30]", ";", "y=", "y",  "abs(", " "};
    // The fixed seed makes a failure repeatable with the same standard library. Another library
    // may map the generator's numbers to other picks and so produce other formulas.
    std::mt19937 random(20261217);
    // The upper bound of this distribution is inclusive, hence the count of tokens less one.
    std::uniform_int_distribution<int> pick(0, int(sizeof tokens / sizeof tokens[0]) - 1);
    std::uniform_int_distribution<int> length(1, 10);
    // Counting the conversions keeps the loop from passing on a converter that refuses everything.
    int converted = 0;
    for (int round = 0; round < 20000; ++round) {
        QString formula;
        for (int k = length(random); k > 0; --k)
            formula += QLatin1String(tokens[pick(random)]);
        // Without this reset an old message would satisfy the check that a refused formula has a
        // reason.
        HUX::clearLastError();
        const QString postfix = RInfixExpression::toPostfix(formula);
        if (postfix.isEmpty()) {
            EXPECT_FALSE(HUX::lastErrorText().isEmpty()) << qPrintable(formula);
            continue;
        }
        ++converted;
        // Neighbouring tokens run together into new names ("ba", "a2").
        double value = 0;
        // Only the form is judged here. A division by zero or the root of a negative number may
        // give infinity or NaN and still counts as well formed.
        EXPECT_TRUE(evaluatePostfix(postfix, variables, value, true))
            << qPrintable(formula) << " -> " << qPrintable(postfix);
    }
    // The soup is thick enough that a fair share converts.
    EXPECT_GT(converted, 300);
}

} // namespace

} // namespace rinfixexpression_test
