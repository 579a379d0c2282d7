// What the docks of the program's own window show of a WHP bottle file
// imported by its batch importer into a new collection: each value of the
// sample dock as the file writes it, labels that differ only at their end
// told apart at the dock's default width, and one form of the longitude in
// the isosurface dock whatever longitude convention the map has.

#include "rmainwindow.h"

#include "stagedwindow.h"

#include "importformats.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rdockwidget.h"
#include "rdockwidgettable.h"
#include "rimporter.h"
#include "rmapwindow.h"
#include "rmessagelog.h"
#include "rstation.h"
#include "rview.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QSet>
#include <QFontMetrics>
#include <QTableWidgetItem>
#include <gtest/gtest.h>

namespace shownvalues_test {

namespace {

const char *const MiniFile = "import/whp/33RR20080204_mini_hy1.csv";

// The WHP missing values.
bool isMissingText(const QString &text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok && (v == -999.0 || v == -900.0 || v == -9.0 || v == -9.9999);
}

struct WhpFile
{
    QStringList names;
    QList<QStringList> rows;

    int column(const QString &name) const { return names.indexOf(name); }
};

// The column names and data lines of a bottle file, as python's csv
// module reads them.
WhpFile readWhp(const QByteArray &bytes)
{
    WhpFile f;
    const QList<QByteArray> lines = bytes.split('\n');
    int names = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith("EXPOCODE")) {
            names = i;
            break;
        }
    }
    if (names < 0)
        return f;
    for (const QByteArray &n : lines.at(names).split(','))
        f.names << QString::fromUtf8(n).trimmed();
    for (int i = names + 2; i < lines.size(); ++i) {
        if (lines.at(i).isEmpty() || lines.at(i).startsWith("END_DATA"))
            continue;
        QStringList fields;
        for (const QByteArray &x : lines.at(i).split(','))
            fields << QString::fromUtf8(x).trimmed();
        f.rows << fields;
    }
    return f;
}

// The file with every field of the named column replaced.
QByteArray withColumn(const QByteArray &bytes, const QByteArray &name, const QByteArray &value)
{
    QList<QByteArray> lines = bytes.split('\n');
    int names = -1, column = -1;
    for (int i = 0; i < lines.size() && names < 0; ++i) {
        if (lines.at(i).startsWith("EXPOCODE")) {
            names = i;
            column = lines.at(i).split(',').indexOf(name);
        }
    }
    if (column < 0)
        return bytes;
    for (int i = names + 2; i < lines.size(); ++i) {
        QList<QByteArray> fields = lines.at(i).split(',');
        if (fields.size() > column) {
            fields[column] = value;
            lines[i] = fields.join(',');
        }
    }
    return lines.join('\n');
}

// The file with column names replaced.
QByteArray withNames(const QByteArray &bytes, const QList<QPair<QByteArray, QByteArray>> &renames)
{
    QList<QByteArray> lines = bytes.split('\n');
    for (int i = 0; i + 1 < lines.size(); ++i) {
        if (!lines.at(i).startsWith("EXPOCODE"))
            continue;
        QList<QByteArray> names = lines.at(i).split(',');
        for (const auto &r : renames) {
            const int at = names.indexOf(r.first);
            if (at >= 0)
                names[at] = r.second;
        }
        lines[i] = names.join(',');
        break;
    }
    return lines.join('\n');
}

class ShownValues : public stagedwindow::StagedWindowTest<>
{
protected:
    // The bytes imported by the window's batch importer into a new
    // collection, which the window then opens; false when it has no view.
    bool importAndOpen(const QByteArray &bytes)
    {
        const QString folder = dir + QStringLiteral("in%1/").arg(++m_files);
        QDir().mkpath(folder);
        const QString file = folder + QStringLiteral("33RR20080204_hy1.csv");
        if (!testsupport::writeBytes(file, bytes))
            return false;
        w->resize(1100, 800);
        w->setQuiet(true);
        w->ensureImportService();
        QString log;
        {
            RImporter importer(w->batchImportHost(), ImportAction::WhpBottle, QString());
            importer.setCollectionManager(w->collectionManager());
            importer.importFiles({file});
            log = importer.messageLog()->lines().join('\n');
        }
        RCollection *c = w->collectionManager()->currentCollection();
        if (!c) {
            ADD_FAILURE() << "no collection holds the import\n" << log.toStdString();
            return false;
        }
        const QString path = c->path();
        w->collectionManager()->closeCollection(true, false);
        if (!w->collectionManager()->openCollection(path, QString(), RCollectionManager::ReadWriteAccess))
            return false;
        QApplication::processEvents();
        return w->currentCollection() && w->currentView();
    }

