// The macro language (compilation, evaluation with flags and missing values)
// and macro files. Function values are checked against Python's math module,
// which shares no code with the program.

#include "rmacro.h"

#include "huxerror.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <unistd.h>
#include <vector>

namespace rmacro_test {

namespace {

// This value is handed to evaluate() as the missing value, so a failed sample returns exactly this
// number and can be compared with ==.
constexpr double M = -1e10;
// Flags are character codes and not small integers: '0' is 48. Passing a plain 0 would be a
// different flag.
constexpr quint8 Good = '0';
// This is the flag that the result of "?" carries, whatever the flags of the inputs are.
constexpr quint8 TestFlag = '2';
constexpr quint8 MissingFlag = '9';

// A failed compilation still returns the macro, with isCompiled() false, so callers have to look
// at the status or at the macro before they trust a value. Both output pointers are optional.
RMacro compiled(const QString &expression, HUX::Status *status = nullptr, QString *error = nullptr)
{
    RMacro m;
    m.setExpression(expression);
    QString text;
    const HUX::Status s = m.compileExpression(&text);
    if (status)
        *status = s;
    if (error)
        *error = text;
    return m;
}

// Both inputs are set on every call, even when the expression uses one or none. The macro is taken
// by reference and not copied because its registers keep their contents between calls, which the
// running sum relies on.
double run(RMacro &m, double x, double y = 0.0, quint8 *flag = nullptr, quint8 fx = Good,
           quint8 fy = Good)
{
    m.setInputValue(1, x, fx);
    m.setInputValue(2, y, fy);
    // The local flag takes the result when the caller does not ask for one.
    quint8 local = 0;
    return m.evaluate(flag ? flag : &local, M, TestFlag, MissingFlag);
}

// The Python text refers to x and y by these names, which the script binds for each row; the
// postfix text reaches the same numbers as #1 and #2. An entry that needs only x still has to give
// a y.
struct Function
{
    const char *postfix;
    const char *python;
    double x, y;
};

// Every operator and function on inputs #1 = x and #2 = y, with the Python
// expression of the same quantity.
const Function functions[] = {
    {"#1 #2 +", "x + y", 2.5, -0.75},
    {"#1 #2 -", "x - y", 2.5, -0.75},
    {"#1 #2 *", "x * y", 2.5, -0.75},
    {"#1 #2 /", "x / y", 2.5, -0.75},
    {"#1 #2 **", "math.pow(x, y)", 2.5, -0.75},
    {"#1 #2 ^", "math.pow(x, y)", 1.7, 3.0},
    {"#1 #2 min", "min(x, y)", 2.5, -0.75},
    {"#1 #2 max", "max(x, y)", 2.5, -0.75},
    {"#1 #2 ==", "float(x == y)", 2.5, 2.5},
    {"#1 #2 ==", "float(x == y)", 2.5, -0.75},
    {"#1 #2 <=", "float(x <= y)", 2.5, 2.5},
    {"#1 #2 >=", "float(x >= y)", -0.75, 2.5},
    {"#1 #2 !=", "float(x != y)", 2.5, -0.75},
    {"#1 #2 <", "float(x < y)", 2.5, 2.5},
    {"#1 #2 >", "float(x > y)", 2.5, -0.75},
    {"#1 #2 &", "float(x != 0 and y != 0)", 2.5, 0.0},
    {"#1 #2 &", "float(x != 0 and y != 0)", 2.5, -1.0},
    {"#1 #2 |", "float(x != 0 or y != 0)", 0.0, -1.0},
    {"#1 #2 |", "float(x != 0 or y != 0)", 0.0, 0.0},
    {"#1 !", "float(x == 0)", 0.0, 0.0},
    {"#1 !", "float(x == 0)", 3.0, 0.0},
    {"#1 exp", "math.exp(x)", 2.5, 0.0},
    {"#1 ln", "math.log(x)", 2.5, 0.0},
    {"#1 sqrt", "math.sqrt(x)", 2.5, 0.0},
    {"#1 sin", "math.sin(x)", 2.5, 0.0},
    {"#1 cos", "math.cos(x)", 2.5, 0.0},
    {"#1 tan", "math.tan(x)", 1.2, 0.0},
    {"#1 abs", "abs(x)", -2.5, 0.0},
    {"#1 int", "float(math.trunc(x))", -2.7, 0.0},
    {"#1 int", "float(math.trunc(x))", 2.7, 0.0},
    {"#1 floor", "float(math.floor(x))", -2.3, 0.0},
    {"#1 ceil", "float(math.ceil(x))", -2.3, 0.0},
    {"#1 cot", "1 / math.tan(x)", 0.7, 0.0},
    {"#1 arccos", "math.acos(x)", -0.3, 0.0},
    {"#1 arcsin", "math.asin(x)", -0.3, 0.0},
    {"#1 arctan", "math.atan(x)", -4.0, 0.0},
    // The inverse cotangent on (0, pi).
    {"#1 arccot", "math.pi / 2 - math.atan(x)", 2.0, 0.0},
    {"#1 arccot", "math.pi / 2 - math.atan(x)", -2.0, 0.0},
    {"#1 arccot", "math.pi / 2 - math.atan(x)", 0.0, 0.0},
    {"#1 #2 1 IFTE", "y if x != 0 else 1", 4.0, 3.0},
    {"#1 #2 1 IFTE", "y if x != 0 else 1", 0.0, 3.0},
    {"#2 #1 7 IFTE", "x if y != 0 else 7", 4.0, 0.0},
    {"#1 #2 * 3 + sqrt ln", "math.log(math.sqrt(x * y + 3))", 2.5, 1.5},
    {"#1 2 * =%a %a %a * #2 -", "(2 * x) * (2 * x) - y", 1.25, 0.5},
    {"1.5e-3 #1 * -2 +", "1.5e-3 * x - 2", 1000.0, 0.0},
    {"#1 #2 < #1 #2 > |", "float(x < y or x > y)", 3.0, 3.0},
};

// The loop variables are globals of the script, so eval() finds x and y without an explicit
// environment. The placeholder is filled with a Python list of tuples.
const char *functionScript = R"(
import math
for expr, x, y in %1:
    print(repr(float(eval(expr))))
)";

} // namespace

