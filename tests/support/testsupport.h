#ifndef TESTSUPPORT_H
#define TESTSUPPORT_H

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace testsupport {

// Folder of the committed fixtures (tests/data).
QString dataPath(const QString &relative = QString());

// Folder of the run-time support data (TEOS-10 atlas, neutral-density casts).
QString sharedDataPath(const QString &relative = QString());

// The support folder of the neutral-density variable (with its trailing
// slash), read in place: the project may not redistribute it.
QString neutralDensityFolder();

// True when that folder holds the two files the computation reads.
bool neutralDensityFilesPresent();

// Writes bytes to a file, creating folders as needed; false on failure.
bool writeBytes(const QString &path, const QByteArray &bytes);

// Reads a whole file; empty when it cannot be read.
QByteArray readBytes(const QString &path);

// Copies the folder with everything below it (hidden entries too) to the
// target folder, which is made; false when a file cannot be copied. The
// copies are not synced to the disk.
bool copyTree(const QString &from, const QString &to);

// Debian's python3 (never a shadowing one on PATH).
QString python3();

// True when python3 can import every module of the list.
bool pythonHas(const QStringList &modules);

// Runs a python3 script and returns its standard output; sets ok to false
// when python3 failed or did not finish within the time limit.
QByteArray runPython(const QString &script, bool *ok = nullptr, int timeoutMs = 60000);

// A python list literal of the values, written with full precision.
QString pythonList(const std::vector<double> &values);

// Runs a python3 script and reads every blank-separated number it prints.
std::vector<double> runPythonNumbers(const QString &script, bool *ok = nullptr);

} // namespace testsupport

#endif
