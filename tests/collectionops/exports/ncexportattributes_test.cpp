// Every dimension, variable type, attribute and value rule of the netCDF
// export over a collection with a data variable of each value type, read
// back by python's netCDF4 module (tests/data/check_netcdf_attributes.py),
// which states the rules itself from the collection's definitions.

#include "allkinds.h"
#include "fixturecollection.h"
#include "huxcollection.h"
#include "huxqualityflagset.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "metavartemplates.h"
#include "missingvalues.h"
#include "pcollection.h"
#include "rcollection.h"
#include "rdrvdvariableset.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace ncexportattributes_test {

namespace {

typedef HUXVariable V;

constexpr int StationCount = 3;

// Label, units, comment, digits, scheme, value type, byte length.
struct DataDefinition
{
    const char *label;
    const char *units;
    const char *comment;
    int digits;
    int scheme;
    int valueType;
    int length;
};

const DataDefinition Data[] = {
    {"Depth", "m", "below the surface", 1, HUXQualityFlagSet::HUX, V::FLOAT, 4},
    {"Temperature", "degC", "", 3, HUXQualityFlagSet::SEADATANET, V::DOUBLE, 8},
    {"Oxygen~_2", "ml/l", "two~^nd~^ sensor", 2, HUXQualityFlagSet::WOCEBOTTLE, V::BYTE, 1},
    {"Short", "", "", 0, HUXQualityFlagSet::HUX, V::SHORT, 2},
    {"Unsigned short", "", "", 0, HUXQualityFlagSet::HUX, V::UNSIGNED_SHORT, 2},
    {"Unsigned int", "", "", 0, HUXQualityFlagSet::HUX, V::UNSIGNED_INTEGER, 4},
    {"Signed byte", "", "", 0, HUXQualityFlagSet::HUX, V::SIGNED_BYTE, 1},
    {"Count", "", "", 0, HUXQualityFlagSet::HUX, V::INTEGER, 4},
    {"Note", "", "bottle note", 0, HUXQualityFlagSet::HUX, V::TEXT, 21},
    {"Code", "", "", 0, HUXQualityFlagSet::HUX, V::TEXT, 2},
    {"Label", "", "", 0, HUXQualityFlagSet::HUX, V::INDEXED_TEXT, 4},
    {"time_ISO8601", "days since 2000-01-01", "", 4, HUXQualityFlagSet::HUX, V::DOUBLE, 8},
};
constexpr int DataCount = int(sizeof(Data) / sizeof(Data[0]));
enum { Depth = 0, Temperature = 1, Label = 10, TimeIso = 11 };

QString valueTypeName(int type)
{
    switch (type) {
    case V::FLOAT: return QStringLiteral("FLOAT");
    case V::DOUBLE: return QStringLiteral("DOUBLE");
    case V::BYTE: return QStringLiteral("BYTE");
    case V::SHORT: return QStringLiteral("SHORT");
    case V::UNSIGNED_SHORT: return QStringLiteral("UNSIGNED_SHORT");
    case V::UNSIGNED_INTEGER: return QStringLiteral("UNSIGNED_INTEGER");
    case V::SIGNED_BYTE: return QStringLiteral("SIGNED_BYTE");
    case V::TEXT: return QStringLiteral("TEXT");
    case V::INDEXED_TEXT: return QStringLiteral("INDEXED_TEXT");
    default: return QStringLiteral("INTEGER");
    }
}

QJsonObject schemeOf(int id)
{
    const HUXQualityFlagSet s(id);
    QJsonArray codes;
    for (const QString &c : s.flagCodes())
        codes << c;
    QJsonObject o;
    o["title"] = s.title();
    o["codes"] = codes;
    o["missing"] = int(static_cast<unsigned char>(s.missingValueFlag()));
    QJsonArray texts;
    for (int i = 0; i < s.flagCodes().size(); ++i)
        texts << s.flagTextAt(i);
    o["texts"] = texts;
    return o;
}

bool makeCollection(const QString &path)
{
    QList<HUXVariable *> meta = createMandatoryMetaVariablesFor(102);
    meta << new V(QStringLiteral("Bot. Depth"), QStringLiteral("m"), 1, HUXQualityFlagSet::HUX,
                  V::METABOTDEPTH, V::FLOAT, 4)
         << new V(QStringLiteral("Investigator"), QString(), 0, HUXQualityFlagSet::HUX,
                  V::METAINVESTIGATOR, V::INDEXED_TEXT, 4);
    QList<HUXVariable *> vars;
    for (const DataDefinition &d : Data) {
        HUXVariable *v = opstest::dataVariable(QString::fromUtf8(d.label), QString::fromUtf8(d.units),
                                               d.digits, d.scheme, d.valueType, d.length);
        v->setComment(QString::fromUtf8(d.comment));
        vars << v;
    }
    HUXCollection c(path, QString());
    if (!opstest::createAndOpen(c, meta, vars, Depth, HUXCollection::Ocean, HUXCollection::Profiles))
        return false;
    for (int i = 0; i < StationCount; ++i) {
        HUXStation s(&c, 100);
        s.resetMetaData();
        s.setTextValue(c.metaVariableByType(V::METACRUISE), 0, QStringLiteral("C%1").arg(i), '1');
        s.setTextValue(c.metaVariableByType(V::METASTATION), 0, QStringLiteral("S%1").arg(i), '1');
        s.setTextValue(c.metaVariableByType(V::METATYPE), 0, QStringLiteral("B"), '1');
        s.setTextValue(c.metaVariableByType(V::METAINVESTIGATOR), 0,
                       QStringLiteral("Investigator %1").arg(i).left(5 + 3 * i), '1');
        s.setMetaValueByType(V::METALONGITUDE, 350.0 - 100.0 * i, '1');
        s.setMetaValueByType(V::METALATITUDE, 10.0 * i, '2');
        s.setMetaValueByType(V::METAYEAR, 2001 + i, '1');
        s.setMetaValueByType(V::METAMONTH, 1, '1');
        s.setMetaValueByType(V::METADAY, 1, '1');
        s.setMetaValueByType(V::METAHOUR, 0, '1');
        s.setMetaValueByType(V::METAMINUTE, 0, '1');
        s.setMetaValueByType(V::METASECOND, 0, '1');
        s.setMetaValueByType(V::METABOTDEPTH, 1000.0 + i, '1');
        const int n = 2 + i;
        for (int k = 0; k < DataCount; ++k) {
            const DataDefinition &d = Data[k];
            HUXVariable *v = c.variable(k);
            const QVector<quint8> flags(n, '1');
            HUX::Status status;
            if (d.valueType == V::TEXT || d.valueType == V::INDEXED_TEXT) {
                QStringList texts;
                for (int j = 0; j < n; ++j)
                    texts << QStringLiteral("%1%2-%3").arg(d.label).arg(i).arg(j).left(d.length - 1 + (k == Label ? 6 : 0));
                status = s.setTextValues(v, n, texts, flags.constData());
            } else {
                QVector<double> values;
                for (int j = 0; j < n; ++j)
                    values << (j == 1 && k != Depth ? HUX::MissingValue : 10.0 * j + i + k);
                status = s.setValues(v, n, values.constData(), flags.constData());
            }
            if (status != HUX::NoErr)
                return false;
        }
        QVector<double> errors(n, 0.5);
        QStringList infos;
        for (int j = 0; j < n; ++j)
            infos << QStringLiteral("info %1.%2").arg(i).arg(j);
        if (s.setErrorValues(c.variable(Temperature), n, errors.constData()) != HUX::NoErr
            || s.setErrorValues(c.variable(TimeIso), n, errors.constData()) != HUX::NoErr
            || s.setSampleInfos(c.variable(Temperature), n, infos) != HUX::NoErr)
            return false;
        if (s.write(-1, false, false) != HUX::NoErr)
            return false;
        c.backEnd()->writeStationCount(-1);
    }
    c.close();
    return true;
}

class NcExportAttributesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerAllDerivedKinds();
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(makeCollection(folder.filePath(QStringLiteral("coll.hux"))));
        c.reset(new RCollection(folder.filePath(QStringLiteral("coll.hux")), QString()));
        ASSERT_EQ(c->open(1, QString()), HUX::CollReadOnly);
        c->setDerivedVariableSet(&set);
    }
    void TearDown() override
    {
        if (c)
            c->setDerivedVariableSet(nullptr);
    }

    // The collection as the checker needs it: every exported variable's
    // definition, and the flag schemes.
    QJsonObject definitions() const
    {
        QJsonArray meta;
        for (HUXVariable *v : c->metaVariables()) {
            QJsonObject o;
            o["label"] = v->label(false);
            o["units"] = v->units(false);
            o["comment"] = v->comment();
            o["var_type"] = v->varType();
            o["value_type"] = valueTypeName(v->valueType());
            o["length"] = v->byteLength();
            o["digits"] = v->significantDigits(0);
            o["scheme"] = v->qualityFlagSet()->id();
            meta << o;
        }
        QJsonArray data;
        for (int k = 0; k < DataCount; ++k) {
            HUXVariable *v = c->variable(k);
            QJsonObject o;
            o["label"] = v->label(false);
            o["units"] = v->units(false);
            o["comment"] = v->comment();
            o["value_type"] = valueTypeName(v->valueType());
            o["length"] = v->byteLength();
            o["digits"] = v->significantDigits(0);
            o["scheme"] = v->qualityFlagSet()->id();
            data << o;
        }
        QJsonObject schemes;
        for (int id : {int(HUXQualityFlagSet::HUX), int(HUXQualityFlagSet::SEADATANET),
                       int(HUXQualityFlagSet::WOCEBOTTLE)})
            schemes[QString::number(id)] = schemeOf(id);
        QJsonObject e;
        e["meta"] = meta;
        e["data"] = data;
        e["schemes"] = schemes;
        e["mandatory"] = c->mandatoryMetaCount();
        e["stations"] = StationCount;
        e["source"] = c->path();
        e["software"] = QStringLiteral("Tidescope test");
        e["meta_types"] = QJsonObject{
            {"METALONGITUDE", V::METALONGITUDE}, {"METALATITUDE", V::METALATITUDE},
            {"METADAY", V::METADAY}, {"METAPRIMVARMAX", V::METAPRIMVARMAX},
            {"METABASIC", V::METABASIC}};
        return e;
    }

    QString check(const QString &file)
    {
        const QString json = folder.filePath(QStringLiteral("definitions.json"));
        if (!testsupport::writeBytes(json, QJsonDocument(definitions()).toJson()))
            return QStringLiteral("cannot write %1").arg(json);
        QProcess p;
        p.setProgram(testsupport::python3());
        p.setArguments({testsupport::dataPath(QStringLiteral("check_netcdf_attributes.py")), file, json});
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start();
        if (!p.waitForStarted(10000) || !p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished(1000);
            return QStringLiteral("python3 did not run");
        }
        return QString::fromUtf8(p.readAll()).trimmed();
    }

    QTemporaryDir folder;
    std::unique_ptr<RCollection> c;
    RDrvdVariableSet set;
};

TEST_F(NcExportAttributesTest, EveryTypeAttributeAndValueRuleHolds)
{
    if (!testsupport::pythonHas({QStringLiteral("netCDF4"), QStringLiteral("numpy")}))
        GTEST_SKIP() << "python3 with netCDF4 is missing";
    QList<int> all;
    for (int k = 0; k < DataCount; ++k)
        all << k;
    const int stations[StationCount] = {0, 1, 2};
    const QString file = folder.filePath(QStringLiteral("all.nc"));
    QString error;
    ASSERT_EQ(c->exportNetCdf(file, 1, nullptr, true, true, true, true,
                              {c->metaVariableByType(V::METABOTDEPTH)->id(),
                               c->metaVariableByType(V::METAINVESTIGATOR)->id()},
                              all, stations, StationCount, QStringLiteral("Tidescope test"),
                              QString(), QString(), &error),
              StationCount)
        << error.toStdString();
    EXPECT_EQ(check(file).toStdString(), "OK");
}

} // namespace

} // namespace ncexportattributes_test
