#include "rmacro.h"

#include "huxerror.h"
#include "huxqualityflagset.h"
#include "rdrvdvariable.h"

#include <QRegularExpression>

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

const char *const StationNames[RMacro::StationRegisterCount] = {"%t", "%d", "%x", "%y", "%H"};

struct Operator
{
    const char *token;
    int code;
    int operands;
};

const Operator Operators[] = {
    {"+", RMacro::Add, 2},         {"-", RMacro::Subtract, 2},
    {"*", RMacro::Multiply, 2},    {"/", RMacro::Divide, 2},
    {"**", RMacro::Power, 2},      {"^", RMacro::Power, 2},
    {"min", RMacro::Min, 2},       {"max", RMacro::Max, 2},
    {"==", RMacro::Equal, 2},      {"<=", RMacro::LessEqual, 2},
    {">=", RMacro::GreaterEqual, 2}, {"!=", RMacro::NotEqual, 2},
    {"<", RMacro::Less, 2},        {">", RMacro::Greater, 2},
    {"&", RMacro::And, 2},         {"|", RMacro::Or, 2},
    {"exp", RMacro::Exp, 1},       {"ln", RMacro::Ln, 1},
    {"sqrt", RMacro::Sqrt, 1},     {"sin", RMacro::Sin, 1},
    {"cos", RMacro::Cos, 1},       {"tan", RMacro::Tan, 1},
    {"abs", RMacro::Abs, 1},       {"int", RMacro::Int, 1},
    {"floor", RMacro::Floor, 1},   {"ceil", RMacro::Ceil, 1},
    {"!", RMacro::Not, 1},         {"cot", RMacro::Cot, 1},
    {"arccos", RMacro::ArcCos, 1}, {"arcsin", RMacro::ArcSin, 1},
    {"arctan", RMacro::ArcTan, 1}, {"arccot", RMacro::ArcCot, 1},
    {"?", RMacro::IsPresent, 1},   {"IFTE", RMacro::IfThenElse, 3},
};

const Operator *findOperator(const QString &token)
{
    for (const Operator &op : Operators) {
        if (token == QLatin1String(op.token))
            return &op;
    }
    return nullptr;
}

int stationIndex(const QString &token)
{
    for (int k = 0; k < RMacro::StationRegisterCount; ++k) {
        if (token == QLatin1String(StationNames[k]))
            return k;
    }
    return -1;
}

bool readNumber(const QString &token, double *value)
{
    bool ok = false;
    *value = token.toDouble(&ok);
    return ok && std::isfinite(*value);
}

bool readInteger(const QString &text, int *value)
{
    bool ok = false;
    *value = text.toInt(&ok, 10);
    return ok;
}

quint8 worseFlag(quint8 a, quint8 b)
{
    return static_cast<qint8>(a) >= static_cast<qint8>(b) ? a : b;
}

bool isComparisonOrLogic(int code)
{
    return (code >= RMacro::Equal && code <= RMacro::Or);
}

// One operand: false when the operation fails for the value.
bool unary(int code, double x, double *result)
{
    switch (code) {
    case RMacro::Exp:
        *result = std::exp(x);
        return true;
    case RMacro::Ln:
        if (x <= 0.0)
            return false;
        *result = std::log(x);
        return true;
    case RMacro::Sqrt:
        if (x < 0.0)
            return false;
        *result = std::sqrt(x);
        return true;
    case RMacro::Sin:
        *result = std::sin(x);
        return true;
    case RMacro::Cos:
        *result = std::cos(x);
        return true;
    case RMacro::Tan:
        *result = std::tan(x);
        return true;
    case RMacro::Abs:
        *result = std::fabs(x);
        return true;
    case RMacro::Int:
        *result = std::trunc(x);
        return true;
    case RMacro::Floor:
        *result = std::floor(x);
        return true;
    case RMacro::Ceil:
        *result = std::ceil(x);
        return true;
    case RMacro::Not:
        *result = x == 0.0 ? 1.0 : 0.0;
        return true;
    case RMacro::Cot: {
        const double t = std::tan(x);
        if (t == 0.0)
            return false;
        *result = 1.0 / t;
        return true;
    }
    case RMacro::ArcCos:
        if (std::fabs(x) > 1.0)
            return false;
        *result = std::acos(x);
        return true;
    case RMacro::ArcSin:
        if (std::fabs(x) > 1.0)
            return false;
        *result = std::asin(x);
        return true;
    case RMacro::ArcTan:
        *result = std::atan(x);
        return true;
    case RMacro::ArcCot:
        // The inverse of cot on (0, pi): continuous through 0, where it is
        // pi/2. (pi - arctan(-x) would be pi + arctan x, which lies beyond
        // pi for every positive x.)
        *result = Pi / 2.0 - std::atan(x);
        return true;
    default:
        return false;
    }
}

