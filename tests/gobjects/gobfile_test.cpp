// Graphics-object files: every class written and read back, hand-written
// files of the older versions, and damaged files.
#include "gobtext.h"
#include "huxerror.h"
#include "rlegend.h"
#include "rannotationex.h"
#include "rgeographicmap.h"
#include "rgobjectexport.h"
#include "rgobreader.h"
#include "rgraphicsfile.h"
#include "rpath.h"
#include "rsymbol.h"
#include "rsymbolset.h"
#include "rwindow.h"
#include "testsupport.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace gobfile_test {

namespace {

class GobFiles : public ::testing::Test
{
protected:
    QImage device{800, 600, QImage::Format_ARGB32};
    RWindow plot{nullptr, 0.0, 100.0, 8.0, 1.0, 0.0, 50.0, 4.0, 1.0,
                 static_cast<QPaintDevice *>(&device)};
    RGeographicMap map{-30.0, 30.0, -20.0, 20.0};
    RWindow mapWindow{nullptr, &map, 20, 2, 10, 2, &device};
    RWindow canvas{nullptr, static_cast<QPaintDevice *>(&device)};
    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }

    // Writes the objects and reads them back into target; the read objects
    // are the ones added to target and canvas.
    int roundTrip(const QList<RGObject *> &objects, RWindow *ref, RWindow *target,
                  const QString &name = QStringLiteral("round.gob"))
    {
        const RGObjectExportResult r = exportGraphicsObjectsToFile(objects, path(name), ref);
        EXPECT_EQ(r.status, 0) << qPrintable(r.text);
        RGobReader reader(target, &canvas);
        return reader.read(path(name));
    }

    template <class T> T *last(RWindow &w) { return dynamic_cast<T *>(w.gobjects.last()); }
};

QString resolveDate(const QString &text)
{
    return text == QLatin1String("=date()") ? QStringLiteral("18. Dec 2026") : text;
}

} // namespace

