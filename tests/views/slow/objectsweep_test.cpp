// Damaged object files through the program's own loaders: graphics-object
// files (".gob", read into a window and drawn), view documents (".xview",
// loaded into a view of an open collection), section files (".sec"),
// colour palettes (".pal") and macros (".mac", read, compiled and
// evaluated). Each fixture is damaged in seeded ways (cut short, bits
// flipped, numbers set to extremes, NUL bytes, a 1 MiB line, invalid UTF-8)
// and each damaged copy is loaded in a forked child: none may crash, give a
// sanitizer report, run past 10 s or allocate more than 1 GiB.

#include "../viewtemplateshost.h"

#include "damagesweep.h"
#include "huxerror.h"
#include "rcolorpalette.h"
#include "rgeographicmap.h"
#include "rgobject.h"
#include "rgobreader.h"
#include "rmacro.h"
#include "rsection.h"
#include "rsectionowner.h"
#include "rview.h"
#include "rviewdoc.h"
#include "rwindow.h"
#include "testsupport.h"

#include <QDirIterator>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace objectsweep_test {

namespace {

using namespace viewstemplatetest;

// The count asked of damagesweep::variantsOf for each fixture, before damagesweep::selected
// narrows the cases by name.
const int VariantsPerFixture = 400;
// The fixture's index in the list is added to this, so the third fixture is damaged with seed
// 20260703. Inserting or removing a fixture therefore shifts the seeds of those behind it.
const quint32 Seed = 20260701;

// Damaged copies known to fail, "<fixture> <variant>", each with the fault
// it shows; the sweep reports them apart and guards every other case.
const char *const KnownFaults[] = {
    // Huge or infinite symbol sizes reach the float-to-int cast of
    // RSymbol::markerPixels (gobjects/rsymbol.cpp) when drawn: UBSan.
    "damaged.gob huge@358/0",
    "damaged.gob huge@358/3",
    "damaged.gob huge@358/5",
    "version2.gob huge@247/1",
    "version2.gob huge@247/2",
    "version3.gob huge@681/0",
    nullptr,
};

// The name must match an entry as a whole: the fixture's file name, one space and the variant's
// name, just as the sweep puts its case names together.
bool isKnownObjectFault(const QString &name)
{
    // The closing nullptr ends the walk, so new entries belong before it.
    for (const char *const *k = KnownFaults; *k; ++k)
        if (name == QLatin1String(*k))
            return true;
    return false;
}

// These are the exit codes of the child processes. They start at 1 so that load()'s 0 for an
// unknown kind and the 90 for a copy that could not be written fall outside Loaded..Refused and
// count as bad.
enum ObjectCode { Loaded = 1, LoadedWithFaults = 2, Refused = 3 };
// The text serves as the outcome's key in the printed table; codes outside the enum, such as 0 or
// 90, are gathered under "other".
const char *codeName(int code)
{
    switch (code) {
    case Loaded: return "loaded";
    case LoadedWithFaults: return "loaded with faults told";
    case Refused: return "refused";
    default: return "other";
    }
}

// Gives a section its surroundings without a view: a whole-world map range, fixed sizes, folders
// that are not meant to exist and no dialog. It serves both the writing of the section fixture and
// the loading of damaged copies.
class SweepSectionOwner : public RSectionOwner
{
public:
    void sectionMapRange(double *x0, double *x1, double *y0, double *y1) const override
    {
        *x0 = -180;
        *x1 = 180;
        *y0 = -90;
        *y1 = 90;
    }
    int sectionProjectionKind() const override { return 0; }
    double sectionPlaceWidth() const override { return 20; }
    double sectionPlaceHeight() const override { return 10; }
    QString sectionViewsDir() const override { return QStringLiteral("/nonexistent/views/"); }
    QString sectionCollectionName() const override { return QStringLiteral("sweep"); }
    QString installationFolder() const override { return QStringLiteral("/nonexistent/install"); }
    // Answers at once with a null string, since nobody could answer a dialog during the sweep.
    QString runSectionSaveDialog(const QString &, const QString &, const QString &, const QString &,
                                 const QStringList &) override
    {
        return QString();
    }
    void updateViewStatus() override {}
    void sectionStationsCleared() override {}
};

struct Fixture
{
    QString kind; // the file suffix: gob, xview, sec, pal, mac
    QString path;
};

// The collection and the fixture files are made in the parent process; the forked children inherit
// them, so what load() changes in memory stays within its own child.
class ObjectSweep : public ViewLoadingFixture
{
protected:
    // A failed assertion here keeps the test body from running, so the tests may rely on a
    // collection being there.
    void SetUp() override
    {
        ViewLoadingFixture::SetUp();
        collection = makeLayoutCollection(8, 4, HUXCollection::Profiles, QStringLiteral("Sweep"));
        ASSERT_TRUE(collection);
        ASSERT_TRUE(QDir().mkpath(collection->viewsDir()));
    }