TEST(MacroEvaluation, FunctionsAgreeWithPython)
{
    QString rows = QStringLiteral("[");
    // Seventeen significant digits identify a double exactly, so Python works with the same inputs
    // as the macro and the comparison can be tight.
    for (const Function &f : functions)
        rows += QStringLiteral("(%1, %2, %3),")
                    .arg(QStringLiteral("'%1'").arg(QLatin1String(f.python)))
                    .arg(f.x, 0, 'g', 17)
                    .arg(f.y, 0, 'g', 17);
    rows += QLatin1Char(']');
    bool ok = false;
    const std::vector<double> ref =
        testsupport::runPythonNumbers(QString::fromLatin1(functionScript).arg(rows), &ok);
    ASSERT_TRUE(ok);
    // The loop runs over the reference values and indexes the table with the same number, so both
    // must have the same length.
    ASSERT_EQ(ref.size(), std::size(functions));
    for (size_t k = 0; k < ref.size(); ++k) {
        const Function &f = functions[k];
        SCOPED_TRACE(f.postfix);
        HUX::Status status;
        QString error;
        RMacro m = compiled(QLatin1String(f.postfix), &status, &error);
        // Stopping here reports the compile message of the failing entry in place of a misleading
        // difference in value.
        ASSERT_EQ(status, HUX::NoErr) << qPrintable(error);
        quint8 flag = 0;
        const double v = run(m, f.x, f.y, &flag);
        // The tolerance is relative above 1 and absolute below, so results at or near zero do not
        // demand an impossible precision.
        EXPECT_NEAR(v, ref[k], 1e-13 * std::max(1.0, std::fabs(ref[k]))) << "x " << f.x << " y " << f.y;
        EXPECT_EQ(flag, Good);
    }
}

