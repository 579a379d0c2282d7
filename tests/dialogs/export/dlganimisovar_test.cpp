// The isosurface animation's frames and the netCDF coordinate frames of the
// isosurface and range animations: the surface variable's range over 100
// frames, a missing surface variable, and one frame per coordinate value of
// a dimension's subset (file made by ncgen from
// tests/data/netcdf/anim_coordinates.cdl: depth 0 to 100 m by 10 m).

#include "dlganimisovar.h"
#include "dlganimrange.h"

#include "stationsfixture.h"
#include "testsupport.h"

#include "huxvariable.h"
#include "rcollection.h"
#include "rcollectionfilereader.h"
#include "risosurface.h"
#include "risosurfacevar.h"
#include "rmessagelog.h"
#include "rnetcdffilereader.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace dlganimisovar_test {

namespace {

struct Values
{
    double start = 0, step = 0;
    int frames = 0;
    bool zRange = false, zColor = false;
};

TEST(AnimIsoVar, TheSurfaceRangeIsSpreadOverAHundredFrames)
{
    QTemporaryDir dir;
    std::unique_ptr<RCollection> c = stationstest::makeStationsCollection(dir.filePath(QStringLiteral("S.hux")));
    ASSERT_TRUE(c);
    // Variable 0 is the depth, 1 the temperature of the fixture.
    c->variable(0)->setRange(5.0, 505.0);
    RIsoSurfaceVar isoVar(nullptr, 1, 0, 100.0);
    Values v;
    DlgAnimIsoVar d(nullptr, c.get(), &isoVar, &v.start, &v.step, &v.frames, &v.zRange, &v.zColor);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Animation - Isosurface"));
    EXPECT_EQ(d.variableLabel()->text(), c->variable(0)->displayLabel(false, false) + QStringLiteral("= ..."));
    EXPECT_EQ(d.startEdit()->text(), QStringLiteral("5"));
    EXPECT_EQ(d.stepEdit()->text(), QStringLiteral("5"));
    EXPECT_EQ(d.framesBox()->value(), 100);
    EXPECT_EQ(v.start, 5.0) << "the proposal reaches the opener at once";
    EXPECT_FALSE(d.coordinatesButtonWidget()->isEnabled()) << "no netCDF coordinates";
    EXPECT_FALSE(d.zRangeBox()->isChecked());

    d.startEdit()->setText(QStringLiteral("7.5"));
    d.stepEdit()->setText(QStringLiteral("2.5"));
    d.framesBox()->setValue(12);
    d.zColorBox()->setChecked(true);
    d.okButton()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(v.start, 7.5);
    EXPECT_EQ(v.step, 2.5);
    EXPECT_EQ(v.frames, 12);
    EXPECT_FALSE(v.zRange);
    EXPECT_TRUE(v.zColor);
}

TEST(AnimIsoVar, FieldsThatDoNotReadOrNoSurfaceVariableReject)
{
    QTemporaryDir dir;
    std::unique_ptr<RCollection> c = stationstest::makeStationsCollection(dir.filePath(QStringLiteral("S.hux")));
    ASSERT_TRUE(c);
    c->variable(0)->setRange(0.0, 100.0);
    RIsoSurfaceVar isoVar(nullptr, 1, 0, 100.0);
    // A step that reads is taken whatever its sign: only the number counts.
    for (const char *step : {"0", "-1", "-2.5e1"}) {
        SCOPED_TRACE(step);
        Values v;
        DlgAnimIsoVar d(nullptr, c.get(), &isoVar, &v.start, &v.step, &v.frames, &v.zRange, &v.zColor);
        d.stepEdit()->setText(QLatin1String(step));
        d.okButton()->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(v.step, QByteArray(step).toDouble());
        EXPECT_EQ(v.frames, 100);
    }
    for (const char *step : {"7,5", "", "abc"}) {
        SCOPED_TRACE(step);
        Values v;
        DlgAnimIsoVar d(nullptr, c.get(), &isoVar, &v.start, &v.step, &v.frames, &v.zRange, &v.zColor);
        v.frames = -7;
        d.stepEdit()->setText(QLatin1String(step));
        d.okButton()->click();
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(v.frames, -7) << "nothing written back";
    }

    // No isosurface variable, a surface variable that is not in the
    // collection and the pseudo ids of longitude and latitude: the label
    // names no variable, the fields stay empty and OK refuses them.
    RIsoSurfaceVar unknownSurface(nullptr, 1, 77, 10.0);
    RIsoSurfaceVar longitude(nullptr, 100000, 0, 10.0);
    for (const RIsoSurfaceVar *record : {static_cast<const RIsoSurfaceVar *>(nullptr),
                                         static_cast<const RIsoSurfaceVar *>(&unknownSurface),
                                         static_cast<const RIsoSurfaceVar *>(&longitude)}) {
        Values v;
        DlgAnimIsoVar d(nullptr, c.get(), record, &v.start, &v.step, &v.frames, &v.zRange, &v.zColor);
        EXPECT_EQ(d.variableLabel()->text(), QStringLiteral("= ..."));
        EXPECT_TRUE(d.startEdit()->text().isEmpty());
        EXPECT_TRUE(d.stepEdit()->text().isEmpty());
        EXPECT_FALSE(d.coordinatesButtonWidget()->isEnabled());
        d.okButton()->click();
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
}

// The netCDF file opened as a read-only collection, with the depth axis's
// subset set as the set-up wizard would.
class CoordinateFramesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("anim_coordinates.nc"));
        QProcess ncgen;
        ncgen.start(QStringLiteral("ncgen"),
                    {QStringLiteral("-k"), QStringLiteral("nc3"), QStringLiteral("-o"), path,
                     testsupport::dataPath(QStringLiteral("netcdf/anim_coordinates.cdl"))});
        ASSERT_TRUE(ncgen.waitForFinished(60000));
        ASSERT_EQ(ncgen.exitCode(), 0);
        reader = std::make_unique<RCollectionFileReader>(nullptr, path, QString());
        RMessageLog log;
        ASSERT_TRUE(reader->readHeader(&log, true, true, true, nullptr) && reader->startReading());
        c = reader->sourceCollection.get();
        ASSERT_TRUE(c);
        depth = c->primaryVarIndex();
        for (int id : c->variableIds(true, false))
            if (c->variable(id)->label().startsWith(QLatin1String("Temperature"), Qt::CaseInsensitive))
                temperature = id;
        ASSERT_GE(depth, 0);
        ASSERT_GE(temperature, 0);
        auto *nc = dynamic_cast<RNetCdfFileReader *>(c->netCdfReader());
        ASSERT_TRUE(nc);
        z = nc->coordinateDimension(nc->variableIndex("depth"));
        ASSERT_TRUE(z);
        c->variable(depth)->setRange(0.0, 100.0);
    }
    void TearDown() override
    {
        if (reader) {
            RMessageLog log;
            reader->close(&log);
        }
    }
    void setSubset(int64_t first, int64_t stride, int64_t last)
    {
        z->strtIDX = first;
        z->incIDX = stride;
        z->endIDX = last;
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<RCollectionFileReader> reader;
    RCollection *c = nullptr;
    RNcDimension *z = nullptr;
    int depth = -1, temperature = -1;
};