// Every class the format holds comes back with the values that were written.
TEST_F(GobFiles, EveryClassRoundTrips)
{
    auto *note = new RAnnotationEx(&plot, "=date()", 12.5, 7.25, resolveDate, 14, 30,
                                   RTextAlignment(6), 3, 31, 2, 1, 0, -1, true, false, true);
    const double px[] = {0, 10, 20, 30, 40};
    const double py[] = {0, 5, 0, 5, 0};
    auto *smooth = new RPath(&plot, RGObject::Polyline, px, py, 5, -1, -1, 4, 2, 1, true,
                             RPath::ArrowHead, 4, RPath::CrossBar, 5, true, true, true);
    const double lon[] = {350, 10, 10, 350, 350};
    const double lat[] = {-5, -5, 5, 5, -5};
    auto *across = new RPath(&mapWindow, RGObject::Polygon, lon, lat, 5, 5, 6, 1, 3, 0, false,
                             -1, 1, -1, 1, false, true, false);
    const double sx[] = {-25, -10, 5};
    const double sy[] = {1, 2, 3};
    auto *set = new RSymbolSet(&mapWindow, sx, sy, 3, 2, 1.5, 4, 0, 1, 0, 5, 2, 1, true,
                               "CTD casts", true, false, true);
    auto *symbol = new RSymbol(&mapWindow, -30, 10, 0, 3, 2, 1, 0, 0, true, true, false);
    auto *cdt = new RGraphicsFile(&mapWindow, nullptr, "/coast/shore.cdt", true, 0, 1, 7, 0, 0,
                                  0, 1, 2, 1, false, true, false);
    auto *shp = new RGraphicsFile(&mapWindow, nullptr, "/data/wells.shp", false, 3, 2.5, 4, 1,
                                  2, 0, 5, 1, 0, true, true, false);
    plot.gobjects << note << smooth;
    mapWindow.gobjects << across << set << symbol << cdt << shp;

    QImage otherDevice{800, 600, QImage::Format_ARGB32};
    RWindow plot2{nullptr, 0.0, 100.0, 8.0, 1.0, 0.0, 50.0, 4.0, 1.0,
                  static_cast<QPaintDevice *>(&otherDevice)};
    RWindow map2{nullptr, &map, 20, 2, 10, 2, &otherDevice};
    ASSERT_EQ(roundTrip({note, smooth}, &plot, &plot2, "plot.gob"), 2);
    ASSERT_EQ(roundTrip({across, set, symbol, cdt, shp}, &mapWindow, &map2, "map.gob"), 5);

    auto *a = dynamic_cast<RAnnotationEx *>(plot2.gobjects[0]);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text, "=date()");
    EXPECT_EQ(a->x, 12.5);
    EXPECT_EQ(a->y, 7.25);
    EXPECT_EQ(a->ptSize, 14);
    EXPECT_EQ(a->orientation, 30);
    EXPECT_EQ(a->alignment.code(), 6);
    EXPECT_EQ(a->textColor, 3);
    EXPECT_EQ(a->bckgrdColor, 31);
    EXPECT_EQ(a->frameColor, 2);
    EXPECT_EQ(a->frameWidth, 1);
    EXPECT_TRUE(a->iOrder);
    EXPECT_TRUE(a->movable);
    EXPECT_EQ(a->labelIndex, -1);

    auto *p = dynamic_cast<RPath *>(plot2.gobjects[1]);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->type, RGObject::Polyline);
    EXPECT_EQ(p->x, QVector<double>(px, px + 5));
    EXPECT_EQ(p->y, QVector<double>(py, py + 5));
    EXPECT_TRUE(p->doSmooth);
    EXPECT_EQ(p->nStrokePts, -1);
    EXPECT_EQ(p->strokeX.size(), 25);
    EXPECT_EQ(p->lineColor, 4);
    EXPECT_EQ(p->lineWidth, 2);
    EXPECT_EQ(p->lineType, 1);
    EXPECT_EQ(p->symbolTypeAtStart, RPath::ArrowHead);
    EXPECT_EQ(p->symbolSizeAtStart, 4);
    EXPECT_EQ(p->symbolTypeAtEnd, RPath::CrossBar);
    EXPECT_EQ(p->symbolSizeAtEnd, 5);

    // The legend that lists the set read goes in front of the list.
    QList<RGObject *> got = map2.gobjects;
    ASSERT_EQ(got.size(), 6);
    ASSERT_EQ(got.takeFirst()->type, RGObject::Legend);
    auto *poly = dynamic_cast<RPath *>(got[0]);
    ASSERT_TRUE(poly);
    EXPECT_EQ(poly->type, RGObject::Polygon);
    // The map path keeps its normalised longitudes: the run west of 0 goes
    // below 0, and it is still one closed ring that is filled.
    EXPECT_EQ(poly->x, across->x);
    EXPECT_EQ(poly->x, QVector<double>({-10, 10, 10, -10, -10}));
    EXPECT_TRUE(poly->isClosed());
    EXPECT_EQ(poly->fillColor, 6);
    EXPECT_FALSE(poly->iOrder);
    EXPECT_FALSE(poly->movable);
    EXPECT_FALSE(poly->mapPieces.isEmpty());

    auto *s = dynamic_cast<RSymbolSet *>(got[1]);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->text, "CTD casts");
    // Map longitudes west of 0 are written in the 0..360 convention.
    EXPECT_EQ(s->x, QVector<double>({335, 350, 5}));
    EXPECT_EQ(s->y, QVector<double>(sy, sy + 3));
    EXPECT_EQ(s->symbolType, 2);
    EXPECT_EQ(s->symbolSize, 1.5);
    EXPECT_EQ(s->lineColor, 5);
    EXPECT_EQ(s->lineWidth, 2);
    EXPECT_EQ(s->lineType, 1);
    EXPECT_TRUE(s->addToLegends);
    auto *legend = static_cast<RLegend *>(map2.graphicsObjectOfType(RGObject::Legend));
    ASSERT_TRUE(legend);
    EXPECT_EQ(legend->entries, QList<RSymbolSet *>{s});

    auto *sym = dynamic_cast<RSymbol *>(got[2]);
    ASSERT_TRUE(sym);
    EXPECT_EQ(sym->x, 330);
    EXPECT_EQ(sym->symbolType, 0);
    EXPECT_FALSE(sym->movable);
    EXPECT_TRUE(sym->clip);

    auto *c = dynamic_cast<RGraphicsFile *>(got[3]);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->isCdt);
    EXPECT_EQ(c->fileName, "/coast/shore.cdt");
    EXPECT_EQ(c->fillColor, 7);
    EXPECT_EQ(c->lineColor, 1);
    EXPECT_EQ(c->lineWidth, 2);
    EXPECT_EQ(c->lineType, 1);

    auto *f = dynamic_cast<RGraphicsFile *>(got[4]);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->isCdt);
    EXPECT_EQ(f->fileName, "/data/wells.shp");
    // The symbol number of a file is stored unshifted.
    EXPECT_EQ(f->symbolType, 3);
    EXPECT_EQ(f->symbolSize, 2.5);
    EXPECT_EQ(f->borderColor, 1);
    EXPECT_EQ(f->borderWidth, 2);
    EXPECT_FALSE(f->movable);
}