TEST(MacroEvaluation, DomainErrorsAndOverflowsGiveTheMissingValue)
{
    // All of these compile and fail only with the given numbers. A negative base with the exponent
    // 1/3 has no real result in pow(), 1e200 times 1e200 exceeds the range of a double, and so
    // does exp(1000).
    struct Case
    {
        const char *postfix;
        double x, y;
    } cases[] = {
        {"#1 #2 /", 1.0, 0.0}, // the edge case: a zero second input
        {"#1 ln", 0.0, 0},        {"#1 ln", -1.0, 0},     {"#1 sqrt", -0.01, 0},
        {"#1 arcsin", 1.5, 0},    {"#1 arccos", -1.01, 0}, {"0 cot", 0, 0},
        {"#1 exp", 1000.0, 0},    {"#1 #2 **", -8.0, 1.0 / 3.0}, {"#1 #2 *", 1e200, 1e200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.postfix);
        RMacro m = compiled(QLatin1String(c.postfix));
        ASSERT_TRUE(m.isCompiled());
        quint8 flag = 0;
        EXPECT_EQ(run(m, c.x, c.y, &flag), M);
        // The inputs came in flagged as good, so the flag must have been set together with the
        // missing value.
        EXPECT_EQ(flag, MissingFlag);
    }
}

// "Missing result" (the value -1e10 goes on) and "failure" (the sample has
// no value whatever follows) differ once "?" looks at the result: a failure
// never reaches it.
TEST(MacroEvaluation, MissingOperandsGiveMissingResultsOrFailAsEachOperatorSays)
{
    // Each case runs with #1 missing and #2 equal to 3. In "#1 abs ? 1 2 IFTE" the missing value
    // passes through abs, "?" turns it into 0 and IFTE selects 2. In "#1 ! ? 1 2 IFTE" the "!"
    // fails, so the sample is missing and neither branch is reached. The "|" fails as well,
    // although its other operand is already true.
    struct Case
    {
        const char *postfix;
        double expected;
        quint8 flag;
    } cases[] = {
        {"#1 ?", 0.0, TestFlag},
        {"#2 ?", 1.0, TestFlag},
        {"#1 abs", M, MissingFlag},
        {"#1 abs ? 1 2 IFTE", 2.0, Good},
        {"#1 #2 + ? 1 2 IFTE", 2.0, Good},
        {"#2 #1 min ? 1 2 IFTE", 2.0, Good},
        {"#1 ! ? 1 2 IFTE", M, MissingFlag},
        {"#1 #2 < ? 1 2 IFTE", M, MissingFlag},
        {"#1 #2 & ? 1 2 IFTE", M, MissingFlag},
        {"#2 #1 | ? 1 2 IFTE", M, MissingFlag},
        {"#1 1 2 IFTE", M, MissingFlag},
        // The edge case: 5 for a present input, -99 for a missing one.
        {"#1 ? 5 -99 IFTE", -99.0, Good},
        {"#2 ? 5 -99 IFTE", 5.0, Good},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.postfix);
        RMacro m = compiled(QLatin1String(c.postfix));
        ASSERT_TRUE(m.isCompiled());
        quint8 flag = 0;
        // The missing input still carries the good flag here: it is recognised by its value and
        // not by its flag.
        EXPECT_EQ(run(m, M, 3.0, &flag), c.expected);
        EXPECT_EQ(flag, c.flag);
    }
}

TEST(MacroEvaluation, FlagsCarryTheWorstOperandAndTheChosenBranch)
{
    // The higher code is the worse flag. IFTE passes on the flag of the selected branch only: a
    // condition of 1 gives '4' from #1, a condition of 0 gives '8' from #2. An input that the
    // expression does not use has no influence, as "#1 sqrt" shows. As a signed byte 200 is -56,
    // below '0' with its 48.
    struct Case
    {
        const char *postfix;
        quint8 fx, fy, expected;
    } cases[] = {
        {"#1 #2 +", '4', '0', '4'},
        {"#1 #2 +", '0', '8', '8'},
        {"#1 sqrt", '4', '8', '4'},
        {"#1 #2 <", '1', '4', '4'},
        {"1 #1 #2 IFTE", '4', '8', '4'},
        {"0 #1 #2 IFTE", '4', '8', '8'},
        {"#2 ?", '4', '8', TestFlag},
        {"5", '4', '8', Good},
        // Compared as signed bytes: a flag above 127 is better than '0'.
        {"#1 #2 +", 200, '0', '0'},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.postfix);
        RMacro m = compiled(QLatin1String(c.postfix));
        quint8 flag = 0;
        // The value is ignored; 2 and 3 are present and valid for every case, so only the flags
        // decide.
        run(m, 2.0, 3.0, &flag, c.fx, c.fy);
        EXPECT_EQ(flag, c.expected);
    }
}

