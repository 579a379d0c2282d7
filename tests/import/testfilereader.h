/*
 * Reads a tab-separated listing one station at a time with one line of look-ahead. readHeader
 * opens the file, checks its tag line, takes the labels and notes where the stations begin;
 * startReading goes back to that offset and fetches the first line into m_pending. readNextStation
 * starts from m_pending and leaves the next station's head line there, so atEnd can answer without
 * touching the file. Stations can be read once readHeader and startReading have succeeded, and
 * until close drops the file.
 */
#ifndef TESTFILEREADER_H
#define TESTFILEREADER_H

#include "filereaderformats.h"
#include "huxvariable.h"
#include "rfilereader.h"
#include "rimportvariable.h"
#include "rmessagelog.h"
#include "rvarassociation.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <memory>

// A small reader of a test listing that drives the reader base the way a
// format reader does:
//
//     #TEST
//     <label [units]>TAB<label [units]>...      (a leading "*" marks the primary)
//     STATION TAB cruise TAB station TAB lon TAB lat
//     value TAB value ...                          (one line per sample)
//
// Values of the first data column go to data slot 0 of the station buffer.
class TestFileReader : public RFileReader
{
public:
    using RFileReader::RFileReader;

    static FileReaderFormat formatEntry(const QList<int> &actions = {129})
    {
        FileReaderFormat f;
        f.name = QStringLiteral("Test listing");
        f.importActions = actions;
        // A prefix is enough here, while readHeader wants the whole trimmed line to be #TEST:
        // "#TEST2" is identified but then refused.
        f.identify = [](const QString &, const QByteArray &first) {
            return first.startsWith("#TEST") ? FileReaderFormat::Yes : FileReaderFormat::No;
        };
        f.create = [](RImporter *importer, const QString &source, const QString &file) -> RFileReader * {
            return new TestFileReader(importer, source, file);
        };
        return f;
    }

    bool readHeader(RMessageLog *log, bool, bool, bool, bool *) override
    {
        m_file = std::make_unique<QFile>(m_filePath);
        if (!m_file->open(QIODevice::ReadOnly | QIODevice::Text)) {
            log->addError(msgFileNotOpened);
            return false;
        }
        if (m_file->readLine().trimmed() != "#TEST") {
            log->addError(QStringLiteral("%1: not a test listing.").arg(displayName()));
            return false;
        }
        m_labels = QString::fromUtf8(m_file->readLine()).trimmed().split(QLatin1Char('\t'));
        m_dataStart = m_file->pos();
        return buildImportVariables();
    }

    bool buildImportVariables() override
    {
        // Dropping the old variables first lets this run again from m_labels without listing the
        // columns twice.
        deleteImportVariables();
        for (int i = 0; i < m_labels.size(); ++i) {
            QString label = m_labels.at(i);
            // The star is stripped before the label is passed on. With several starred labels the
            // last one becomes the primary.
            const bool primary = label.startsWith(QLatin1Char('*'));
            if (primary)
                label.remove(0, 1);
            RImportVariable *v =
                addImportVariable(i, label, 3, HUXVariable::BASIC, HUXVariable::FLOAT, 4, 0, QString());
            if (primary)
                m_primaryImportVariable = v;
        }
        return !m_importVariables.isEmpty();
    }

    bool startReading() override
    {
        // A repeated call keeps the position; seeking again would restart at the first station.
        if (m_reading)
            return true;
        if (!m_file || !m_file->seek(m_dataStart))
            return false;
        m_pending = nextLine();
        m_reading = true;
        return true;
    }

    bool atEnd() override { return !m_reading || m_pending.isNull(); }

    int readNextStation(RImportStation *station, RMessageLog *) override
    {
        const QStringList head = m_pending.split(QLatin1Char('\t'));
        // This check comes before any change, so station and m_pending stay as they were. A null
        // m_pending at the end of the file has too few fields and also gives 0.
        if (head.size() < 5 || head.first() != QLatin1String("STATION"))
            return 0;
        station->clear();
        RImportStation::Header &h = station->header();
        h.cruise = head.at(1);
        h.station = head.at(2);
        h.longitude = head.at(3).toDouble();
        h.latitude = head.at(4).toDouble();
        QVector<double> values;
        // The line that ends the loop stays in m_pending for the next call. A sample "12.5 TAB 3"
        // adds 12.5; text that is no number adds 0.
        for (m_pending = nextLine(); !m_pending.isNull() && !m_pending.startsWith(QLatin1String("STATION"));
             m_pending = nextLine())
            values.append(m_pending.section(QLatin1Char('\t'), 0, 0).toDouble());
        station->resetColumns(values.size());
        if (station->isActiveColumn(0))
            station->column(0).values = values;
        return 1;
    }

    int progressPermille() override
    {
        if (!m_file || m_fileSize <= 0)
            return 0;
        // Multiplying first keeps the fraction: 500 of 2000 bytes gives 250, where dividing first
        // would give 0.
        return static_cast<int>(m_file->pos() * 1000 / m_fileSize);
    }

    void close(RMessageLog *) override
    {
        m_file.reset();
        m_reading = false;
    }

    // The meta variable of that index counts as associated.
    void associate(int metaIndex) { m_metaAssociations.insert(metaIndex, new RVarAssociation(QString())); }

private:
    QString nextLine()
    {
        // The end is told by a null string, which atEnd and the sample loop test for.
        if (!m_file || m_file->atEnd())
            return QString();
        return QString::fromUtf8(m_file->readLine()).trimmed();
    }

    std::unique_ptr<QFile> m_file;
    QStringList m_labels;
    qint64 m_dataStart = 0;
    QString m_pending;
};

#endif