// Objects of another window than the reference one go to the canvas.
TEST_F(GobFiles, CoordinatesZeroGoesToTheCanvas)
{
    auto *onCanvas = new RSymbol(&canvas, 2, 3, 1, 2, 0, 0, 0, 0, true, false, true);
    canvas.gobjects << onCanvas;
    const int before = canvas.gobjects.size();
    EXPECT_EQ(roundTrip({onCanvas}, &plot, &plot), 1);
    EXPECT_EQ(canvas.gobjects.size(), before + 1);
    EXPECT_EQ(static_cast<RSymbol *>(canvas.gobjects.last())->x, 2);
}

// Copies of a user annotation keep the placeholder expansion.
TEST_F(GobFiles, AnnotationCopiesKeepTheResolver)
{
    RAnnotationEx note(&plot, "=date()", 1, 2, resolveDate, 10, 0, RTextAlignment(0), 0, -1,
                       -1, -1, 0, -1, true, false, true);
    std::unique_ptr<RGObject> copy(note.clone(nullptr));
    std::unique_ptr<RGObject> moved(note.cloneForWindow(nullptr));
    for (RGObject *o : {copy.get(), moved.get()}) {
        auto *ex = dynamic_cast<RAnnotationEx *>(o);
        ASSERT_TRUE(ex);
        EXPECT_EQ(ex->displayText(), "18. Dec 2026");
        EXPECT_EQ(ex->text, "=date()");
    }
    EXPECT_EQ(static_cast<RAnnotation *>(moved.get())->x, 1 + 0.5 * plot.xUnitsPerCm);
}

// Texts outside Windows-1252 are written as numeric character references
// and come back as the characters; texts inside it stay 8-bit.
TEST_F(GobFiles, TextsOutsideTheCodePageAsReferences)
{
    const QString name = QString::fromUtf8("Stationen \u00e4\u00f6 \u03b1\u03b2 \u2603 \U0001F30A");
    const double x[] = {1};
    auto *set = new RSymbolSet(&plot, x, x, 1, 0, 1, 0, 0, 0, 0, -1, -1, 0, false, name, true,
                               false, true);
    plot.gobjects << set;
    ASSERT_EQ(roundTrip({set}, &plot, &plot), 1);
    const QByteArray bytes = testsupport::readBytes(path("round.gob"));
    EXPECT_TRUE(bytes.contains("Text=Stationen \xe4\xf6 &#945;&#946; &#9731; &#127754;"))
        << bytes.constData();
    EXPECT_EQ(last<RSymbolSet>(plot)->text, name);
    // A reference the user typed for a Windows-1252 character stays as typed.
    EXPECT_EQ(GobText::decode("&#65;&#x41;"), "&#65;&#x41;");
}

