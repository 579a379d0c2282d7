#ifndef ANALYSISRUNFILES_H
#define ANALYSISRUNFILES_H

// Files of the analysis runs: the input file read from a converted copy
// when its lines end in a lone CR, and the names of their result files.

#include <QString>

#include <cstdio>

class AnalysisInputFile
{
public:
    AnalysisInputFile() = default;
    ~AnalysisInputFile();
    AnalysisInputFile(const AnalysisInputFile &) = delete;
    AnalysisInputFile &operator=(const AnalysisInputFile &) = delete;

    // False when the file cannot be read (or its converted copy made).
    bool prepare(const QString &path, const QString &tempFolder);
    // The file to read: the chosen one, or its converted copy.
    QString readPath() const { return m_readPath; }
    // Removes the converted copy, if one was made.
    void release();

private:
    QString m_readPath;
    bool m_converted = false;
};

// The folder, complete base name, the tag (label parts made valid for a
// file name) and the suffix of path: "pts.txt" with "_est" gives
// "pts_est.txt", a file without suffix gets the tag appended.
QString taggedResultPath(const QString &path, const QString &tag);

// The file opened as C text for writing ("w+"), or none.
FILE *createResultFile(const QString &path);

// Reads one line into the buffer, at most size - 1 characters of it; the
// rest of a longer line is passed over so that lines stay counted right.
// False at the end of the file.
bool readLineInto(FILE *file, char *buffer, int size);

#endif