TEST(MacroEvaluation, RangesRegistersAndStationValues)
{
    // Inputs outside 0 to 10 fail; the range test applies to every later push.
    RMacro range = compiled(QStringLiteral("0 10 #1 RANGE #1 1 +"));
    ASSERT_TRUE(range.isCompiled());
    const double inputs[] = {-0.5, 0.0, 5.0, 10.0, 10.5, M};
    // Both bounds belong to the range: 0 gives 1 and 10 gives 11. The missing value lies outside
    // it and fails like -0.5 and 10.5.
    const double expected[] = {M, 1.0, 6.0, 11.0, M, M};
    for (size_t k = 0; k < std::size(inputs); ++k)
        EXPECT_EQ(run(range, inputs[k]), expected[k]) << inputs[k];

    // Registers keep their values from sample to sample.
    RMacro sum = compiled(QStringLiteral("%sum #1 + =%sum %sum"));
    ASSERT_TRUE(sum.isCompiled());
    // The register starts at 0, so the sums are 1, 3.5 and 7.5. The three calls depend on their
    // order and on using the same macro object.
    EXPECT_EQ(run(sum, 1.0), 1.0);
    EXPECT_EQ(run(sum, 2.5), 3.5);
    EXPECT_EQ(run(sum, 4.0), 7.5);

    // Calculated in steps: 100.5 * 1000 + 183 is 100683, the difference 330 - 30 is 300, their
    // product is 30204900, and adding -4000 gives 30200900. The subtraction would show longitude
    // and latitude being exchanged.
    RMacro station = compiled(QStringLiteral("%t 1000 * %d + %x %y - * %H +"));
    station.setStationValue(RMacro::TimeRegister, 100.5);
    station.setStationValue(RMacro::DayRegister, 183);
    station.setStationValue(RMacro::LongitudeRegister, 330);
    station.setStationValue(RMacro::LatitudeRegister, 30);
    station.setStationValue(RMacro::HeightRegister, -4000);
    EXPECT_EQ(run(station, 0), (100.5 * 1000 + 183) * 300 - 4000);
    // Station registers can be stored into as well.
    RMacro store = compiled(QStringLiteral("#1 =%x %x 2 *"));
    // The store takes 21 off the stack and "%x" brings it back, so the register holds the new
    // value within the same sample.
    EXPECT_EQ(run(store, 21), 42);
    // Every token that begins with "=" (other than "==") stores, whatever the
    // name after it.
    HUX::Status plainStatus = HUX::MacroErr;
    RMacro plain = compiled(QStringLiteral("#1 =v 2"), &plainStatus);
    EXPECT_EQ(plainStatus, HUX::NoErr);
    // The store has removed the input, so the 2 is the only value left. Had the 21 stayed, the
    // compilation would have failed with two values on the stack.
    EXPECT_EQ(run(plain, 21), 2);
}

