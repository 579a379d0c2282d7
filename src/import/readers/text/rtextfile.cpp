#include "rtextfile.h"

#include "platform.h"
#include "rmessagelog.h"
#include "textutils.h"

#include <QFileInfo>
#include <QTextCodec>

#include <cstring>

namespace {

constexpr int chunkSize = 64 * 1024;

// The check also gives the decoded text, so that a valid line is decoded
// once; the codec drops a leading byte-order mark, which the text keeps.
bool isValidUtf8(const char *bytes, int size, QString *text)
{
    QTextCodec::ConverterState state;
    // Looked up once: the lookup by name locks and compares codec names,
    // and every line of a file without a codec comes here.
    static QTextCodec *const utf8 = QTextCodec::codecForName("UTF-8");
    *text = utf8->toUnicode(bytes, size, &state);
    if (state.invalidChars != 0 || state.remainingChars != 0)
        return false;
    if (size >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0)
        *text = QString::fromUtf8(bytes, size);
    return true;
}

// Plain ASCII, as nearly every line of a data file is, reads the same in
// UTF-8 and Windows-1252, and Latin-1 decodes it fastest.
bool isAscii(const char *bytes, int size)
{
    unsigned char any = 0;
    for (int i = 0; i < size; ++i)
        any |= static_cast<unsigned char>(bytes[i]);
    return any < 0x80;
}

} // namespace

RTextFile::RTextFile(const QString &path, QTextCodec *codec)
    : m_path(path), m_file(path), m_codec(codec)
{
    m_total = m_file.exists() ? m_file.size() : 0;
}

RTextFile::~RTextFile()
{
    close();
}

bool RTextFile::open()
{
    close();
    noteUntoldCut();
    m_lineNumber = 0;
    m_consumed = 0;
    if (!m_file.open(QIODevice::ReadOnly)) {
        m_total = 0;
        return false;
    }
    m_open = true;
    m_streamCodec = m_codec;
    m_total = m_file.size();
    m_line.clear();
    m_buffer.clear();
    m_bufferPos = 0;
    m_atStart = true;
    return true;
}

void RTextFile::close()
{
    if (m_file.isOpen())
        m_file.close();
    m_open = false;
    m_buffer.clear();
    m_bufferPos = 0;
}

bool RTextFile::fillBuffer()
{
    if (m_bufferPos < m_buffer.size())
        return true;
    m_buffer.clear();
    m_bufferPos = 0;
    if (!m_open)
        return false;
    m_buffer = m_file.read(chunkSize);
    if (m_atStart && !m_buffer.isEmpty()) {
        m_atStart = false;
        // A byte-order mark names the encoding when no codec was chosen.
        if (m_buffer.startsWith("\xEF\xBB\xBF")) {
            m_bufferPos = 3;
            if (!m_streamCodec)
                m_streamCodec = QTextCodec::codecForName("UTF-8");
        }
    }
    return m_bufferPos < m_buffer.size();
}

bool RTextFile::atEnd() const
{
    if (!m_open)
        return true;
    return m_bufferPos >= m_buffer.size() && m_file.atEnd();
}

QString RTextFile::decode(const char *bytes, int size) const
{
    if (m_streamCodec)
        return m_streamCodec->toUnicode(bytes, size);
    if (isAscii(bytes, size))
        return QString::fromLatin1(bytes, size);
    QString text;
    if (isValidUtf8(bytes, size, &text))
        return text;
    return Platform::local8BitCodec()->toUnicode(bytes, size);
}

void RTextFile::decodeLine(const char *bytes, int size)
{
    if (m_streamCodec || !isAscii(bytes, size)) {
        m_line = decode(bytes, size);
        return;
    }
    // In the memory of the line before, once no caller holds that one.
    m_line.resize(size);
    QChar *text = m_line.data();
    for (int i = 0; i < size; ++i)
        text[i] = QChar(static_cast<ushort>(static_cast<uchar>(bytes[i])));
}

void RTextFile::noteUntoldCut()
{
    if (m_lineCut && !m_cutAsked && m_firstCutLine == 0)
        m_firstCutLine = m_lineNumber;
    m_lineCut = false;
    m_cutAsked = false;
}