// Hand-written version 2: no "coordinates" keys, old width codes.
TEST_F(GobFiles, Version2File)
{
    RGobReader reader(&plot, &canvas);
    ASSERT_EQ(reader.read(testsupport::dataPath("gobjects/version2.gob")), 2);
    EXPECT_EQ(reader.version, 2);
    auto *a = dynamic_cast<RAnnotationEx *>(plot.gobjects[plot.gobjects.size() - 2]);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text, "Old frame");
    EXPECT_EQ(a->frameWidth, 5); // old code 4
    EXPECT_EQ(a->alignment.code(), 5);
    auto *s = last<RSymbol>(plot);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->borderWidth, 7); // old code 9
    EXPECT_EQ(s->symbolType, 0);
    EXPECT_FALSE(s->movable);
    EXPECT_EQ(reader.faults, 0);
}

// Hand-written version 3: a block header anywhere in a line, paths without
// end-symbol keys, a one-point polygon that makes nothing, a line file
// without symbol keys followed by a block that is still found.
TEST_F(GobFiles, Version3File)
{
    RGobReader reader(&plot, &canvas);
    const int canvasBefore = canvas.gobjects.size();
    ASSERT_EQ(reader.read(testsupport::dataPath("gobjects/version3.gob")), 4);
    EXPECT_EQ(reader.version, 3);
    ASSERT_EQ(plot.gobjects.size() >= 3, true);
    auto *p = dynamic_cast<RPath *>(plot.gobjects[plot.gobjects.size() - 3]);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->x, QVector<double>({1, 3, 5}));
    EXPECT_EQ(p->symbolTypeAtStart, -1);
    EXPECT_EQ(p->symbolTypeAtEnd, -1);
    EXPECT_EQ(p->symbolSizeAtStart, 1);
    EXPECT_EQ(p->symbolSizeAtEnd, 1);
    EXPECT_EQ(p->lineColor, 3);
    auto *f = dynamic_cast<RGraphicsFile *>(plot.gobjects[plot.gobjects.size() - 2]);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->fileName, "/data/roads.shp");
    EXPECT_EQ(f->symbolType, -1);
    EXPECT_EQ(f->symbolSize, 0);
    EXPECT_EQ(f->borderColor, -1);
    EXPECT_EQ(f->borderWidth, -1);
    auto *s = last<RSymbolSet>(plot);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->text, "after the file");
    EXPECT_EQ(s->x.size(), 2);
    // The symbol with coordinates=0 went to the canvas, shape 2 - 1.
    ASSERT_EQ(canvas.gobjects.size(), canvasBefore + 1);
    EXPECT_EQ(static_cast<RSymbol *>(canvas.gobjects.last())->symbolType, 1);
}

// Headers the reader refuses.
TEST_F(GobFiles, UnsupportedHeaders)
{
    struct Case {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"version 5", "%GOB1.05 graphics objects\n\n"},
        {"no GOB1.", "graphics objects\n\n"},
        {"no version number", "%GOB1.xx graphics objects\n\n"},
        {"only the first line", "%GOB1.04 graphics objects"},
        {"empty", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testsupport::writeBytes(path("h.gob"), c.bytes));
        RGobReader reader(&plot, &canvas);
        EXPECT_EQ(reader.read(path("h.gob")), -1);
        int version = 0;
        FILE *f = RGObject::openGobFile(path("h.gob"), &version);
        EXPECT_EQ(f, nullptr);
        if (f)
            std::fclose(f);
    }
    RGobReader reader(&plot, &canvas);
    EXPECT_EQ(reader.read(path("missing.gob")), -1);
    // A good header opens, and appending keeps what is there.
    ASSERT_TRUE(testsupport::writeBytes(path("h.gob"), "%GOB1.03 graphics objects\n\nold\n"));
    FILE *f = RGObject::openGobFileForWrite(path("h.gob"), false);
    ASSERT_TRUE(f);
    std::fputs("new\n", f);
    std::fclose(f);
    EXPECT_EQ(testsupport::readBytes(path("h.gob")), "%GOB1.03 graphics objects\n\nold\nnew\n");
}