bool binary(int code, double a, double b, double *result)
{
    switch (code) {
    case RMacro::Add:
        *result = a + b;
        return true;
    case RMacro::Subtract:
        *result = a - b;
        return true;
    case RMacro::Multiply:
        *result = a * b;
        return true;
    case RMacro::Divide:
        if (b == 0.0)
            return false;
        *result = a / b;
        return true;
    case RMacro::Power:
        *result = std::pow(a, b);
        return true;
    case RMacro::Min:
        *result = std::min(a, b);
        return true;
    case RMacro::Max:
        *result = std::max(a, b);
        return true;
    case RMacro::Equal:
        *result = a == b;
        return true;
    case RMacro::LessEqual:
        *result = a <= b;
        return true;
    case RMacro::GreaterEqual:
        *result = a >= b;
        return true;
    case RMacro::NotEqual:
        *result = a != b;
        return true;
    case RMacro::Less:
        *result = a < b;
        return true;
    case RMacro::Greater:
        *result = a > b;
        return true;
    case RMacro::And:
        *result = a != 0.0 && b != 0.0;
        return true;
    case RMacro::Or:
        *result = a != 0.0 || b != 0.0;
        return true;
    default:
        return false;
    }
}

} // namespace

QString RMacro::normalizedLineEnds(const QString &text)
{
    QString result = text;
    static const QRegularExpression crlf(QStringLiteral("\r+\n"));
    result.replace(crlf, QStringLiteral("\n"));
    return result;
}

RMacro::RMacro()
{
    reset();
}

RMacro::RMacro(const QString &label, const QString &units, const QString &comment,
               const QString &expression, int digits, const QStringList &inputNames,
               int *status, QString *errorText)
{
    reset();
    m_label = label;
    m_units = units;
    m_comment = normalizedLineEnds(comment);
    m_expression = normalizedLineEnds(expression);
    m_digits = digits;
    m_inputNames = inputNames;
    const HUX::Status result = compileExpression(errorText);
    if (status)
        *status = result;
}

RMacro::RMacro(const QString &path, int *status, QString *errorText)
{
    reset();
    HUX::Status result = HUX::MacroErr;
    QString text;
    if (readFile(path) != HUX::NoErr)
        text = HUX::lastErrorText();
    else
        result = compileExpression(&text) == HUX::NoErr ? HUX::NoErr : HUX::MacroErr;
    if (status)
        *status = result;
    if (errorText)
        *errorText = result == HUX::NoErr ? QString() : text;
}

RMacro::RMacro(const RDrvdVariable &variable, int *status, QString *errorText)
{
    reset();
    m_label = variable.label();
    m_units = variable.units();
    m_digits = variable.significantDigits();
    m_expression = normalizedLineEnds(variable.textParam(1, QStringLiteral("1\n")));
    setInputVariables(variable);
    m_modified = false;
    const HUX::Status result = compileExpression(errorText);
    if (status)
        *status = result;
}

void RMacro::reset()
{
    m_label = QStringLiteral("New Macro");
    m_units.clear();
    m_comment.clear();
    m_expression = QStringLiteral("1\n");
    m_digits = 2;
    m_inputNames.clear();
    m_modified = false;
    m_slotValues.clear();
    m_slotFlags.clear();
    m_firstInputSlot = -1;
    std::fill(std::begin(m_stationSlots), std::end(m_stationSlots), -1);
    m_program.clear();
    m_valueStack.clear();
    m_flagStack.clear();
    m_namedSlots.clear();
    m_ranges.clear();
    m_nextSlot = 0;
}

void RMacro::setLabel(const QString &label)
{
    m_label = label;
    m_modified = true;
}

void RMacro::setUnits(const QString &units)
{
    m_units = units;
    m_modified = true;
}

void RMacro::setComment(const QString &comment)
{
    m_comment = normalizedLineEnds(comment);
    m_modified = true;
}

void RMacro::setExpression(const QString &expression)
{
    m_expression = normalizedLineEnds(expression);
    m_modified = true;
}

void RMacro::setDigits(int digits)
{
    m_digits = digits;
    m_modified = true;
}