QString RTextFile::readLine()
{
    noteUntoldCut();
    if (atEnd() || !fillBuffer()) {
        m_line.clear();
        return QString();
    }
    QByteArray bytes;
    // A line that ends inside the buffer is decoded where it lies.
    const char *whole = nullptr;
    int wholeSize = 0;
    for (;;) {
        if (!fillBuffer())
            break;
        const char *data = m_buffer.constData();
        const int n = m_buffer.size();
        // The line's end, LF or CR, found by the library's block scans.
        int i = m_bufferPos;
        const char *lf = static_cast<const char *>(std::memchr(data + i, '\n', size_t(n - i)));
        const int limit = lf ? int(lf - data) : n;
        const char *cr = static_cast<const char *>(std::memchr(data + i, '\r', size_t(limit - i)));
        i = cr ? int(cr - data) : limit;
        if (i < n && bytes.isEmpty() && i - m_bufferPos <= maxLineBytes) {
            whole = data + m_bufferPos;
            wholeSize = i - m_bufferPos;
            m_bufferPos = i + 1;
            // CR LF counts as one line end; the LF may begin the next chunk,
            // which a refill would put where the line lies: the line is
            // looked at and decoded first.
            noteDamagedBytes(whole, wholeSize, m_lineNumber + 1);
            decodeLine(whole, wholeSize);
            if (data[i] == '\r' && fillBuffer() && m_buffer.at(m_bufferPos) == '\n')
                ++m_bufferPos;
            break;
        }
        const int take = qMin(i - m_bufferPos, maxLineBytes - bytes.size());
        if (take > 0)
            bytes.append(data + m_bufferPos, take);
        if (take < i - m_bufferPos)
            m_lineCut = true;
        m_bufferPos = i;
        if (i < n) {
            const bool cr = data[i] == '\r';
            ++m_bufferPos;
            if (cr) {
                // CR LF counts as one line end, also across a chunk border.
                if (fillBuffer() && m_buffer.at(m_bufferPos) == '\n')
                    ++m_bufferPos;
            }
            break;
        }
    }
    if (!whole) {
        noteDamagedBytes(bytes.constData(), bytes.size(), m_lineNumber + 1);
        decodeLine(bytes.constData(), bytes.size());
    }
    ++m_lineNumber;
    m_consumed += m_line.size() + 1;
    if (m_unquoteLines)
        unquoteText(m_line, m_quote, m_quote);
    return m_line;
}

int RTextFile::skipRemainingLines()
{
    noteUntoldCut();
    m_line.clear();
    int lines = 0;
    // A line that crosses a chunk border, kept up to maxLineBytes as
    // readLine() keeps it.
    QByteArray bytes;
    bool pending = false;
    bool cut = false;
    auto finish = [&](const char *line, int size) {
        ++m_lineNumber;
        ++lines;
        noteDamagedBytes(line, size, m_lineNumber);
        m_consumed += size + 1;
        if (cut && m_firstCutLine == 0)
            m_firstCutLine = m_lineNumber;
        cut = false;
    };
    while (fillBuffer()) {
        const char *data = m_buffer.constData();
        const int n = m_buffer.size();
        const int start = m_bufferPos;
        int i = start;
        while (i < n && data[i] != '\n' && data[i] != '\r')
            ++i;
        if (i < n && !pending) {
            cut = i - start > maxLineBytes;
            finish(data + start, qMin(i - start, maxLineBytes));
        } else {
            const int take = qMin(i - start, maxLineBytes - bytes.size());
            if (take > 0)
                bytes.append(data + start, take);
            if (take < i - start)
                cut = true;
            pending = true;
            if (i < n) {
                finish(bytes.constData(), bytes.size());
                bytes.clear();
                pending = false;
            }
        }
        m_bufferPos = i;
        if (i < n) {
            const bool cr = data[i] == '\r';
            ++m_bufferPos;
            // CR LF counts as one line end, also across a chunk border.
            if (cr && fillBuffer() && m_buffer.at(m_bufferPos) == '\n')
                ++m_bufferPos;
        }
    }
    if (pending)
        finish(bytes.constData(), bytes.size());
    return lines;
}

