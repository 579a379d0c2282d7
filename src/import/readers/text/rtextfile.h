#ifndef RTEXTFILE_H
#define RTEXTFILE_H

#include <QByteArray>
#include <QChar>
#include <QFile>
#include <QString>

class QTextCodec;

// Reads a text file line by line for the text import readers: keeps the
// current line, counts lines and consumed characters for the progress
// display, can strip quotes around whole lines and decodes with a chosen
// codec. LF, CR LF and a lone CR all end a line. Without a codec every line
// is read as UTF-8 when its bytes are valid UTF-8 and as Windows-1252
// otherwise, so files from either platform read right; a UTF-8 byte-order
// mark at the start is skipped.
//
// Lines are bounded: bytes beyond maxLineBytes are skipped (the line is
// still consumed up to its end) and lineWasCut() tells the caller, so a
// damaged file can neither exhaust memory nor stall the reader.
class RTextFile
{
public:
    static constexpr int maxLineBytes = 1 << 20;

    RTextFile(const QString &path, QTextCodec *codec);
    ~RTextFile();

    RTextFile(const RTextFile &) = delete;
    RTextFile &operator=(const RTextFile &) = delete;

    bool open();
    void close();
    bool isOpen() const { return m_open; }
    bool atEnd() const;
    QString readLine();
    void rewind();

    QString currentLine() const { return m_line; }
    int lineNumber() const { return m_lineNumber; }
    QChar quoteChar() const { return m_quote; }
    QString baseName() const;
    QString path() const { return m_path; }
    int progressPermille() const;
    // Takes effect at the next open.
    void setCodec(QTextCodec *codec) { m_codec = codec; }
    // Also decodes the following lines of the open file with the codec
    // (for an encoding named inside the file).
    void setStreamCodec(QTextCodec *codec);
    QTextCodec *codec() const { return m_codec; }
    void setUnquoteLines(bool on, QChar quoteChar);
    // The last line read was longer than maxLineBytes and was cut.
    bool lineWasCut() const { return m_lineCut; }

private:
    bool fillBuffer();
    QString decode(const char *bytes, int size) const;

    QString m_path;
    QFile m_file;
    bool m_open = false;
    QTextCodec *m_codec;
    QTextCodec *m_streamCodec = nullptr;
    QString m_line;
    int m_lineNumber = 0;
    qint64 m_consumed = 0;
    qint64 m_total = 0;
    bool m_unquoteLines = false;
    QChar m_quote = QLatin1Char('"');
    bool m_lineCut = false;
    QByteArray m_buffer;
    int m_bufferPos = 0;
    bool m_atStart = true;
};

#endif