void RMacro::setInputNames(const QStringList &names)
{
    m_inputNames = names;
    m_modified = true;
}

int RMacro::setInputVariables(const RDrvdVariable &variable)
{
    QStringList names;
    const int n = variable.inputIds().size();
    for (int i = 0; i < n; ++i) {
        if (const HUXVariable *input = variable.inputVariable(i))
            names << input->displayLabel(false, false);
    }
    setInputNames(names);
    return names.size();
}

int RMacro::addSlot(const QString &name)
{
    auto it = m_namedSlots.constFind(name);
    if (it != m_namedSlots.constEnd())
        return it.value();
    const int slot = m_nextSlot++;
    m_namedSlots.insert(name, slot);
    return slot;
}

int RMacro::pushInstruction(int slot)
{
    auto range = m_ranges.constFind(slot);
    if (range != m_ranges.constEnd())
        m_program.push_back({RangeTest, {range.value().first, range.value().second, slot}});
    m_program.push_back({Push, {slot, -1, -1}});
    return 1;
}

HUX::Status RMacro::compileExpression(QString *errorText)
{
    QString localText;
    QString &error = errorText ? *errorText : localText;
    error.clear();
    m_program.clear();
    m_namedSlots.clear();
    m_ranges.clear();
    m_nextSlot = 0;

    static const QRegularExpression separators(QStringLiteral("[ \t\r\n]+"));
    const QStringList tokens = m_expression.split(separators, Qt::SkipEmptyParts);
    const int n = tokens.size();
    m_slotValues.fill(0.0, 2 * (n + 10));
    m_slotFlags.fill(static_cast<quint8>(HUXQualityFlagSet(HUXQualityFlagSet::HUX).goodFlag()),
                     2 * (n + 10));
    for (int k = 0; k < StationRegisterCount; ++k)
        m_stationSlots[k] = n + k;
    m_firstInputSlot = n + 10;

    auto fail = [&](const QString &text) {
        m_program.clear();
        error = text;
        return HUX::fail(HUX::MacroErr, text);
    };

    int depth = 0;
    for (int t = 0; t < n; ++t) {
        const QString &token = tokens[t];
        double number = 0.0;
        int k = 0;
        if (token.startsWith(QLatin1Char('#')) && readInteger(token.mid(1), &k)) {
            // The slot table ends at input n + 9.
            if (k < 0 || k > n + 9)
                return fail(QStringLiteral("Input variable %1 is beyond the %2 inputs this "
                                           "expression can use.")
                                .arg(token)
                                .arg(n + 9));
            depth += pushInstruction(m_firstInputSlot + k);
        } else if (stationIndex(token) >= 0) {
            depth += pushInstruction(m_stationSlots[stationIndex(token)]);
        } else if (token.startsWith(QLatin1Char('%'))) {
            depth += pushInstruction(addSlot(token));
        } else if (readNumber(token, &number)) {
            const int slot = addSlot(token);
            m_slotValues[slot] = number;
            depth += pushInstruction(slot);
        } else if (token.startsWith(QLatin1Char('=')) && token != QLatin1String("==")) {
            // Any name may be stored into; only "%" names can be pushed back.
            if (depth < 1)
                return fail(QStringLiteral("operator %1 requires more parameters.").arg(token));
            const QString name = token.mid(1);
            const int station = stationIndex(name);
            const int slot = station >= 0 ? m_stationSlots[station] : addSlot(name);
            m_program.push_back({Store, {slot, -1, -1}});
            --depth;
        } else if (token == QLatin1String("RANGE") && m_program.size() >= 3
                   && m_program[m_program.size() - 1].code == Push
                   && m_program[m_program.size() - 2].code == Push
                   && m_program[m_program.size() - 3].code == Push) {
            int rangeSlots[3];
            for (int j = 2; j >= 0; --j) {
                rangeSlots[j] = m_program.back().slot[0];
                m_program.pop_back();
                // A push of a slot that had a range of its own goes with its test.
                if (!m_program.empty() && m_program.back().code == RangeTest
                    && m_program.back().slot[2] == rangeSlots[j])
                    m_program.pop_back();
            }
            m_ranges.insert(rangeSlots[2], qMakePair(rangeSlots[0], rangeSlots[1]));
            depth -= 3;
        } else if (const Operator *op = findOperator(token)) {
            if (depth < op->operands)
                return fail(QStringLiteral("operator %1 requires more parameters.").arg(token));
            m_program.push_back({op->code, {op->operands, -1, -1}});
            depth += 1 - op->operands;
        } else {
            QString text = QStringLiteral("Unrecognized pattern: ") + token;
            if (t + 1 < n)
                text += QStringLiteral("\nUnrecognized part: ") + tokens.mid(t + 1).join(QLatin1Char(' '));
            return fail(text);
        }
    }
    if (depth != 1)
        return fail(QStringLiteral("The expression leaves more than one value remaining on the stack."));
    return HUX::NoErr;
}

