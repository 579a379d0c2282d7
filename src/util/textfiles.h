#ifndef TEXTFILES_H
#define TEXTFILES_H

#include <QString>
#include <QStringList>

// Appends each line and a line end to the file as UTF-8; with replace the file
// is removed first. False for an empty name or a file that cannot be opened.
bool appendLinesToFile(const QString &fileName, const QStringList &lines, bool replace = false);

// appendLinesToFile with one line, never replacing.
bool appendLineToFile(const QString &fileName, const QString &line);

#endif