// Damaged counts and indices are bounded, told in the log and never crash.
TEST_F(GobFiles, DamagedFile)
{
    RGobReader reader(&plot, &canvas);
    const int before = plot.gobjects.size();
    ASSERT_EQ(reader.read(testsupport::dataPath("gobjects/damaged.gob")), 2);
    ASSERT_EQ(plot.gobjects.size(), before + 2);
    // nPts 2000000000 with two point lines: the two points; nStrokePts 99
    // comes down to them.
    auto *p = dynamic_cast<RPath *>(plot.gobjects[before]);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->x.size(), 2);
    EXPECT_EQ(p->nStrokePts, 2);
    // The set stops at its damaged point line; indices outside their tables
    // fall back.
    auto *s = dynamic_cast<RSymbolSet *>(plot.gobjects[before + 1]);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->x.size(), 1);
    EXPECT_EQ(s->symbolType, 0);
    EXPECT_EQ(s->lineColor, -1);
    EXPECT_EQ(s->lineType, 0);
    EXPECT_EQ(s->lineWidth, -1);
    EXPECT_GE(reader.faults, 5);
    EXPECT_TRUE(HUX::lastErrorText().contains("damaged.gob, line ")) << qPrintable(HUX::lastErrorText());
}

// A text line longer than any line buffer is one value: the ":POLYLINE" in
// it opens no block.
TEST_F(GobFiles, LongTextLineOpensNoBlock)
{
    const QString text = QString(280, QLatin1Char('a')) + QStringLiteral(":POLYLINE tail");
    auto *note = new RAnnotationEx(&plot, text, 1, 2, nullptr, 10, 0, RTextAlignment(0), 0, -1,
                                   -1, -1, 0, -1, true, false, true);
    plot.gobjects << note;
    const int before = plot.gobjects.size();
    ASSERT_EQ(roundTrip({note}, &plot, &plot), 1);
    ASSERT_EQ(plot.gobjects.size(), before + 1);
    EXPECT_EQ(last<RAnnotationEx>(plot)->text, text);
}

// What the export run reports for graphics-object files.
TEST_F(GobFiles, ExportMessages)
{
    auto *legend = plot.legend->clone(&plot);
    auto *symbol = new RSymbol(&plot, 1, 1, 0, 1, 0, 0, 0, 0, true, false, true);
    plot.gobjects << legend << symbol;
    // The legend writes no block, yet the message counts both objects chosen.
    RGObjectExportResult r = exportGraphicsObjectsToFile({legend, symbol}, path("m.gob"), &plot);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.written, 1);
    EXPECT_EQ(r.title, "Graphics Export");
    EXPECT_TRUE(r.text.startsWith("2 graphics object(s) written to file:\n\n")) << qPrintable(r.text);
    const QByteArray bytes = testsupport::readBytes(path("m.gob"));
    EXPECT_TRUE(bytes.startsWith("%GOB1.04 graphics objects\n\n:SINGLESYMBOL\n"));

    r = exportGraphicsObjectsToFile({symbol}, path("no/such/folder/m.gob"), &plot);
    EXPECT_EQ(r.title, "Export failed");
    EXPECT_TRUE(r.text.startsWith("File ")) << qPrintable(r.text);
    EXPECT_TRUE(r.text.endsWith(" could not be created.")) << qPrintable(r.text);
}

} // namespace gobfile_test