void RMacro::setInputValue(int k, double value, quint8 flag)
{
    const int slot = m_firstInputSlot + k;
    if (m_firstInputSlot < 0 || k < 0 || slot >= m_slotValues.size())
        return;
    m_slotValues[slot] = value;
    m_slotFlags[slot] = flag;
}

void RMacro::setInputValue(int k, double value)
{
    const int slot = m_firstInputSlot + k;
    if (m_firstInputSlot < 0 || k < 0 || slot >= m_slotValues.size())
        return;
    m_slotValues[slot] = value;
}

void RMacro::setStationValue(StationRegister which, double value)
{
    const int slot = stationSlot(which);
    if (slot >= 0 && slot < m_slotValues.size())
        m_slotValues[slot] = value;
}

int RMacro::stationSlot(StationRegister which) const
{
    return which >= 0 && which < StationRegisterCount ? m_stationSlots[which] : -1;
}

double RMacro::evaluate(quint8 *flag, double missing, quint8 testFlag, quint8 missingFlag)
{
    quint8 localFlag = 0;
    quint8 &flagOut = flag ? *flag : localFlag;
    flagOut = missingFlag;
    m_valueStack.clear();
    m_flagStack.clear();
    std::vector<double> &values = m_valueStack;
    std::vector<quint8> &flags = m_flagStack;
    auto push = [&](double v, quint8 f) {
        values.push_back(v);
        flags.push_back(f);
    };
    auto pop = [&](double &v, quint8 &f) {
        v = values.back();
        f = flags.back();
        values.pop_back();
        flags.pop_back();
    };

    for (const Instruction &in : m_program) {
        // Operators carry their operand count in the first slot field.
        const int need = in.code == Push || in.code == RangeTest ? 0
                       : in.code == Store                       ? 1
                                                                 : in.slot[0];
        if (need < 1 && in.code != Push && in.code != RangeTest)
            return missing;
        if (int(values.size()) < need)
            return missing;
        switch (in.code) {
        case Push:
            push(m_slotValues[in.slot[0]], m_slotFlags[in.slot[0]]);
            continue;
        case RangeTest: {
            const double x = m_slotValues[in.slot[2]];
            if (x < m_slotValues[in.slot[0]] || x > m_slotValues[in.slot[1]])
                return missing;
            continue;
        }
        case Store: {
            double v;
            quint8 f;
            pop(v, f);
            m_slotValues[in.slot[0]] = v;
            m_slotFlags[in.slot[0]] = f;
            continue;
        }
        case IsPresent: {
            double v;
            quint8 f;
            pop(v, f);
            push(v == missing ? 0.0 : 1.0, testFlag);
            continue;
        }
        case IfThenElse: {
            double c, t, e;
            quint8 cf, tf, ef;
            pop(e, ef);
            pop(t, tf);
            pop(c, cf);
            if (c == missing)
                return missing;
            // A condition that is not a number differs from 0.
            if (c != 0.0)
                push(t, tf);
            else
                push(e, ef);
            continue;
        }
        default:
            break;
        }
        double result = 0.0;
        if (need == 1) {
            double x;
            quint8 f;
            pop(x, f);
            if (x == missing) {
                if (in.code == Not)
                    return missing;
                push(missing, missingFlag);
                continue;
            }
            if (!unary(in.code, x, &result) || !std::isfinite(result))
                return missing;
            push(result, f);
        } else {
            double a, b;
            quint8 fa, fb;
            pop(b, fb);
            pop(a, fa);
            if (a == missing || b == missing) {
                if (isComparisonOrLogic(in.code))
                    return missing;
                push(missing, missingFlag);
                continue;
            }
            // An overflow or a power without a real value gives no value
            // rather than an infinity or a NaN in plots and exports.
            if (!binary(in.code, a, b, &result) || !std::isfinite(result))
                return missing;
            push(result, worseFlag(fa, fb));
        }
    }
    if (values.size() != 1)
        return missing;
    flagOut = flags.back();
    return values.back();
}