    void select(int station, int sample)
    {
        w->currentView()->setCurrentSelection(station, sample, false);
        QApplication::processEvents();
    }

    // The value cell of the row whose label is the text; empty when there
    // is no such row.
    static QString cellOf(RDockWidget *dock, const QString &label, bool *found = nullptr)
    {
        RDockWidgetTable *t = dock->table();
        for (int r = 0; r < t->rowCount(); ++r) {
            if (t->item(r, 0) && t->item(r, 0)->text() == label) {
                if (found)
                    *found = true;
                return t->item(r, 1) ? t->item(r, 1)->text() : QString();
            }
        }
        if (found)
            *found = false;
        return QString();
    }

    int m_files = 0;
};

// Every sample of the first station: each value cell of the sample dock
// whose label names a column of the file holds that column's field as the
// file writes it (a missing value: nothing), so a pressure of 9.2 dbar is
// no "9" and an oxygen of 211.4 no "211".
TEST_F(ShownValues, TheSampleDockShowsEachBottleValueWithTheDecimalsOfItsColumn)
{
    const QByteArray bytes = testsupport::readBytes(testsupport::dataPath(QString::fromLatin1(MiniFile)));
    const WhpFile file = readWhp(bytes);
    ASSERT_GT(file.rows.size(), 30);
    ASSERT_TRUE(importAndOpen(bytes));
    RDockWidget *dock = w->dockWidget(RDockWidget::SampleDock);
    ASSERT_NE(dock, nullptr);

    const int stnnbr = file.column(QStringLiteral("STNNBR"));
    const int castno = file.column(QStringLiteral("CASTNO"));
    const int sampno = file.column(QStringLiteral("SAMPNO"));
    ASSERT_GE(stnnbr, 0);
    ASSERT_GE(sampno, 0);
    // The columns whose digits the standard bottle variables had fixed
    // below the file's, among the others.
    QSet<QString> mustCompare{QStringLiteral("CTDPRS"), QStringLiteral("CTDTMP"), QStringLiteral("CTDSAL"),
                              QStringLiteral("SALNTY"), QStringLiteral("OXYGEN"), QStringLiteral("CTDOXY"),
                              QStringLiteral("SILCAT"), QStringLiteral("TCARBN"), QStringLiteral("ALKALI")};

    select(0, 0);
    RCollection *c = w->currentCollection();
    RStation *station = c->workingStation();
    ASSERT_NE(station, nullptr);
    const int samples = station->sampleCount();
    ASSERT_GT(samples, 5);
    int compared = 0;
    QSet<QString> seen;
    for (int k = 0; k < samples; ++k) {
        select(0, k);
        RDockWidgetTable *t = dock->table();
        bool found = false;
        const QString sample = cellOf(dock, QStringLiteral("SAMPNO"), &found);
        ASSERT_TRUE(found) << "no SAMPNO row";
        const QString cast = cellOf(dock, QStringLiteral("CASTNO"), &found);
        const QStringList *row = nullptr;
        for (const QStringList &r : file.rows) {
            if (r.value(stnnbr) == QLatin1String("1") && r.value(sampno) == sample
                && (!found || castno < 0 || r.value(castno) == cast))
                row = &r;
        }
        ASSERT_NE(row, nullptr) << "sample " << k << ": no line of SAMPNO " << sample.toStdString();
        for (int r = 0; r < t->rowCount(); ++r) {
            QString label = t->item(r, 0) ? t->item(r, 0)->text() : QString();
            const int bracket = label.indexOf(QStringLiteral(" ["));
            if (bracket >= 0)
                label.truncate(bracket);
            const int col = file.column(label);
            if (col < 0 || col >= row->size())
                continue;
            const QString written = row->at(col);
            const QString expected = isMissingText(written) ? QString() : written;
            EXPECT_EQ(t->item(r, 1)->text(), expected)
                << label.toStdString() << " of sample " << k + 1 << " (SAMPNO " << sample.toStdString()
                << ")";
            seen << label;
            ++compared;
        }
    }
    for (const QString &name : qAsConst(mustCompare))
        EXPECT_TRUE(seen.contains(name)) << name.toStdString() << " is not in the sample dock";
    EXPECT_GT(compared, samples * 20);
}

