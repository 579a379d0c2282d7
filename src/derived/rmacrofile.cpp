// Reading and writing macro files (".mac"); the layout is described in
// rmacro.h.

#include "rmacro.h"

#include "fileutils.h"
#include <QFileInfo>
#include "huxerror.h"
#include "platform.h"

#include <QFile>
#include <QTextCodec>

namespace {

const char *const Separator = ">|--->----------------------------------------------------------|>--|";
const char *const SeparatorMark = ">|--->";

// Where the label field and the digits begin on the label line.
constexpr int LabelColumn = 5;
constexpr int NumbersColumn = 65;
constexpr int NameWidth = 60;

struct Line
{
    QString text;
    bool ended;
};

// UTF-8 when the bytes are valid UTF-8, else the local 8-bit encoding.
QString decodeText(const QByteArray &bytes)
{
    QTextCodec::ConverterState state;
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(),
                                                                       bytes.size(), &state);
    return state.invalidChars == 0 ? text : Platform::fromLocal8Bit(bytes);
}

// The lines without their line ends (LF, CR LF or CR CR LF).
QVector<Line> splitLines(const QString &text)
{
    QVector<Line> lines;
    int start = 0;
    while (start < text.size()) {
        const int end = text.indexOf(QLatin1Char('\n'), start);
        QString line = text.mid(start, end < 0 ? -1 : end - start);
        bool ended = end >= 0;
        while (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
            ended = true;
        }
        lines.append({line, ended});
        if (end < 0)
            break;
        start = end + 1;
    }
    return lines;
}

// The integer at pos after blanks, as "%d" reads it; pos moves past it.
bool leadingInt(const QString &text, int &pos, int *value)
{
    while (pos < text.size() && (text[pos] == QLatin1Char(' ') || text[pos] == QLatin1Char('\t')))
        ++pos;
    int end = pos;
    if (end < text.size() && (text[end] == QLatin1Char('-') || text[end] == QLatin1Char('+')))
        ++end;
    const int digitsStart = end;
    while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128)
        ++end;
    if (end == digitsStart)
        return false;
    bool ok = false;
    *value = text.mid(pos, end - pos).toInt(&ok);
    pos = end;
    return ok;
}

QString fitted(const QString &text)
{
    return text.left(NameWidth - 1).leftJustified(NameWidth, QLatin1Char(' '));
}

HUX::Status readFailure(const QString &path, const QString &what)
{
    return HUX::fail(HUX::FileReadErr, QStringLiteral("%1: %2").arg(path, what));
}

} // namespace

QByteArray RMacro::fileText() const
{
    const bool extended = m_expression.contains(QLatin1String("abs"))
                       || m_expression.contains(QLatin1String("=%"));
    QString text = QStringLiteral("HUX4.%1 Macro\n").arg(extended ? 1 : 0);
    if (!m_comment.isEmpty())
        text += m_comment + QLatin1Char('\n');
    text += QLatin1String(Separator) + QLatin1Char('\n');
    QString labelText = m_label;
    if (!m_units.isEmpty())
        labelText += QStringLiteral(" [%1]").arg(m_units);
    text += QStringLiteral("     ") + fitted(labelText)
          + QString::asprintf("%2d.%1d\n", 8, m_digits);
    for (int k = 0; k < m_inputNames.size(); ++k)
        text += QStringLiteral("#%1   ").arg(k + 1) + fitted(m_inputNames[k]) + QLatin1Char('\n');
    text += QLatin1Char('\n');
    text += m_expression;
    // Texts the local 8-bit encoding cannot hold go out as UTF-8, which the
    // reader recognises, rather than with question marks.
    QTextCodec *codec = Platform::local8BitCodec();
    return codec->canEncode(text) ? codec->fromUnicode(text) : text.toUtf8();
}

HUX::Status RMacro::writeFile(const QString &path)
{
    QString error;
    if (!writeWholeFile(path, fileText(), &error))
        return HUX::fail(HUX::FileWriteErr,
                         QStringLiteral("%1: the macro could not be written: %2").arg(path, error));
    m_modified = false;
    return HUX::NoErr;
}

HUX::Status RMacro::readFile(const QString &path)
{
    QFile file(path);
    QString why;
    if (QFileInfo::exists(path) && !isRegularFileToRead(path, &why))
        return HUX::fail(HUX::FileOpenErr, why);
    if (!file.open(QIODevice::ReadOnly))
        return HUX::fail(HUX::FileOpenErr,
                         QStringLiteral("%1: %2").arg(path, file.errorString()));
    const QVector<Line> lines = splitLines(decodeText(file.readAll()));
    if (file.error() != QFileDevice::NoError)
        return readFailure(path, file.errorString());

    int at = 0;
    int version = 0;
    int pos = 5;
    if (lines.isEmpty() || !lines[0].text.startsWith(QLatin1String("HUX4."))
        || !leadingInt(lines[0].text, pos, &version))
        return readFailure(path, QStringLiteral("this is not a macro file"));
    if (version > 1)
        return readFailure(path, QStringLiteral("macro files of version %1 are not known")
                                     .arg(version));
    ++at;

    QString comment;
    while (at < lines.size() && !lines[at].text.contains(QLatin1String(SeparatorMark)))
        comment += lines[at++].text + QLatin1Char('\n');
    if (at >= lines.size())
        return readFailure(path, QStringLiteral("the file ends before the separator line"));
    comment.chop(1);
    ++at;

    if (at >= lines.size())
        return readFailure(path, QStringLiteral("the file ends before the label line"));
    const QString &labelLine = lines[at++].text;
    int digitsWidth = 0, digits = 0;
    pos = NumbersColumn;
    if (!leadingInt(labelLine, pos, &digitsWidth) || pos >= labelLine.size()
        || labelLine[pos] != QLatin1Char('.') || !leadingInt(labelLine, ++pos, &digits))
        return readFailure(path, QStringLiteral("the label line gives no number of digits"));
    const QString field = labelLine.mid(LabelColumn, NumbersColumn - LabelColumn);
    const int open = field.indexOf(QLatin1Char('['));
    QString label = (open < 0 ? field : field.left(open)).trimmed();
    QString units;
    if (open >= 0) {
        const int close = field.indexOf(QLatin1Char(']'), open + 1);
        // A label with units cut to fit the field may have lost its "]".
        units = field.mid(open + 1, close < 0 ? -1 : close - open - 1).trimmed();
    }

    QStringList names;
    for (; at < lines.size() && lines[at].text.startsWith(QLatin1Char('#')); ++at) {
        const QString &line = lines[at].text;
        int from = 1;
        while (from < line.size() && line[from].isDigit())
            ++from;
        names << line.mid(from).trimmed();
    }
    if (at >= lines.size())
        return readFailure(path, QStringLiteral("the file ends before the expression"));
    ++at;
    QString expression;
    for (; at < lines.size(); ++at)
        expression += lines[at].text + (lines[at].ended ? QStringLiteral("\n") : QString());

    m_label = label;
    m_units = units;
    m_comment = comment;
    m_digits = digits;
    m_inputNames = names;
    m_expression = expression;
    m_modified = false;
    // The program of the previous expression no longer applies.
    m_program.clear();
    return HUX::NoErr;
}
