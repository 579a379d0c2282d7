#include "drvdexpressionkinds.h"

#include "drvdkinds.h"
#include "drvdvartypes.h"
#include "fileutils.h"
#include "huxerror.h"
#include "huxqualityflagset.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "ncgrid.h"
#include "pstation.h"
#include "rdrvdcomputeframe.h"
#include "rdrvdvariable.h"
#include "restimator.h"
#include "rmacro.h"
#include "rpatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cstdio>
#include <memory>

using namespace DRVDVART;

namespace {

// A grid height of 1e10 means no grid holds the position.
constexpr double NoGridValue = 1e10;
// Reference data within this many reference scale lengths are used as they
// are; estimates whose error measure reaches the limit are too poor to use.
constexpr double SameDatumTolerance = 0.001;
constexpr double ReferenceScale = 0.2;
constexpr double PoorEstimate = 2.5;
constexpr int TextParamFirstGrid = 2;

// --- MACRO, EXPRESSION ------------------------------------------------------

void *createMacro(RDrvdVariable &var, quint64, int *status, QString *message)
{
    // The macro stays with the variable even when it does not compile; the
    // caller drops such a variable.
    return new RMacro(var, status, message);
}

void *copyMacro(const RDrvdVariable &source)
{
    const RMacro *macro = source.macro();
    return macro ? new RMacro(*macro) : nullptr;
}

void releaseMacro(void *object)
{
    delete static_cast<RMacro *>(object);
}

void setStationRegisters(RDrvdComputeFrame &frame, RMacro &macro)
{
    const HUXStation *station = frame.station;
    const double time = station->metaValueByType(HUXVariable::METATIME);
    // A station without a date has no time rather than a year of -1e10.
    macro.setStationValue(RMacro::TimeRegister,
                          HUX::isMissing(time) ? HUX::MissingValue : time - 1900.0);
    macro.setStationValue(RMacro::DayRegister,
                          station->metaValueByType(HUXVariable::METADAYOFYEAR));
    const double longitude = station->roleValue(PStation::LongitudeRole);
    macro.setStationValue(RMacro::LongitudeRegister, longitude);
    macro.setStationValue(RMacro::LatitudeRegister, frame.latitude);
    if (!macro.expression().contains(QLatin1String("%H")))
        return;
    const QVector<QString> params = frame.variable->textParams();
    QStringList grids;
    for (int k = TextParamFirstGrid; k < params.size(); ++k)
        grids << params[k];
    const double height = gridHeightAt(grids, longitude, frame.latitude);
    macro.setStationValue(RMacro::HeightRegister,
                          height == NoGridValue || HUX::isMissing(height) ? HUX::MissingValue
                                                                          : height);
}

int computeMacro(RDrvdComputeFrame &frame)
{
    RMacro *macro = frame.variable->macro();
    if (!macro || !macro->isCompiled())
        return 0;
    setStationRegisters(frame, *macro);
    const HUXQualityFlagSet generic(HUXQualityFlagSet::HUX);
    const quint8 good = static_cast<quint8>(generic.goodFlag());
    const quint8 missingFlag = static_cast<quint8>(generic.missingValueFlag());
    const int inputs = frame.inputCount();
    for (int i = 0; i < frame.sampleCount; ++i) {
        for (int k = 0; k < inputs; ++k) {
            const double v = frame.input(k, i);
            const quint8 *flags = frame.inputFlags[k];
            if (!flags) {
                macro->setInputValue(k + 1, v);
                continue;
            }
            const HUXQualityFlagSet *scheme = frame.inputSchemes[k];
            const char code = static_cast<char>(flags[i]);
            macro->setInputValue(k + 1, v,
                                 static_cast<quint8>(scheme ? scheme->genericFlag(code) : code));
        }
        quint8 flag = missingFlag;
        frame.values[i] = macro->evaluate(&flag, HUX::MissingValue, good, missingFlag);
        frame.flags[i] = flag;
    }
    return frame.sampleCount;
}

// --- PATCHES ------------------------------------------------------------------

typedef QList<RPatch *> PatchList;

// The variable owns the list it is given, with its patches.
void *takePatches(RDrvdVariable &, quint64 extra, int *status, QString *)
{
    *status = HUX::NoErr;
    return reinterpret_cast<PatchList *>(static_cast<quintptr>(extra));
}

void *copyPatches(const RDrvdVariable &source)
{
    const PatchList *patches = source.patches();
    if (!patches)
        return nullptr;
    auto copy = std::make_unique<PatchList>();
    for (const RPatch *patch : *patches)
        copy->append(new RPatch(*patch));
    return copy.release();
}

void releasePatches(void *object)
{
    PatchList *patches = static_cast<PatchList *>(object);
    qDeleteAll(*patches);
    delete patches;
}

int computePatches(RDrvdComputeFrame &frame)
{
    const PatchList *patches = frame.variable->patches();
    if (!patches || patches->isEmpty())
        return 0;
    for (int j = 0; j < patches->size(); ++j) {
        const RPatch &patch = *patches->at(j);
        for (int i = 0; i < frame.sampleCount; ++i) {
            const double x = frame.input(patch.xInput, i);
            const double y = frame.input(patch.yInput, i);
            if (HUX::isMissing(x) || HUX::isMissing(y) || !patch.contains(x, y))
                continue;
            // A later patch overrides an earlier one.
            frame.values[i] = j + 1;
            frame.flags[i] = frame.worstInputFlag(i);
        }
    }
    return frame.sampleCount;
}

// --- DIFFREF --------------------------------------------------------------------

QString referenceFailureText(const QString &path)
{
    return QStringLiteral("Could not load reference data:\n\n%1").arg(shortenPath(path, 80, false));
}

void *createReferenceField(RDrvdVariable &var, quint64, int *status, QString *message)
{
    auto field = std::make_unique<REstimator>();
    const QString path = var.textParam(0) + var.textParam(1);
    *status = loadReferenceField(var, *field, path);
    if (*status != HUX::NoErr)
        *message = referenceFailureText(path);
    return field.release();
}

void *copyReferenceField(const RDrvdVariable &source)
{
    const REstimator *field = static_cast<const REstimator *>(source.auxPointer());
    return field ? new REstimator(*field) : nullptr;
}

void releaseReferenceField(void *object)
{
    delete static_cast<REstimator *>(object);
}

// The projection of the field's folder: a line "number parameter".
void readProjection(RDrvdVariable &var, const QString &folder)
{
    var.setIntParam(0, 0);
    var.setDoubleParam(0, 0.0);
    QFile file(QDir(folder).filePath(QStringLiteral("map.prj")));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray line = file.readLine(2000);
    int projection = 0;
    double parameter = 0.0;
    if (std::sscanf(line.constData(), "%d %lf", &projection, &parameter) == 2) {
        var.setIntParam(0, projection);
        var.setDoubleParam(0, parameter);
    }
}

int computeReference(RDrvdComputeFrame &frame)
{
    const REstimator *field = static_cast<const REstimator *>(frame.variable->auxPointer());
    if (!field || field->nx < 2 || field->ny < 2 || frame.inputCount() < 3)
        return 0;
    const bool longitude = frame.inputVariables[0] && frame.inputVariables[0]->isLongitude();
    const double gx0 = field->xNodes[0], gxN = field->xNodes[field->nx - 1];
    const double gy0 = field->yNodes[0], gyN = field->yNodes[field->ny - 1];
    int count = 0;
    for (int i = 0; i < frame.sampleCount; ++i) {
        double x = frame.input(0, i);
        const double y = frame.input(1, i);
        const double v = frame.input(2, i);
        if (HUX::isMissing(x) || HUX::isMissing(y) || HUX::isMissing(v))
            continue;
        double u = (x - gx0) / (gxN - gx0);
        if (longitude && (u > 1.0 || u < 0.0)) {
            x += u > 1.0 ? -360.0 : 360.0;
            u = (x - gx0) / (gxN - gx0);
        }
        const double w = (y - gy0) / (gyN - gy0);
        if (!(u >= 0.0 && u <= 1.0 && w >= 0.0 && w <= 1.0))
            continue;
        frame.flags[i] = frame.worstInputFlag(i);
        double reference = HUX::MissingValue;
        const int datum = field->findNearbyDatum(x, y, SameDatumTolerance, SameDatumTolerance);
        if (datum >= 0 && !HUX::isMissing(field->value[datum])) {
            reference = field->value[datum];
        } else {
            double spread = 0.0, error = 0.0;
            int points = 0;
            reference = field->estimateAt(x, y, ReferenceScale, ReferenceScale, spread, error, points);
            if (error >= PoorEstimate || HUX::isMissing(reference))
                continue;
        }
        frame.values[i] = v - reference;
        ++count;
    }
    return count;
}

} // namespace

