#ifndef TEXTUTILS_H
#define TEXTUTILS_H

#include <QChar>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <cstdint>

// Label markup: "~$" / "~#" switch to and from the symbol font, "~^" and "~_"
// raise or lower the next character, "~%" is the per-mille sign.
QString textCodesToUnicode(const QString &text);
// A text for one line of a line-based file (a log, a settings file, a list):
// every control character (CR, LF, tab, NUL, the other C0 and C1 codes, DEL)
// and the Unicode line and paragraph separators written as an escape ("\n",
// "\r", "\t", "\x07", "\u2028"), so that a name from outside can neither
// end the line early nor make a line or field of its own. With keepTabs, tabs
// stay (for the texts of a line whose fields the writer itself separates by
// tabs).
QString escapeControlCharacters(const QString &text, bool keepTabs = false);
QChar symbolChar(QChar c, int font);
bool stripTextCodes(QString &text);
QString applyTextCode(const QString &text, const QString &code);
QString powerOfTenText(int exponent);

// Numbers and counts as text (always with "." as decimal point).
QString formatNumber(double value, int decimals, bool trim);
QString percentText(int n, int total);
QString countOfTotalText(int n, int total, const QString &noun);
double toDoubleOr(const QString &text, double fallback);

// Fields, quotes, names and lists.
QStringList splitQuotedLine(const QString &line, QChar separator, const QString &quote);
void unquoteText(QString &text, QChar opening, QChar closing);
QString substituteVariables(const QString &text, const QList<QPair<QString, QString>> &table);
QString makeUniqueName(const QString &name, const QStringList &taken);
int countContaining(const QStringList &list, const QString &text, Qt::CaseSensitivity cs);
int indexOfString(const QStringList &list, const QString &text, int start, Qt::CaseSensitivity cs);
// 64-bit FNV-1a of the UTF-8 bytes, up to the first zero byte.
uint64_t hashString64(const QString &text);

// Units, links and vocabulary terms.
bool isSinceUnit(const QString &units);
bool isLinkField(const QString &name, const QString &value);
bool isSdnUrn(const QString &text);
QStringList sdnVocabularyUrls(const QString &text, const QString &vocabularyRoot);
QString fileUrl(const QString &path);

// In-place functions on zero-terminated 8-bit text in the caller's buffer.
int splitCString(char *line, const char *separator, char **fields, int maxFields);
char *trimCString(char *text);
void valueAfterEquals(char *out, const char *line);
void replaceInCString(char *text, const char *search, const char *replacement, int size);
void removeNewline(char *text);
char *lowerCaseInPlace(char *text);

#endif