TEST_F(CoordinateFramesTest, BothDialogsTakeOneFramePerCoordinateValueOfTheSubset)
{
    struct Case
    {
        int64_t first, stride, last;
        bool coordinates;
        const char *start, *step;
        int frames;
    } const cases[] = {
        {0, 2, 10, true, "0", "20", 6},
        {3, 4, 10, true, "30", "40", 2},
        // A stride below 1 counts as 1.
        {0, 0, 10, true, "0", "10", 11},
        // The subset's last index lies beyond the stored values: read up to
        // the last value.
        {0, 2, 40, true, "0", "20", 6},
        // First index past the last: no frame (the spin box shows 1), the
        // step taken back to the last index.
        {5, 2, 4, true, "50", "-10", 1},
        // First index past the stored values: the range proposal stays.
        {12, 1, 20, false, "0", "1", 100},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.first << " " << k.stride << " " << k.last);
        setSubset(k.first, k.stride, k.last);
        RIsoSurfaceVar isoVar(nullptr, temperature, depth, 50.0);
        Values iso;
        DlgAnimIsoVar d(nullptr, c, &isoVar, &iso.start, &iso.step, &iso.frames, &iso.zRange, &iso.zColor);
        EXPECT_EQ(d.coordinatesButtonWidget()->isEnabled(), k.coordinates);
        EXPECT_EQ(d.startEdit()->text(), QLatin1String(k.start));
        EXPECT_EQ(d.stepEdit()->text(), QLatin1String(k.step));
        EXPECT_EQ(d.framesBox()->value(), k.frames);
        // OK takes the proposal as it stands, a falling step included.
        d.okButton()->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(iso.step, QByteArray(k.step).toDouble());
        EXPECT_EQ(iso.frames, k.frames);

        // The range animation proposes the same undivided step as its
        // width; with no coordinates it spreads the range over 100 frames.
        int variable = depth, frames = 0, type = 0;
        double start = 0, step = 0, width = 0;
        bool zRange = false, zColor = false;
        DlgAnimRange r(nullptr, c, &variable, &frames, &start, &step, &width, &type, &zRange, &zColor);
        EXPECT_EQ(r.coordinatesButtonWidget()->isEnabled(), k.coordinates);
        EXPECT_EQ(r.startEdit()->text(), QLatin1String(k.start));
        EXPECT_EQ(r.stepEdit()->text(), QLatin1String(k.step));
        EXPECT_EQ(r.widthEdit()->text(), QLatin1String(k.step));
        EXPECT_EQ(r.framesBox()->value(), k.frames);
    }
}

