// The "NetcdfEmulation" element of view documents: attributes that hold
// their defaults are left out, the readers fill in the defaults, and
// elements that name no record of the file are skipped.

#include "ncemulationrecords.h"

#include "huxvariable.h"
#include "huxvariableset.h"
#include "ncfixture.h"
#include "rcollection.h"
#include "rmetavartemplates.h"
#include "rimportvariable.h"
#include "rvarassociation.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace rncemulationdoc_test {

namespace {

// The names are sorted because the attribute map of a DOM element has no defined order. Expected
// lists in the tests therefore have to be written in sorted order too, as in "endIDX", "incIDX",
// "index".
QStringList attributeNames(const QDomElement &e)
{
    QStringList names;
    const QDomNamedNodeMap map = e.attributes();
    for (int i = 0; i < map.count(); ++i)
        names << map.item(i).nodeName();
    names.sort();
    return names;
}

// A gtest ASSERT needs a void function, so a malformed text is only reported here and the caller
// goes on with the document as it is.
QDomDocument parse(const QString &text)
{
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(text));
    return doc;
}

// A profile layout: station(10) x z(50), with coordinate variables.
struct Profiles : RecordReader
{
    // The ids follow the order of creation in the constructor: dimensions station 0 and z 1,
    // variables station 0, z 1, lon 2, lat 3 and temp 4. The XML texts of the tests use these
    // numbers directly, so a new variable belongs at the end.
    int station, z, stationVar, zVar, lon, lat, temp;
    Profiles()
    {
        station = dim("station", 10, RNcDimension::Y);
        z = dim("z", 50, RNcDimension::Z);
        stationVar = coord(station);
        zVar = coord(z, "m");
        lon = var("lon", {station}, "degrees_east");
        lat = var("lat", {station}, "degrees_north");
        temp = var("temp", {station, z}, "degC");
    }
};

} // namespace