    QString fixtureFolder() const { return dir.filePath(QStringLiteral("fixtures")); }

    // The fixtures: the files of tests/data and files the program's own
    // writers make (views from the layout templates, sections, macros).
    QList<Fixture> fixtures()
    {
        // The order of this list matters, because the index of a fixture goes into its seed.
        QList<Fixture> out;
        QDir().mkpath(fixtureFolder());
        for (const QString &f : {QStringLiteral("gobjects/damaged.gob"), QStringLiteral("gobjects/version2.gob"),
                                 QStringLiteral("gobjects/version3.gob"),
                                 QStringLiteral("sections/bathy_polygon.gob"),
                                 QStringLiteral("sections/bathy_huge_count.gob"),
                                 QStringLiteral("sections/legacy_five_fields_crlf.sec"),
                                 QStringLiteral("sections/legacy_three_fields.sec"),
                                 QStringLiteral("sections/windows1252_gebco.sec")})
            out << Fixture{QFileInfo(f).suffix(), testsupport::dataPath(f)};
        const QString palettes = testsupport::dataPath(QStringLiteral("../../data/palettes"));
        // Sorting by name keeps the order, and with it the seeds, the same from run to run. An
        // added palette shifts the seeds of the palettes after it and of the written fixtures
        // below.
        for (const QString &p : QDir(palettes).entryList({QStringLiteral("*.pal")}, QDir::Files, QDir::Name))
            out << Fixture{QStringLiteral("pal"), palettes + QLatin1Char('/') + p};

        for (const char *layout : {"$TwoPickWin$", "$OneSectionWin$", "$FullScreenMap$", "$SixScatterWin$"}) {
            RView view(&host, collection.get());
            if (!RViewDoc::loadView(&view, QLatin1String(layout), true)) {
                // A fixture that cannot be made fails the test but does not end it: the remaining
                // ones are still swept.
                ADD_FAILURE() << "layout " << layout << " not made";
                continue;
            }
            // The dollar signs are dropped for the file name, so "$TwoPickWin$" is written as
            // TwoPickWin.xview.
            const QString path = fixtureFolder() + QLatin1Char('/')
                                 + QString::fromLatin1(layout).remove(QLatin1Char('$')) + QStringLiteral(".xview");
            if (!RViewDoc::writeViewFile(&view, path)) {
                ADD_FAILURE() << "view not written: " << qPrintable(path);
                continue;
            }
            out << Fixture{QStringLiteral("xview"), path};
        }

        SweepSectionOwner owner;
        RSection section(&owner);
        const double lon[] = {-30.5, -29.125, -28.0, -20.0, -10.5};
        const double lat[] = {10.25, 11.0, 12.5, 14.0, 20.0};
        section.setTrack(lon, lat, 5);
        section.setProperties(QString(), QStringLiteral("Shelf break"), RSection::Longitude,
                              RSection::NoBathymetry, 17, 0.04);
        const QString sec = fixtureFolder() + QStringLiteral("/written.sec");
        if (section.save(sec))
            out << Fixture{QStringLiteral("sec"), sec};
        else
            ADD_FAILURE() << "section not written";

        struct
        {
            const char *name, *label, *units, *comment, *expression;
            QStringList inputs;
        } macros[] = {
            {"heat", "Heat content", "J/m~^3", "Two lines\nof comment", "#1 #2 * abs\n",
             {QStringLiteral("Temperature [degC]"), QStringLiteral("Density")}},
            {"registers", "Sum", "", "", "%s #1 + =%s\n%s", {QStringLiteral("Var 1")}},
            {"plain", "Ratio", "1", "one line", "#1 #2 / 100 *\n",
             {QStringLiteral("Var 1"), QStringLiteral("Var 2")}},
        };
        for (const auto &m : macros) {
            // The constructor reports through status and error; the file is written only when
            // status has become NoErr, as the test below stops at the first failure.
            int status = -1;
            QString error;
            RMacro macro(QLatin1String(m.label), QLatin1String(m.units), QLatin1String(m.comment),
                         QLatin1String(m.expression), 3, m.inputs, &status, &error);
            const QString path = fixtureFolder() + QLatin1Char('/') + QLatin1String(m.name) + QStringLiteral(".mac");
            if (status != HUX::NoErr || macro.writeFile(path) != HUX::NoErr) {
                ADD_FAILURE() << "macro " << m.name << " not written: " << qPrintable(error);
                continue;
            }
            out << Fixture{QStringLiteral("mac"), path};
        }
        return out;
    }

