#ifndef RTEXTFILE_H
#define RTEXTFILE_H

#include <QByteArray>
#include <QChar>
#include <QFile>
#include <QString>

class QTextCodec;
class RMessageLog;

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
    // Reads to the end of the file without decoding, counting the lines as
    // readLine() would and noting their damage as it does (a cut line as
    // one nobody asked about); the current line is left empty. For a pass
    // that only wants to know how many lines are left.
    int skipRemainingLines();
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
    // The last line read was longer than maxLineBytes and was cut. A
    // reader that asks tells the cut itself.
    bool lineWasCut() const
    {
        m_cutAsked = true;
        return m_lineCut;
    }

    // Damage no text file holds, noted over every pass through the file:
    // the first line with NUL bytes and the first line cut at maxLineBytes
    // that the reader did not ask about (0 when none).
    int firstNulLine() const { return m_firstNulLine; }
    // The first line with another control byte than tab, line and page
    // ends and the DOS end-of-file mark.
    int firstControlLine() const { return m_firstControlLine; }
    int firstCutLine() const;
    // The character set of a format that names one. A line with bytes
    // outside it is noted as damage (first line; 0 when none) and told
    // with the rest; by default any bytes are text.
    enum CharacterSet { AnyCharacters, Utf8Characters };
    void setCharacterSet(CharacterSet set) { m_characterSet = set; }
    int firstForeignLine() const { return m_firstForeignLine; }
    // Tells the damage noted so far once, as warnings naming the file and
    // the line.
    void reportTextDamage(RMessageLog *log, const QString &fileName);

private:
    bool fillBuffer();
    void noteUntoldCut();
    // Notes the first line that holds NUL bytes and the first that holds
    // another control byte, which no text holds.
    void noteDamagedBytes(const char *bytes, int size, int lineNumber);
    void noteForeignBytes(const char *bytes, int size, int lineNumber);
    QString decode(const char *bytes, int size) const;
    // The current line from its bytes, as decode() reads them.
    void decodeLine(const char *bytes, int size);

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
    int m_firstNulLine = 0;
    int m_firstControlLine = 0;
    uchar m_firstControlByte = 0;
    int m_firstCutLine = 0;
    CharacterSet m_characterSet = AnyCharacters;
    int m_firstForeignLine = 0;
    mutable bool m_cutAsked = false;
    bool m_damageReported = false;
};

#endif