// Sets some parts away from their defaults and leaves others alone, then checks the exact
// attribute list of each element, so that a superfluous attribute fails just as a lost one does.
TEST(NetCdfEmulationDoc, DefaultsAreLeftOutOfTheElement)
{
    Profiles r;
    // Makes z the lead dimension. In the output this shows twice: as primaryVarID and as isLeadDim
    // on the second Dimension element.
    ASSERT_TRUE(r.selectPrimaryVariable(r.zVar));
    // The four fields have to agree: from 2 to 8 in steps of 3 are the indexes 2, 5 and 8, hence
    // length 3. The z dimension stays whole, so none of these attributes may appear on it.
    r.d(r.station).strtIDX = 2;
    r.d(r.station).incIDX = 3;
    r.d(r.station).endIDX = 8;
    r.d(r.station).length = 3;
    auto *lonSource = new RImportVariable(QStringLiteral("lon"), 2, HUXVariable::METABASIC, HUXVariable::FLOAT, 4, 0);
    // The first column is the source of the values, the second that of the flags, and -1 means
    // none. Longitude has no flag column; latitude below names temp as its own, which has to come
    // out as qfColID.
    lonSource->setSourceColumns(r.lon, -1, -1, -1);
    auto *latSource = new RImportVariable(QStringLiteral("lat"), 2, HUXVariable::METABASIC, HUXVariable::FLOAT, 4, 0);
    latSource->setSourceColumns(r.lat, r.temp, -1, -1);
    r.adopt(lonSource);
    r.adopt(latSource);
    // Type 0, factor 1, offset 0 and no default text are the defaults, so the longitude element
    // carries only its three identifying attributes. The latitude association on the next line
    // differs in each of them and has to write them all.
    r.setAssociation(3, new RVarAssociation(lonSource, 0, 1.0, 0.0, RDateTime(0, 1, 1, 0, 0, 0), QString()));
    r.setAssociation(4, new RVarAssociation(latSource, 1, 2.5, -1.0, RDateTime(0, 1, 1, 0, 0, 0), QStringLiteral("7")));
    // A constant text without a source variable, written with colID -1. It is set last but has
    // target 0, so the checks below also show that elements are written in order of target and not
    // of assignment.
    r.setAssociation(0, new RVarAssociation(QStringLiteral("CRUISE1")));

    QDomDocument doc;
    QDomElement view = doc.createElement(QStringLiteral("View"));
    doc.appendChild(view);
    r.writeNetcdfEmulation(doc, view, nullptr);
    const QDomElement e = view.firstChildElement(QStringLiteral("NetcdfEmulation"));
    ASSERT_FALSE(e.isNull());
    EXPECT_EQ(attributeNames(e), QStringList{"primaryVarID"});
    EXPECT_EQ(e.attribute("primaryVarID"), QString::number(r.zVar));

    const QDomNodeList dims = e.elementsByTagName(QStringLiteral("Dimension"));
    ASSERT_EQ(dims.size(), 2);
    const QDomElement s = dims.at(0).toElement();
    EXPECT_EQ(attributeNames(s), (QStringList{"endIDX", "incIDX", "index", "length", "strtIDX", "varID"}));
    EXPECT_EQ(s.attribute("strtIDX"), "2");
    EXPECT_EQ(s.attribute("incIDX"), "3");
    EXPECT_EQ(s.attribute("endIDX"), "8");
    EXPECT_EQ(s.attribute("length"), "3");
    const QDomElement zd = dims.at(1).toElement();
    EXPECT_EQ(attributeNames(zd), (QStringList{"index", "isLeadDim", "varID"}));

    const QDomNodeList metas = e.elementsByTagName(QStringLiteral("MetaVariable"));
    // Three associations were set and three elements are expected, so targets without an
    // association write nothing. The MetaVariables element has a different tag name and is not
    // counted.
    ASSERT_EQ(metas.size(), 3);
    EXPECT_EQ(metas.at(0).toElement().attribute("trgVID"), "0");
    EXPECT_EQ(metas.at(0).toElement().attribute("colID"), "-1");
    EXPECT_EQ(metas.at(0).toElement().attribute("dfltVal"), "CRUISE1");
    EXPECT_EQ(attributeNames(metas.at(1).toElement()), (QStringList{"colID", "index", "trgVID"}));
    const QDomElement latE = metas.at(2).toElement();
    EXPECT_EQ(attributeNames(latE),
              (QStringList{"cnvFactor", "cnvOffset", "cnvType", "colID", "dfltVal", "index", "qfColID", "trgVID"}));
    EXPECT_EQ(latE.attribute("cnvFactor"), "2.5");
    EXPECT_EQ(latE.attribute("qfColID"), QString::number(r.temp));
    // The digit counts are written even though no collection was passed to the writer.
    EXPECT_FALSE(e.firstChildElement("MetaVariables").firstChildElement("digits_counts").isNull());

    // A dummy primary variable keeps a value other than 0.
    Profiles d;
    // Index -1 stands for no file variable: the primary variable is then a constant, here 3.5 with
    // length 1.
    d.setPrimaryVariable(-1, 1, 3.5);
    QDomDocument doc2;
    QDomElement view2 = doc2.createElement(QStringLiteral("View"));
    d.writeNetcdfEmulation(doc2, view2, nullptr);
    EXPECT_EQ(view2.firstChildElement().attribute("dmyPrimaryVarVal"), "3.5");
}