int loadReferenceField(RDrvdVariable &var, REstimator &field, const QString &path)
{
    if (field.readOaiFile(path) <= 0)
        return HUX::FileReadErr;
    // Without layout and grid there is no field to compare with.
    if (field.readOalFile(path) != 0 || field.readOagFile(path) != 0)
        return HUX::FileReadErr;
    field.transformCoordinates();
    if (!field.setupBuckets(REstimator::BucketsPerAxis, REstimator::BucketsPerAxis))
        return HUX::FileReadErr;
    field.sortIntoBuckets();

    const QString folder = QFileInfo(path).path();
    readProjection(var, folder);
    const HUXVariable *compared = var.inputIds().size() > 2 ? var.inputVariable(2) : nullptr;
    if (!var.collection() || !compared)
        return HUX::VarNotFound;
    var.setUnits(compared->units());
    var.setLabel(QStringLiteral("%1 - (Ref=%2)").arg(compared->label(), QFileInfo(folder).fileName()));
    return HUX::NoErr;
}

void registerExpressionKinds()
{
    for (int kind : {int(MACRO), int(EXPRESSION)}) {
        DrvdKindEntry entry;
        entry.kind = kind;
        entry.compute = computeMacro;
        entry.createAux = createMacro;
        entry.copyAux = copyMacro;
        entry.releaseAux = releaseMacro;
        registerDrvdKind(entry);
    }

    DrvdKindEntry patches;
    patches.kind = PATCHES;
    patches.compute = computePatches;
    patches.createAux = takePatches;
    patches.copyAux = copyPatches;
    patches.releaseAux = releasePatches;
    registerDrvdKind(patches);

    DrvdKindEntry reference;
    reference.kind = DIFFREF;
    reference.compute = computeReference;
    reference.createAux = createReferenceField;
    reference.copyAux = copyReferenceField;
    reference.releaseAux = releaseReferenceField;
    registerDrvdKind(reference);
}