TEST(MacroCompilation, ErrorsNameTheToken)
{
    // The message names the first token that is not understood and then quotes the rest of the
    // text. An empty expression gets the same message as one with too many values, since anything
    // but one remaining value is refused. The input limit grows with the expression: 14 for five
    // tokens, 10 for a single one.
    struct Case
    {
        const char *expression;
        const char *message;
    } cases[] = {
        {"1 2 3 +", "The expression leaves more than one value remaining on the stack."},
        {"+", "operator + requires more parameters."},
        {"", "The expression leaves more than one value remaining on the stack."},
        {" \r\n\t ", "The expression leaves more than one value remaining on the stack."},
        {"1 IFTE", "operator IFTE requires more parameters."},
        {"=%a 1", "operator =%a requires more parameters."},
        {"1 2 3 + foo 4 *", "Unrecognized pattern: foo\nUnrecognized part: 4 *"},
        {"1 bar", "Unrecognized pattern: bar"},
        {"1 RANGE", "Unrecognized pattern: RANGE"},
        {"1 2 + 3 RANGE", "Unrecognized pattern: RANGE"},
        {"#x", "Unrecognized pattern: #x"},
        {"1 nan", "Unrecognized pattern: nan"},
        {"1 inf +", "Unrecognized pattern: inf\nUnrecognized part: +"},
        // Five tokens: the slot table holds inputs #0 to #14 only.
        {"#15 1 + 2 *", "Input variable #15 is beyond the 14 inputs this expression can use."},
        {"#-1", "Input variable #-1 is beyond the 10 inputs this expression can use."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        // The status starts as success, so the expected error can only come from the compilation.
        HUX::Status status = HUX::NoErr;
        QString error;
        RMacro m = compiled(QLatin1String(c.expression), &status, &error);
        EXPECT_EQ(status, HUX::MacroErr);
        EXPECT_EQ(error, QString::fromLatin1(c.message));
        EXPECT_FALSE(m.isCompiled());
        // An uncompiled macro answers with the missing value and accepts a null flag pointer.
        EXPECT_EQ(m.evaluate(nullptr, M, TestFlag, MissingFlag), M);
    }
    HUX::Status status;
    // This is the other side of the limit: #14 is the last input that five tokens allow. It is
    // never set and reads as 0, so the result is (0 + 1) * 2.
    RMacro last = compiled(QStringLiteral("#14 1 + 2 *"), &status);
    EXPECT_EQ(status, HUX::NoErr);
    EXPECT_EQ(run(last, 0), 2.0);
}

// Inputs beyond the slot table are dropped, never written past its end.
TEST(MacroCompilation, InputsBeyondTheSlotTableAreNotWritten)
{
    RMacro m = compiled(QStringLiteral("#1"));
    ASSERT_EQ(m.slotCount(), 22);
    // The loop passes both ends of the table, from negative numbers to well beyond the 22 slots.
    // Input 1 is written on the way and has to keep its value and flag through the later calls.
    for (int k = -3; k < 40; ++k)
        m.setInputValue(k, 7.0, '4');
    // Slot 0 still holds 0, although the loop has tried the numbers around it.
    EXPECT_EQ(m.slotValue(0), 0.0);
    quint8 flag = 0;
    EXPECT_EQ(m.evaluate(&flag, M, TestFlag, MissingFlag), 7.0);
    EXPECT_EQ(flag, '4');
}

// GoogleTest builds a new fixture for every test, so each one gets an empty folder of its own,
// which QTemporaryDir removes at the end. File names can therefore be repeated between tests.
class MacroFiles : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }

    // The texts are chosen for the file format: a comment with a CR LF inside, an input name with
    // its own brackets, and an expression that ends with a line end.
    static RMacro sample()
    {
        int status = -1;
        QString error;
        RMacro m(QStringLiteral("Heat content"), QStringLiteral("J/m~^3"),
                 QStringLiteral("Two lines\r\nof comment"), QStringLiteral("#1 #2 * abs\n"), 3,
                 {QStringLiteral("Temperature [degC]"), QStringLiteral("Density")}, &status, &error);
        // An ASSERT would not compile here, because it returns without a value from a function
        // that returns a macro.
        EXPECT_EQ(status, HUX::NoErr) << qPrintable(error);
        return m;
    }
};