    // In the child: the damaged copy loaded by the loader of its kind.
    int load(const QString &kind, const QString &path)
    {
        // The child starts with whatever error state the parent had after making the fixtures, so
        // it is cleared before the loader runs.
        HUX::clearLastError();
        if (kind == QLatin1String("gob")) {
            // Both windows and the painter use this image, so it is declared first and outlives
            // them. Its pixels are not looked at: drawing only has to come to an end.
            QImage device(400, 300, QImage::Format_ARGB32);
            RWindow plot(nullptr, 0.0, 100.0, 8.0, 1.0, 0.0, 50.0, 4.0, 1.0, static_cast<QPaintDevice *>(&device));
            RWindow canvas(nullptr, static_cast<QPaintDevice *>(&device));
            RGobReader reader(&plot, &canvas);
            const int made = reader.read(path);
            if (made < 0)
                return Refused;
            // What was read is drawn, as the window shows it.
            QPainter painter(&device);
            // Objects may land in either window, so both lists are drawn, each object with the
            // window that holds it.
            for (RWindow *w : {&plot, &canvas})
                for (RGObject *o : w->gobjects)
                    o->draw(&painter, nullptr, w);
            painter.end();
            // Faults are told only after the drawing, so a file that was read in part has to
            // survive being drawn as well.
            return reader.faults > 0 ? LoadedWithFaults : Loaded;
        }
        if (kind == QLatin1String("xview")) {
            // Lines logged while the parent made the view fixtures would otherwise be taken for
            // failures of this copy.
            host.log.clear();
            RView view(&host, collection.get());
            if (!RViewDoc::loadView(&view, path, false))
                return Refused;
            // loadView can return true and still have logged a failure; such a copy counts as
            // refused.
            for (const QString &line : host.log)
                if (line.startsWith(QLatin1String("FAILURE")))
                    return Refused;
            return Loaded;
        }
        if (kind == QLatin1String("sec")) {
            // Declared before the section that points to it, so it is destroyed after it.
            SweepSectionOwner owner;
            RSection section(&owner);
            return section.load(path) ? Loaded : Refused;
        }
        if (kind == QLatin1String("pal")) {
            RColorPalette palette;
            return palette.load(path) ? Loaded : Refused;
        }
        if (kind == QLatin1String("mac")) {
            RMacro macro;
            if (macro.readFile(path) != HUX::NoErr)
                return Refused;
            // Inputs are numbered from 1: a macro with two inputs gets 1.5 and 3. The count comes
            // from the damaged file itself.
            for (int k = 1; k <= macro.inputNames().size(); ++k)
                macro.setInputValue(k, 1.5 * k, '0');
            quint8 flag = 0;
            // The result is dropped, since damage may change the expression; what counts is that
            // the evaluation returns.
            macro.evaluate(&flag, -1e10, '2', '9');
            return Loaded;
        }
        return 0;
    }

