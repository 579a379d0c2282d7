#ifndef TEXTFILES_H
#define TEXTFILES_H

#include <QString>
#include <QStringList>

// Appends each line and a line end to the file as UTF-8; with replace the file
// is removed first. False for an empty name or a file that cannot be opened.
bool appendLinesToFile(const QString &fileName, const QStringList &lines, bool replace = false);

// appendLinesToFile with one line, never replacing.
bool appendLineToFile(const QString &fileName, const QString &line);

// Appends the lines of the UTF-8 source file to the target.
bool appendFileToFile(const QString &targetFileName, const QString &sourceFileName);

// Every line of a UTF-8 file, line ends removed; empty when it cannot be read.
QStringList readLinesFromFile(const QString &fileName);

// Every line of a list file, UTF-8 when its bytes are, else local 8-bit; a file whose lines end in a lone CR
// is read through a converted copy in the temporary folder.
QStringList readListFile(const QString &fileName, const QString &tempFolder);

// readListFile without the lines that name no existing file.
QStringList readExistingFileList(const QString &fileName, const QString &tempFolder);

// Writes the text and a line end in the local 8-bit encoding, appending or
// replacing the file; the error text says why it failed.
bool writeTextFile(const QString &fileName, const QString &text, bool append,
                   QString *errorText = nullptr);

// Number of LF characters, plus one for a last line without one.
int countLinesInFile(const char *path);

// Kind of the first line end: 1 CR LF, 2 LF (or none), 3 lone CR,
// 11 UTF-16 byte-order mark, -1 the file cannot be read.
int detectEndOfLine(const QString &path);

// Copies input to output converting line ends: 1 LF -> CR LF, 2 CR -> CR LF,
// 3 drop CR. Output and input may be the same file. 1 success, 0 failure.
int convertEndOfLine(const QString &outputPath, const QString &inputPath, int mode);

// For a file whose lines end in a lone CR, writes a CR LF copy into the
// temporary folder and points path at it (1); 0 when no copy is needed; -1
// when the file cannot be read or the copy cannot be made.
int convertCrLineEndings(QString &path, QString &tempFolder);

#endif