TEST(NetCdfEmulationDoc, ReadingFillsDefaultsAndTheLeadLength)
{
    // The length of the primary variable comes from the dimension marked isLeadDim: 50 for the
    // whole of z, 20 for the indexes 0 to 19, and 1 if no dimension carries the mark.
    struct Case
    {
        const char *dimension;
        int primaryLength;
    } cases[] = {
        {R"(<Dimension index="1" varID="1" isLeadDim="1" length="50"/>)", 50},
        {R"(<Dimension index="1" varID="1" isLeadDim="1" endIDX="19" length="20"/>)", 20},
        {R"(<Dimension index="1" varID="1"/>)", 1},
    };
    for (const Case &c : cases) {
        Profiles r;
        // The station element gives only its identity, so its subset has to be filled in from the
        // file's 10 entries: start 0, step 1, end 9, length 10. The z element is the one that
        // varies between the cases.
        const QDomDocument doc = parse(QStringLiteral(R"(<View xview="2"><NetcdfEmulation primaryVarID="1">
            <Dimension index="0" varID="0"/>%1
            <MetaVariable index="3" trgVID="3" colID="2"/>
            <MetaVariable index="4" trgVID="4" colID="3" cnvFactor="2" cnvOffset="1"/>
            <MetaVariables><digits_counts>0,0,0,3,3</digits_counts></MetaVariables>
            <Variables><digits_counts>1,x,4</digits_counts></Variables>
            </NetcdfEmulation></View>)").arg(QLatin1String(c.dimension)));
        QList<int> meta, data;
        ASSERT_TRUE(r.loadNetcdfEmulation(doc, &meta, &data));
        // Starting from -9, a value that none of the expectations holds, proves that the call sets
        // all three outputs.
        int id = -9, length = -9;
        double value = -9;
        r.getPrimaryVariable(&id, &length, &value);
        EXPECT_EQ(id, 1);
        EXPECT_EQ(length, c.primaryLength) << c.dimension;
        EXPECT_EQ(value, 0.0);
        EXPECT_EQ(r.d(0).isUsed, 1);
        EXPECT_EQ(r.d(0).isNeeded, 1);
        EXPECT_EQ(r.d(0).strtIDX, 0);
        EXPECT_EQ(r.d(0).incIDX, 1);
        EXPECT_EQ(r.d(0).endIDX, 9);
        EXPECT_EQ(r.d(0).length, 10);
        EXPECT_EQ(meta, (QList<int>{0, 0, 0, 3, 3}));
        // An entry that is no number becomes 0 but keeps its place: "1,x,4" gives 1, 0, 4.
        // Dropping it would shift the 4 to the wrong variable.
        EXPECT_EQ(data, (QList<int>{1, 0, 4}));
        ASSERT_TRUE(r.association(4) && r.association(4)->source);
        // The source is the file variable named by colID, and its label is that variable's name.
        // The index 4 used to find the association is the target and counts separately.
        EXPECT_EQ(r.association(4)->source->valueSource(), 3);
        EXPECT_EQ(r.association(4)->source->label(), QStringLiteral("lat"));
        // The conversion ends up at the file variable, lat with index 3, and not at target 4.
        // Longitude, whose element gives no conversion, keeps the factor 1.
        EXPECT_EQ(r.v(3).cnvFactor, 2.0);
        EXPECT_EQ(r.v(3).cnvOffset, 1.0);
        EXPECT_EQ(r.v(2).cnvFactor, 1.0);
        // Post-processing: roles from the associations, then the stations.
        EXPECT_EQ(r.d(0).role, RNcDimension::Y);
        EXPECT_TRUE(r.emulationValid());
    }
}

TEST(NetCdfEmulationDoc, ElementsOutsideTheFileAndDamagedSubsetsAreKeptInside)
{
    Profiles r;
    // The elements fail in different ways: an index or varID beyond the file, a primary variable
    // that does not exist, a subset with impossible numbers, and value or flag columns beyond the
    // file. Loading still succeeds and keeps what can be used. The Dimension with index -1 is
    // passed over without a message.
    const QDomDocument doc = parse(QStringLiteral(R"(<View xview="2"><NetcdfEmulation primaryVarID="99">
        <Dimension index="7" varID="0" strtIDX="3"/>
        <Dimension index="-1" varID="0"/>
        <Dimension index="0" varID="55"/>
        <Dimension index="1" varID="1" strtIDX="-5" incIDX="0" endIDX="9999999999" length="123456789012"/>
        <MetaVariable trgVID="3" colID="400"/>
        <MetaVariable trgVID="4" colID="-1" dfltVal="12.5" qfColID="77"/>
        </NetcdfEmulation></View>)"));
    QStringList skipped;
    ASSERT_TRUE(r.loadNetcdfEmulation(doc, nullptr, nullptr, &skipped));
    // Each element that names nothing of the file is told, once.
    EXPECT_EQ(skipped,
              (QStringList{
                  QStringLiteral("NetcdfEmulation: Dimension index 7 varID 0 names no dimension or "
                                 "variable of the file; skipped."),
                  QStringLiteral("NetcdfEmulation: Dimension index 0 varID 55 names no dimension "
                                 "or variable of the file; skipped."),
                  QStringLiteral("NetcdfEmulation: primaryVarID 99 names no variable of the file; "
                                 "the constant primary variable is used."),
                  QStringLiteral("NetcdfEmulation: MetaVariable trgVID 3 colID 400 names no "
                                 "variable; skipped."),
                  QStringLiteral("NetcdfEmulation: MetaVariable trgVID 4 qfColID 77 names no "
                                 "variable; read without flags.")}))
        << skipped.join(QLatin1Char('\n')).toStdString();
    // The refused elements must leave no trace: the start index 3 of dimension 7 does not land on
    // station, and varID 55 does not replace the coordinate variable that the file itself gives.
    EXPECT_EQ(r.d(0).strtIDX, 0);
    EXPECT_EQ(r.d(0).varID, r.stationVar);
    // This element names an existing dimension, so it is kept and its numbers are repaired: start
    // -5 becomes 0, step 0 becomes 1, and an end too large for an int becomes 49. The length
    // follows as 50, whatever the document says.
    const RNcDimension &z = r.d(1);
    EXPECT_EQ(z.strtIDX, 0);
    EXPECT_EQ(z.incIDX, 1);
    EXPECT_EQ(z.endIDX, 49);
    EXPECT_EQ(z.length, 50);
    // A primary index that names no variable becomes the constant one.
    int id = 0;
    // Outputs that are not wanted may be null. id starts at 0, a valid index, so the -1 has to
    // come from the call.
    r.getPrimaryVariable(&id, nullptr, nullptr);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(r.association(3), nullptr);
    // With colID -1 the target takes the constant from dfltVal. The unknown flag column costs only
    // the flags, not the association, whereas target 3 lost its only source of values and has
    // none.
    ASSERT_NE(r.association(4), nullptr);
    EXPECT_EQ(r.association(4)->source->label(), QStringLiteral("Default"));
    EXPECT_EQ(r.association(4)->value, 12.5);

    // Without the element nothing is read.
    Profiles none;
    EXPECT_FALSE(none.loadNetcdfEmulation(parse("<View xview=\"2\"/>"), nullptr, nullptr));
    int lead = 5;
    // A null element is refused as well, and the lead length is still written: the 5 is replaced
    // by -1, so a caller never keeps an old value.
    EXPECT_FALSE(none.readNetcdfEmulation(QDomElement(), &lead));
    EXPECT_EQ(lead, -1);
}

// --- A stored emulation read back by a fresh reader of the same file --------

namespace {

// Everything that one reader yields for a station, in a form that can be compared as a whole.
struct Station
{
    int samples = 0;
    double lon = 0, lat = 0, day = 0;
    std::vector<double> values;
    bool operator==(const Station &o) const
    {
        // Exact comparison is right here: both sides come from the same file through the same
        // code, so any difference is one in the layout.
        return samples == o.samples && lon == o.lon && lat == o.lat && day == o.day && values == o.values;
    }
};

// Every station with every mapped numeric variable's samples.
std::vector<Station> readStations(RNetCdfFileReader &r, int stations)
{
    std::vector<Station> out;
    for (int k = 0; k < stations; ++k) {
        Station s;
        // Has to come first in each round, as it makes k the current station, to which the
        // hyperslab, position and time calls below refer.
        s.samples = r.selectStation(k);
        RNcHyperslab h;
        // The order of the variable map decides the order of the collected values, so two readers
        // can be compared only if their maps agree. Text variables are left out because the buffer
        // holds doubles.
        for (int var : r.varMap()) {
            const RNcVariable *v = r.variable(var);
            if (!v || v->ncType == NC_CHAR || v->ncType == NC_STRING)
                continue;
            const int64_t n = r.stationHyperslab(var, h);
            // A count of zero or less gives an empty buffer and no read. Without the clamp, a
            // negative count would turn into a huge size in the cast.
            std::vector<double> values(size_t(std::max<int64_t>(n, 0)), 0.0);
            if (n > 0)
                r.readValues(var, h, int(n), values.data());
            s.values.insert(s.values.end(), values.begin(), values.end());
        }
        r.stationPosition(&s.lon, &s.lat, h);
        s.day = r.stationTime(h);
        out.push_back(s);
    }
    return out;
}

std::unique_ptr<HUXVariableSet> netCdfMetaSet()
{
    // Only the mandatory meta variables, with no data variables. Each reader gets a set of its
    // own, so nothing passes from the first to the second except through the view file.
    return std::make_unique<HUXVariableSet>(RMetaVarTemplates::createMandatoryVariables(1),
                                            QList<HUXVariable *>(), 0, QMap<int, int>(), 0, 0, 0, 0);
}

} // namespace

// Sets up a layout with one reader, writes it to a view file, loads that into a second reader of
// the same netCDF file, and compares the station count, variable map, primary variable and all
// samples.
TEST(NetCdfEmulationDoc, StoredEmulationGivesAFreshReaderTheSameStations)
{
    struct Case
    {
        const char *stem;
        bool subset;
    } cases[] = {
        {"ncemulation_grid", false},
        {"ncemulation_grid", true},
        {"ncemulation_ragged", false},
        {"ncemulation_profile", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.stem) + (c.subset ? " subset" : ""));
        QTemporaryDir dir;
        QString error;
        const QString file = ncfixture::makeNc(dir.path(), QString::fromLatin1(c.stem),
                                               QString::fromLatin1(c.stem) + QStringLiteral(".cdl"),
                                               QStringLiteral("nc6"), &error);
        ASSERT_FALSE(file.isEmpty()) << error.toStdString();

        RNetCdfFileReader first(nullptr, file, QString());
        ASSERT_TRUE(first.readHeader());
        auto set = netCdfMetaSet();
        ASSERT_TRUE(first.autoSetUpEmulation(set.get()));
        if (c.subset) {
            // The last station dimension from its second index on.
            RNcDimension *d = first.dimension(first.stationDims().last());
            // Must happen between the automatic setup and setUpEmulation, which derives the
            // stations from it. The end index stays, so dropping the first entry leaves fullLength
            // - 1: a dimension of 10 keeps the indexes 1 to 9.
            d->strtIDX = 1;
            d->length = d->fullLength - 1;
        }
        RCollection written(dir.filePath(QStringLiteral("written.dat")), QString());
        first.setEmulatedCollection(&written);
        ASSERT_TRUE(first.setUpEmulation(set.get()));
        // A mark that has to travel through the digit counts of the document. It is set on the
        // last variable, so a list that is cut short or shifted loses it, and only after
        // setUpEmulation has filled the collection.
        written.variable(written.variableCount() - 1)->setSignificantDigits(7);
        const int stations = written.stationCount();

        QDomDocument doc;
        QDomElement view = doc.createElement(QStringLiteral("View"));
        // The loader refuses a View without this attribute, as the first bad document at the end
        // of this test shows.
        view.setAttribute(QStringLiteral("xview"), QStringLiteral("1"));
        doc.appendChild(view);
        first.writeNetcdfEmulation(doc, view, &written);
        const QString viewFile = dir.filePath(QStringLiteral("layout.xview"));
        QFile out(viewFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(doc.toByteArray());
        // Closing flushes the buffered text; the second reader opens the same path below.
        out.close();

        // Untouched dimensions are written as "index" and "varID" alone.
        if (!c.subset && QLatin1String(c.stem) == QLatin1String("ncemulation_grid")) {
            const QDomNodeList dims = doc.elementsByTagName(QStringLiteral("Dimension"));
            ASSERT_EQ(dims.size(), 4);
            for (int i = 0; i < dims.size(); ++i) {
                const QDomElement e = dims.at(i).toElement();
                // The lead dimension is looked up through the depth variable, so the check does
                // not rely on the order of dimensions in the file.
                const bool lead = e.attribute("index").toInt() == first.variable(first.variableIndex("depth"))->dimIds[0];
                EXPECT_EQ(attributeNames(e), lead ? (QStringList{"index", "isLeadDim", "varID"})
                                                  : (QStringList{"index", "varID"}));
            }
        }

        RNetCdfFileReader second(nullptr, file, QString());
        ASSERT_TRUE(second.readHeader());
        auto set2 = netCdfMetaSet();
        // Takes the place of autoSetUpEmulation for the second reader. As with the first, the
        // layout has to be there before setUpEmulation builds the collection from it.
        ASSERT_TRUE(second.loadEmulation(viewFile, set2.get()));
        RCollection reread(dir.filePath(QStringLiteral("reread.dat")), QString());
        second.setEmulatedCollection(&reread);
        ASSERT_TRUE(second.setUpEmulation(set2.get()));
        EXPECT_EQ(reread.stationCount(), stations);
        // Also a precondition for comparing the stations below, whose samples are joined in the
        // order of this map.
        EXPECT_EQ(second.varMap(), first.varMap());
        EXPECT_EQ(reread.variable(reread.variableCount() - 1)->significantDigits(), 7);
        int id1, n1, id2, n2;
        first.getPrimaryVariable(&id1, &n1, nullptr);
        second.getPrimaryVariable(&id2, &n2, nullptr);
        EXPECT_EQ(id2, id1);
        EXPECT_EQ(n2, n1);
        // Both readers are asked for the same number of stations, the count of the first, which
        // was compared with the second's above.
        const std::vector<Station> a = readStations(first, stations);
        const std::vector<Station> b = readStations(second, stations);
        ASSERT_EQ(a.size(), b.size());
        for (size_t k = 0; k < a.size(); ++k)
            EXPECT_TRUE(a[k] == b[k]) << "station " << k;
        // The stored layout is not just the default one again.
        if (c.subset) {
            EXPECT_EQ(second.dimension(second.stationDims().last())->strtIDX, 1);
        }
    }

    // Documents the view layer would refuse are not read.
    QTemporaryDir dir;
    RecordReader r;
    const QString bad = dir.filePath(QStringLiteral("bad.xview"));
    // Three ways to be refused: a View without the xview attribute, another root element that does
    // have it, and text that is not well-formed XML.
    for (const char *text : {"<View><NetcdfEmulation primaryVarID=\"-1\"/></View>", "<Other xview=\"1\"/>", "<View"}) {
        QFile f(bad);
        // The same file is used for each text, so it has to be truncated; a rest of the longer
        // text before it would change what is tested.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        EXPECT_FALSE(r.loadEmulation(bad, nullptr)) << text;
    }
    // A view file that does not exist is an ordinary failure with the result false, like the
    // refused documents.
    EXPECT_FALSE(r.loadEmulation(dir.filePath(QStringLiteral("missing.xview")), nullptr));
}

} // namespace rncemulationdoc_test