    // Views in fixtures() and load() take only the raw pointer; they are locals and so end before
    // the collection does.
    std::unique_ptr<RCollection> collection;
};

TEST_F(ObjectSweep, DamagedObjectFilesLoadOrAreRefusedCleanly)
{
    const QList<Fixture> files = fixtures();
    ASSERT_FALSE(files.isEmpty());
    struct Case
    {
        // Index into both files and bytes, which are filled in the same order.
        int fixture;
        damagesweep::Variant variant;
        QString name;
    };
    QVector<Case> cases;
    QVector<QByteArray> bytes;
    for (int f = 0; f < files.size(); ++f) {
        // The originals are read once in the parent, and damage is applied to these bytes, so the
        // fixture files themselves stay as they are.
        bytes << testsupport::readBytes(files.at(f).path);
        ASSERT_FALSE(bytes.last().isEmpty()) << qPrintable(files.at(f).path);
        const QVector<damagesweep::Variant> variants =
            damagesweep::variantsOf(bytes.last(), VariantsPerFixture, Seed + static_cast<quint32>(f));
        for (const damagesweep::Variant &v : variants) {
            const QString name = QFileInfo(files.at(f).path).fileName() + QLatin1Char(' ')
                                 + damagesweep::variantName(v);
            // The filter comes after the variants are drawn, so a case picked by name gets the
            // same damage as in a full sweep.
            if (damagesweep::selected(name))
                cases << Case{f, v, name};
        }
    }
    if (cases.isEmpty())
        GTEST_SKIP() << "no case selected";
    const QString work = dir.filePath(QStringLiteral("work"));
    ASSERT_TRUE(QDir().mkpath(work));

    // The function runs in the child and its return value comes back as the outcome's code;
    // outcome k belongs to case k.
    const QVector<damagesweep::Outcome> outcomes = damagesweep::run(
        cases.size(),
        [&](int k, const QString &) {
            const Case &c = cases.at(k);
            const Fixture &f = files.at(c.fixture);
            // The damaged copy keeps the fixture's name: the loaders go by it.
            const QString folder = work + QStringLiteral("/case%1").arg(k);
            // A folder for each case keeps copies of the same fixture apart, as they share one
            // file name.
            QDir().mkpath(folder);
            const QString path = folder + QLatin1Char('/') + QFileInfo(f.path).fileName();
            if (!testsupport::writeBytes(path, damagesweep::applied(bytes.at(c.fixture), c.variant)))
                return 90;
            const int code = load(f.kind, path);
            // Reached only when the loader returns; a child that dies leaves its folder behind in
            // work.
            QDir(folder).removeRecursively();
            return code;
        },
        work);

    // Runs and outcomes per file kind.
    QMap<QString, QMap<QString, int>> table;
    QStringList bad, known;
    for (int k = 0; k < cases.size(); ++k) {
        const damagesweep::Outcome &o = outcomes.at(k);
        const QString kind = files.at(cases.at(k).fixture).kind;
        const QString outcome = o.verdict == damagesweep::Exited ? QLatin1String(codeName(o.code))
                                                                 : QLatin1String(damagesweep::verdictName(o.verdict));
        ++table[kind][outcome];
        ++table[kind][QStringLiteral("runs")];
        // Being refused is as good an outcome as being loaded. Anything else, an unexpected exit
        // code included, is listed with its report.
        if (o.verdict == damagesweep::Exited && o.code >= Loaded && o.code <= Refused)
            continue;
        const QString line = cases.at(k).name + QStringLiteral(": ") + outcome + QStringLiteral("\n      ")
                             + damagesweep::reportSummary(o.report);
        (isKnownObjectFault(cases.at(k).name) ? known : bad) << line;
    }
    for (auto kind = table.constBegin(); kind != table.constEnd(); ++kind) {
        std::printf("[object sweep] %s:", qPrintable(kind.key()));
        for (auto o = kind.value().constBegin(); o != kind.value().constEnd(); ++o)
            std::printf(" %s %d;", qPrintable(o.key()), o.value());
        std::printf("\n");
    }
    for (const QString &k : known)
        std::printf("[object sweep] known fault: %s\n", qPrintable(k));
    // Known faults are printed but do not fail the test. With 40 bad copies the message gives the
    // number 40 and details the first 12.
    EXPECT_TRUE(bad.isEmpty()) << bad.size() << " damaged copies crashed, hung, allocated hugely or "
                               << "gave a sanitizer report:\n  "
                               << bad.mid(0, 12).join(QStringLiteral("\n  ")).toStdString();
}

} // namespace

} // namespace objectsweep_test
