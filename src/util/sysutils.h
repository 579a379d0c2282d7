#ifndef SYSUTILS_H
#define SYSUTILS_H

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

// Login name of the user running the program, read once.
QString userName();

// Name of this computer (at most 15 characters), read once; "unknown_host"
// when it cannot be read.
QString computerName();

// The uncut host name and the id of the running boot, read once; either is
// empty when it cannot be read. Together they tell this machine, in its
// current boot, from others whose names share the first 15 characters.
QString fullComputerName();
QString currentBootId();

// "date<TAB>user@computer<TAB>action<TAB>details" with the current local time;
// an empty user stands for the login name.
QString collectionLogLine(const QString &action, const QString &details, const QString &user = QString());

// Hardware threads as Qt reports them, or the processors the process may
// run on where they are fewer; at least 1.
int idealThreadCount();

// Starts a program that outlives the caller. 0 when it started, 1 when not.
int startDetachedProcess(const QString &program, const QStringList &arguments,
                         const QString &workingDirectory = QString());

constexpr int DefaultProcessTimeoutMs = 30000;

// Runs a program and waits for it: standard output goes to outFile
// (truncated first), the input text (when not empty) to its standard input.
// The program's exit code; 1 when it did not start within timeoutMs; 2 when
// it did not finish within a further timeoutMs (it is then killed); 3 when it
// crashed.
int runProcess(const QString &program, const QStringList &arguments, const QByteArray &input,
               const QString &outFile, const QString &workingDirectory,
               int timeoutMs = DefaultProcessTimeoutMs);

// Reverse the byte order of count items in place.
void swapBytes16(void *items, int64_t count);
void swapBytes32(void *items, int64_t count);
void swapBytes64(void *items, int64_t count);
// The same for items of 2, 4 or 8 bytes; other sizes are left alone with a
// warning.
void swapItemBytes(void *items, int64_t count, int itemSize);

#endif