// Two variables whose labels differ only at their end: at the dock's
// default width the label column cannot hold them, and what it shows of
// them still tells them apart; the cell's tooltip holds the whole label,
// before a sample is shown too.
TEST_F(ShownValues, LabelsThatDifferAtTheirEndStayToldApartAtTheDefaultDockWidth)
{
    const QByteArray bytes = withNames(testsupport::readBytes(testsupport::dataPath(QString::fromLatin1(MiniFile))),
                                       {{"CTDSAL", "Practical Salinity (original)"},
                                        {"SALNTY", "Practical Salinity (adjusted)"}});
    // The dock's labels: label and units.
    const QString original = QStringLiteral("Practical Salinity (original) [PSS-78]");
    const QString adjusted = QStringLiteral("Practical Salinity (adjusted) [PSS-78]");
    ASSERT_TRUE(importAndOpen(bytes));
    RDockWidget *dock = w->dockWidget(RDockWidget::SampleDock);
    ASSERT_NE(dock, nullptr);
    RDockWidgetTable *t = dock->table();
    int rows[2] = {-1, -1};
    const QString labels[2] = {original, adjusted};
    for (int r = 0; r < t->rowCount(); ++r) {
        for (int i = 0; i < 2; ++i)
            if (t->item(r, 0) && t->item(r, 0)->text() == labels[i])
                rows[i] = r;
    }
    QStringList all;
    for (int r = 0; r < t->rowCount(); ++r)
        all << (t->item(r, 0) ? t->item(r, 0)->text() : QString());
    ASSERT_GE(rows[0], 0) << "no row " << original.toStdString() << " among " << all.join('|').toStdString();
    ASSERT_GE(rows[1], 0) << "no row " << adjusted.toStdString() << " among " << all.join('|').toStdString();

    // Before any sample, then with one.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "no sample shown" : "a sample shown");
        if (pass == 1)
            select(0, 0);
        t = dock->table();
        QApplication::processEvents();
        const QFontMetrics metrics(t->item(rows[0], 0)->font());
        ASSERT_GT(metrics.horizontalAdvance(original), t->columnWidth(0)) << "the column holds the whole label";
        const QString shown[2] = {t->shownLabel(rows[0]), t->shownLabel(rows[1])};
        EXPECT_NE(shown[0], shown[1]) << "both show as " << shown[0].toStdString();
        EXPECT_TRUE(shown[0].endsWith(QStringLiteral("(original)"))) << shown[0].toStdString();
        EXPECT_TRUE(shown[1].endsWith(QStringLiteral("(adjusted)"))) << shown[1].toStdString();
        for (int i = 0; i < 2; ++i)
            EXPECT_LE(metrics.horizontalAdvance(shown[i]), t->columnWidth(0)) << shown[i].toStdString();
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(t->item(rows[i], 0)->toolTip().startsWith(labels[i]))
                << "tooltip: " << t->item(rows[i], 0)->toolTip().toStdString();
    }
}

// A station at 55.52°W: the isosurface dock's longitude is -55.520 on a
// map west of 0, on one reaching east of 180 and on the world maps of both
// conventions, as the station dock gives the position.
TEST_F(ShownValues, TheIsosurfaceDockShowsOneLongitudeWhateverTheMapsConvention)
{
    const QByteArray bytes = withColumn(testsupport::readBytes(testsupport::dataPath(QString::fromLatin1(MiniFile))),
                                        "LONGITUDE", "-55.5200");
    ASSERT_TRUE(importAndOpen(bytes));
    RView *view = w->currentView();
    RDockWidget *iso = w->dockWidget(RDockWidget::IsosurfaceDock);
    ASSERT_NE(iso, nullptr);
    RMapWindow *map = view->mapWindow();
    const struct
    {
        const char *what;
        double lonMin, lonMax;
    } maps[] = {
        {"west of 0", -70.0, -40.0},
        {"east of 180", 250.0, 330.0},
        {"world, -180..180", -180.0, 180.0},
        {"world, 0..360", 0.0, 360.0},
    };
    for (const auto &m : maps) {
        SCOPED_TRACE(m.what);
        ASSERT_TRUE(map->setDomain(m.lonMin, m.lonMax, -60.0, -10.0, false));
        view->updateView(-1, true);
        QApplication::processEvents();
        // Another station, then the first again: the docks show it anew.
        select(1, 0);
        select(0, 0);
        iso = w->dockWidget(RDockWidget::IsosurfaceDock);
        ASSERT_NE(iso, nullptr);
        bool found = false;
        EXPECT_EQ(cellOf(iso, QStringLiteral("Longitude"), &found), QStringLiteral("-55.520"));
        EXPECT_TRUE(found);
        EXPECT_TRUE(cellOf(w->dockWidget(RDockWidget::StationDock), QStringLiteral("Position"))
                        .startsWith(QStringLiteral("55.52")))
            << cellOf(w->dockWidget(RDockWidget::StationDock), QStringLiteral("Position")).toStdString();
    }
}

} // namespace

} // namespace shownvalues_test
