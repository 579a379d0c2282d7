#ifndef IMPORTJOURNAL_H
#define IMPORTJOURNAL_H

#include <QList>
#include <QString>
#include <QStringList>

// The record of an import under way, kept beside the collection's log
// ("<log file>.import") from before the first station of a file is stored
// until the import's own lines are in the log. A program killed during the
// import leaves it behind; the next program that may write the collection
// turns it into the log lines the import would have written, with the
// stations the collection holds of each file, and removes it.
//
// The stations of an import are appended, so the stations of a file are
// those from the collection's count when the file began to the count when
// the next one began: what the collection holds of it after a kill follows
// from its station count alone. Lines are appended and count only with
// their end, so that a line cut by the kill is no record:
//   "user"   the importing user;
//   "file"   the index of the file's first station, the mode verb and the
//            file;
//   "source" the file's signature text, once it is known, for the file of
//            the "file" line before it.
// The fields are percent-encoded, so that a tab or line end of a file name
// does not cut them.
class ImportJournal
{
public:
    struct File
    {
        int first = 0;
        QString verb;
        QString path;
        QString source;
    };

    static QString pathFor(const QString &logFilePath);

    void setPath(const QString &path) { m_path = path; m_begun = false; }
    QString path() const { return m_path; }

    // The file whose stations are stored from index first on; the first
    // file of an import starts the record anew. False when the record could
    // not be written.
    // With source, the file's signature text goes in the same write.
    bool addFile(int first, const QString &verb, const QString &file, const QString &user,
                 const QString *source = nullptr);
    // The signature text of the file of the last addFile.
    bool setSource(const QString &source);
    // The import's own log lines are written (or it was undone).
    void discard();

    // The record at the path; false when there is none or it cannot be read.
    static bool read(const QString &path, QString *user, QList<File> *files);
    // The log texts of the files of which a collection of stationCount
    // stations holds stations, in the form of the import's own lines with
    // the interruption told.
    static QStringList interruptedLines(const QList<File> &files, int stationCount);

private:
    bool append(const QString &lines, bool truncate);

    QString m_path;
    bool m_begun = false;
};

#endif