TEST_F(CoordinateFramesTest, TheButtonBringsTheCoordinateFramesBackAndACommaIsRejected)
{
    setSubset(0, 2, 10);
    RIsoSurfaceVar isoVar(nullptr, temperature, depth, 50.0);
    Values v;
    DlgAnimIsoVar d(nullptr, c, &isoVar, &v.start, &v.step, &v.frames, &v.zRange, &v.zColor);
    d.startEdit()->setText(QStringLiteral("3"));
    d.stepEdit()->setText(QStringLiteral("7,5"));
    d.framesBox()->setValue(40);
    QMetaObject::invokeMethod(d.coordinatesButtonWidget(), "pressed");
    EXPECT_EQ(d.startEdit()->text(), QStringLiteral("0"));
    EXPECT_EQ(d.stepEdit()->text(), QStringLiteral("20"));
    EXPECT_EQ(d.framesBox()->value(), 6);
    d.okButton()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(v.start, 0.0);
    EXPECT_EQ(v.step, 20.0);
    EXPECT_EQ(v.frames, 6);

    int variable = depth, frames = 0, type = 0;
    double start = 0, step = 0, width = 0;
    bool zRange = false, zColor = false;
    DlgAnimRange r(nullptr, c, &variable, &frames, &start, &step, &width, &type, &zRange, &zColor);
    r.stepEdit()->setText(QStringLiteral("7,5"));
    r.coordinatesButtonWidget()->click();
    EXPECT_EQ(r.stepEdit()->text(), QStringLiteral("20"));
    r.stepEdit()->setText(QStringLiteral("7,5"));
    r.okButton()->click();
    EXPECT_EQ(r.result(), QDialog::Rejected);

    // Temperature is no coordinate: the range over 100 frames.
    int other = temperature;
    DlgAnimRange t(nullptr, c, &other, &frames, &start, &step, &width, &type, &zRange, &zColor);
    EXPECT_FALSE(t.coordinatesButtonWidget()->isEnabled());
    EXPECT_EQ(t.framesBox()->value(), 100);
}

} // namespace

} // namespace dlganimisovar_test