TEST_F(MacroFiles, WrittenLayout)
{
    RMacro m = sample();
    ASSERT_EQ(m.writeFile(path("a.mac")), HUX::NoErr);
    // Five blanks, a field of 60 characters for label and units, then the digits: the 3 given to
    // the constructor stands after "8.".
    const QByteArray label = "     " + QByteArray("Heat content [J/m~^3]").leftJustified(60) + " 8.3";
    // The CR LF in the comment is written as a plain LF, and the line end that closes the
    // expression is not doubled. Input lines are padded to the same 60 characters, and a blank
    // line separates them from the expression.
    const QByteArray expected = "HUX4.1 Macro\n"
                                "Two lines\nof comment\n"
                                ">|--->----------------------------------------------------------|>--|\n"
                              + label + "\n"
                              + "#1   " + QByteArray("Temperature [degC]").leftJustified(60) + "\n"
                              + "#2   " + QByteArray("Density").leftJustified(60) + "\n"
                              + "\n#1 #2 * abs\n";
    EXPECT_EQ(testsupport::readBytes(path("a.mac")), expected);
    // This checks the expected line itself: 5 blanks and 60 characters put the digits at offset
    // 65.
    EXPECT_EQ(label.indexOf(" 8.3"), 65);
}

TEST_F(MacroFiles, RoundTrip)
{
    RMacro m = sample();
    // The comment ends with a line end and the expression below does not; neither may gain or lose
    // one on the way through the file.
    m.setComment(QStringLiteral("ends with a line end\n"));
    m.setExpression(QStringLiteral("%s #1 + =%s\n%s"));
    // The name "12C" begins with digits and is written after "#3" and some blanks, so the reader
    // must not take those digits for part of the input number.
    m.setInputNames({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("12C")});
    ASSERT_EQ(m.writeFile(path("b.mac")), HUX::NoErr);
    // The setters above changed the macro, and a successful write marks it as unmodified.
    EXPECT_FALSE(m.isModified());

    int status = -1;
    QString error;
    // This constructor reads the file and compiles the expression too, hence the check of
    // isCompiled() further down.
    RMacro r(path("b.mac"), &status, &error);
    ASSERT_EQ(status, HUX::NoErr) << qPrintable(error);
    EXPECT_EQ(r.label(), m.label());
    EXPECT_EQ(r.units(), m.units());
    EXPECT_EQ(r.comment(), m.comment());
    EXPECT_EQ(r.digits(), 3);
    EXPECT_EQ(r.inputNames(), m.inputNames());
    EXPECT_EQ(r.expression(), m.expression());
    EXPECT_TRUE(r.isCompiled());

    // An empty comment writes no line, empty units no brackets.
    RMacro plain;
    ASSERT_EQ(plain.writeFile(path("c.mac")), HUX::NoErr);
    // A default macro gets the header 4.0 where the sample gets 4.1. The separator follows the
    // header at once, which shows that no comment line was written.
    EXPECT_TRUE(testsupport::readBytes(path("c.mac")).startsWith("HUX4.0 Macro\n>|--->"));
    RMacro back;
    ASSERT_EQ(back.readFile(path("c.mac")), HUX::NoErr);
    EXPECT_EQ(back.label(), QStringLiteral("New Macro"));
    EXPECT_EQ(back.units(), QString());
    EXPECT_EQ(back.comment(), QString());
    EXPECT_EQ(back.expression(), QStringLiteral("1\n"));
    EXPECT_TRUE(back.inputNames().isEmpty());
}

TEST_F(MacroFiles, HandWrittenFilesWithCrLfLineEnds)
{
    const QByteArray labelLine =
        "     " + QByteArray("Sigma [kg/m3]").leftJustified(60) + " 8.4";
    // The input lines here have no padding, and the expression is spread over two lines, as an
    // editor might leave them.
    const QByteArray lf = "HUX4.0 Macro\nfirst\nsecond\n"
                          ">|--->----------------------------------------------------------|>--|\n"
                        + labelLine + "\n#1   Salinity\n#2   Temperature [degC]\n\n#1\n#2 +\n";
    // The second form has two carriage returns per line; neither may end up in a name, the comment
    // or the expression.
    for (const char *end : {"\r\n", "\r\r\n"}) {
        SCOPED_TRACE(end == QByteArray("\r\n") ? "CR LF" : "CR CR LF");
        QByteArray text = lf;
        text.replace("\n", end);
        ASSERT_TRUE(testsupport::writeBytes(path("d.mac"), text));
        RMacro m;
        ASSERT_EQ(m.readFile(path("d.mac")), HUX::NoErr) << qPrintable(HUX::lastErrorText());
        EXPECT_EQ(m.comment(), QStringLiteral("first\nsecond"));
        EXPECT_EQ(m.label(), QStringLiteral("Sigma"));
        EXPECT_EQ(m.units(), QStringLiteral("kg/m3"));
        EXPECT_EQ(m.digits(), 4);
        EXPECT_EQ(m.inputNames(), QStringList({QStringLiteral("Salinity"),
                                                QStringLiteral("Temperature [degC]")}));
        EXPECT_EQ(m.expression(), QStringLiteral("#1\n#2 +\n"));
        ASSERT_EQ(m.compileExpression(), HUX::NoErr);
        // The line end inside the expression separates tokens like a blank, so the macro computes
        // 35 + 2.
        EXPECT_EQ(run(m, 35, 2), 37);
        // Written again, the file has LF line ends only.
        ASSERT_EQ(m.writeFile(path("e.mac")), HUX::NoErr);
        EXPECT_FALSE(testsupport::readBytes(path("e.mac")).contains('\r'));
    }
}