void RTextFile::noteForeignBytes(const char *bytes, int size, int lineNumber)
{
    if (m_characterSet == AnyCharacters || m_firstForeignLine != 0 || isAscii(bytes, size))
        return;
    QString text;
    if (!isValidUtf8(bytes, size, &text))
        m_firstForeignLine = lineNumber;
}

void RTextFile::noteDamagedBytes(const char *bytes, int size, int lineNumber)
{
    noteForeignBytes(bytes, size, lineNumber);
    if (m_firstNulLine != 0 && m_firstControlLine != 0)
        return;
    // Nearly every line has no control byte at all: one pass without a
    // branch per byte tells.
    unsigned char control = 0;
    for (int k = 0; k < size; ++k) {
        const uchar u = static_cast<uchar>(bytes[k]);
        control |= static_cast<unsigned char>((u < 0x20) | (u == 0x7f));
    }
    if (!control)
        return;
    for (int k = 0; k < size; ++k) {
        const uchar u = static_cast<uchar>(bytes[k]);
        if (u >= 0x20 && u != 0x7f)
            continue;
        if (u == 0) {
            if (m_firstNulLine == 0)
                m_firstNulLine = lineNumber;
        } else if (m_firstControlLine == 0 && u != '\t' && u != '\f' && u != '\v' && u != 0x1a) {
            m_firstControlLine = lineNumber;
            m_firstControlByte = u;
        }
    }
}

void RTextFile::rewind()
{
    noteUntoldCut();
    if (m_open)
        m_file.seek(0);
    m_buffer.clear();
    m_bufferPos = 0;
    m_atStart = true;
    m_consumed = 0;
    m_line.clear();
    m_lineNumber = 0;
}

QString RTextFile::baseName() const
{
    return QFileInfo(m_path).completeBaseName();
}

int RTextFile::progressPermille() const
{
    if (m_total < 1)
        return 0;
    return static_cast<int>((static_cast<double>(m_consumed) * 100.0 / static_cast<double>(m_total)) * 10.0);
}

void RTextFile::setStreamCodec(QTextCodec *codec)
{
    m_codec = codec;
    if (m_open)
        m_streamCodec = codec;
}

void RTextFile::setUnquoteLines(bool on, QChar quoteChar)
{
    m_unquoteLines = on;
    m_quote = quoteChar;
}

int RTextFile::firstCutLine() const
{
    if (m_firstCutLine == 0 && m_lineCut && !m_cutAsked)
        return m_lineNumber;
    return m_firstCutLine;
}

void RTextFile::reportTextDamage(RMessageLog *log, const QString &fileName)
{
    if (!log || m_damageReported)
        return;
    m_damageReported = true;
    const int cutLine = firstCutLine();
    if (m_firstNulLine > 0)
        log->addWarning(QStringLiteral("%1: line %2 holds NUL bytes, which no text holds; the file is damaged "
                                       "and the values of such lines may be missing.")
                            .arg(fileName)
                            .arg(m_firstNulLine));
    if (m_firstControlLine > 0)
        log->addWarning(QStringLiteral("%1: line %2 holds the control byte 0x%3, which no text holds; the file is "
                                       "damaged and the values of such lines may be wrong or missing.")
                            .arg(fileName)
                            .arg(m_firstControlLine)
                            .arg(m_firstControlByte, 2, 16, QLatin1Char('0')));
    if (m_firstForeignLine > 0)
        log->addWarning(QStringLiteral("%1: line %2 holds bytes that are not UTF-8 text, which the format's files "
                                       "do not hold; the file is damaged and the texts and values of such lines "
                                       "may be wrong or missing.")
                            .arg(fileName)
                            .arg(m_firstForeignLine));
    if (cutLine > 0)
        log->addWarning(QStringLiteral("%1: line %2 is longer than %3 bytes; the file is damaged and the rest "
                                       "of the line is not read.")
                            .arg(fileName)
                            .arg(cutLine)
                            .arg(maxLineBytes));
}
