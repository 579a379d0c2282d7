/*
 * Declares a reader that takes one cast per readCast() call, each going on where the last stopped.
 * rawChar() draws bytes from a buffer that refill() loads, nextChar() drops line breaks on top of
 * it, and the field readers build on nextChar(). A failed field leaves its text and offset in
 * members from which readCast() makes the message.
 */
#ifndef WODREFERENCEPARSER_H
#define WODREFERENCEPARSER_H

#include "rwodtxtfilereader.h"

#include <cstdio>
#include <vector>

// The byte-by-byte cast parser the WOD text reader used to have: one
// character at a time from a buffer, the file offset counted per character.
class WodReferenceParser : public RFileReader
{
public:
    using Cast = RWodTxtFileReader::Cast;

    explicit WodReferenceParser(const QString &path);
    ~WodReferenceParser() override;

    bool isOpen() const { return m_file != nullptr; }
    bool readCast(Cast *cast, QString *message);
    qint64 position() const { return m_position; }

private:
    int rawChar()
    {
        if (m_next == m_end && !refill())
            return EOF;
        ++m_position;
        return static_cast<unsigned char>(*m_next++);
    }
    void putBack(int c)
    {
        // Only one byte can surely be taken back: just after a refill, the byte read is the first
        // in the buffer. EOF moved nothing, so it is ignored.
        if (c != EOF && m_next && m_next > m_buffer.data()) {
            --m_next;
            --m_position;
        }
    }
    bool refill();
    int nextChar()
    {
        int c = rawChar();
        // Two bytes cover one "\r\n"; a third line-break byte is returned as data.
        for (int i = 0; i < 2 && (c == '\n' || c == '\r'); ++i)
            c = rawChar();
        return c;
    }
    bool readDigitCount(int *count);
    bool readDigits(int n, qint64 *value);
    bool readInteger(qint64 *value, bool *missing);
    bool readFixed(int width, qint64 *value);
    bool readFloat(double *value, qint64 *raw, bool *missing);
    bool readChars(int n, QString *text);
    bool withinCast(qint64 count, qint64 bytesEach) const;

    static constexpr size_t ReadBufferBytes = 1 << 16;
    std::FILE *m_file = nullptr;
    std::vector<char> m_buffer;
    const char *m_next = nullptr;
    const char *m_end = nullptr;
    qint64 m_position = 0;
    qint64 m_castOffset = 0;
    qint64 m_castBytes = 0;
    QString m_fieldError;
    qint64 m_fieldOffset = 0;
};

#endif