TEST_F(MacroFiles, LabelsAndUnitsAreCutAndBracketsAreOptional)
{
    RMacro m;
    m.setLabel(QString(50, QLatin1Char('L')));
    // The 50 letters, a blank and the opening bracket use 52 of 59 characters, which leaves 7 for
    // the units: "micromo". The closing bracket is lost, and the reader has to accept units
    // without one.
    m.setUnits(QStringLiteral("micromol per kilogram"));
    ASSERT_EQ(m.writeFile(path("f.mac")), HUX::NoErr);
    const QList<QByteArray> lines = testsupport::readBytes(path("f.mac")).split('\n');
    // Without a comment the label is the third line; the size is checked before it is indexed.
    ASSERT_GE(lines.size(), 3);
    // 59 characters of label and units, a blank, then the digits.
    EXPECT_EQ(lines[2].mid(5, 60), QByteArray(50, 'L') + " [micromo ");
    RMacro r;
    ASSERT_EQ(r.readFile(path("f.mac")), HUX::NoErr);
    EXPECT_EQ(r.label(), m.label());
    EXPECT_EQ(r.units(), QStringLiteral("micromo"));

    const QByteArray noBrackets = "HUX4.0 Macro\n>|--->\n     "
                                + QByteArray("Plain label").leftJustified(60) + " 8.1\n\n1\n";
    ASSERT_TRUE(testsupport::writeBytes(path("g.mac"), noBrackets));
    // The same macro object still holds units from the previous file, so the empty string also
    // shows that reading replaces them.
    ASSERT_EQ(r.readFile(path("g.mac")), HUX::NoErr);
    EXPECT_EQ(r.label(), QStringLiteral("Plain label"));
    EXPECT_EQ(r.units(), QString());
    EXPECT_EQ(r.digits(), 1);
}

TEST_F(MacroFiles, TextsOutsideWindows1252AreKept)
{
    RMacro m;
    m.setLabel(QStringLiteral("Temp \u00b5 \u00b0"));
    ASSERT_EQ(m.writeFile(path("h.mac")), HUX::NoErr);
    // Windows-1252 when it can hold the text.
    EXPECT_TRUE(testsupport::readBytes(path("h.mac")).contains("Temp \xb5 \xb0"));
    RMacro r;
    ASSERT_EQ(r.readFile(path("h.mac")), HUX::NoErr);
    EXPECT_EQ(r.label(), m.label());

    // Theta is not part of Windows-1252, so the text has to be stored in another encoding. The
    // reader gets no hint from the caller and must recognise from the file which one was used.
    m.setLabel(QStringLiteral("\u03b8 \u2013 \u00b5"));
    ASSERT_EQ(m.writeFile(path("h.mac")), HUX::NoErr);
    ASSERT_EQ(r.readFile(path("h.mac")), HUX::NoErr);
    EXPECT_EQ(r.label(), m.label());
}

TEST_F(MacroFiles, DamagedFilesAreRefusedAndLeaveTheMacro)
{
    const QByteArray sep = ">|--->----------------------------------------------------------|>--|\n";
    const QByteArray label = "     " + QByteArray("L [u]").leftJustified(60) + " 8.2\n";
    // Each text departs from a valid file in one respect. In "digits cut" the label line has 69
    // characters before its line end, and keeping 68 leaves " 8." without the final digit.
    struct Case
    {
        const char *name;
        QByteArray text;
    } cases[] = {
        {"version 2", "HUX4.2 Macro\n" + sep + label + "\n1\n"},
        {"no version", "HUX4.x Macro\n" + sep + label + "\n1\n"},
        {"other file", "HUX3.0 Macro\n" + sep + label + "\n1\n"},
        {"empty", ""},
        {"no separator", "HUX4.0 Macro\ncomment\n"},
        {"no label line", "HUX4.0 Macro\n" + sep},
        {"no digits", "HUX4.0 Macro\n" + sep + "     L [u]\n\n1\n"},
        {"digits cut", "HUX4.0 Macro\n" + sep + label.left(68) + "\n\n1\n"},
        {"ends after inputs", "HUX4.0 Macro\n" + sep + label + "#1   a\n"},
    };
    // One macro serves all the cases, so a refused file that changed anything would be noticed in
    // the checks after the read.
    RMacro m = sample();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testsupport::writeBytes(path("bad.mac"), c.text));
        // The two ways of reading report differently: readFile() separates a damaged file from one
        // that cannot be opened, while the constructor gives MacroErr for both and puts the reason
        // into the text.
        EXPECT_EQ(m.readFile(path("bad.mac")), HUX::FileReadErr);
        EXPECT_EQ(m.label(), QStringLiteral("Heat content"));
        EXPECT_TRUE(m.isCompiled());
        int status = -1;
        QString error;
        RMacro fromFile(path("bad.mac"), &status, &error);
        EXPECT_EQ(status, HUX::MacroErr);
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(m.readFile(path("none.mac")), HUX::FileOpenErr);
    int status = -1;
    // The error text is optional for this constructor.
    RMacro missing(path("none.mac"), &status, nullptr);
    EXPECT_EQ(status, HUX::MacroErr);

    // A file that reads but does not compile.
    ASSERT_TRUE(testsupport::writeBytes(path("bad.mac"), "HUX4.0 Macro\n" + sep + label + "\n1 2\n"));
    QString error;
    // The file is well formed, but "1 2" leaves two values on the stack, so the message comes from
    // the compiler and not from the reader.
    RMacro uncompiled(path("bad.mac"), &status, &error);
    EXPECT_EQ(status, HUX::MacroErr);
    EXPECT_EQ(error, QStringLiteral("The expression leaves more than one value remaining on the stack."));
}

TEST_F(MacroFiles, FailedWritesAreReportedAndKeepTheOldFile)
{
    RMacro m = sample();
    // The parent folder does not exist, and writing does not create it. The message has to name
    // the file.
    EXPECT_EQ(m.writeFile(path("no/such/folder/a.mac")), HUX::FileWriteErr);
    EXPECT_TRUE(HUX::lastErrorText().contains(QLatin1String("a.mac")));

    ASSERT_EQ(m.writeFile(path("kept.mac")), HUX::NoErr);
    const QByteArray before = testsupport::readBytes(path("kept.mac"));
    // The new label would appear in the file if the write went through, and it sets the modified
    // mark that must survive the failure.
    m.setLabel(QStringLiteral("changed"));
    // A folder that cannot take the temporary file: the old file stays.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // The status is only stored here. The permissions must be restored before any check can leave
    // the test, or the temporary folder could not be emptied.
    const HUX::Status status = m.writeFile(path("kept.mac"));
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ExeOwner);
    // Permission bits do not stop the superuser, so under that account the write succeeds and the
    // checks below would fail for no fault of the program.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into read-only folders";
    EXPECT_EQ(status, HUX::FileWriteErr);
    // Changes that never reached the disk must still count as unsaved.
    EXPECT_TRUE(m.isModified());
    EXPECT_EQ(testsupport::readBytes(path("kept.mac")), before);
}

} // namespace rmacro_test
