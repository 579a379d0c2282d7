#ifndef RDRVDVARIABLE_H
#define RDRVDVARIABLE_H

#include "drvdvarinfo.h"
#include "drvdvartypes.h"
#include "huxvariable.h"
#include "rrecordbuffer.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVector>
#include <QtGlobal>

class HUXCollection;
class HUXQualityFlagSet;
class HUXStation;
class RDateTime;
class RMacro;
class RPatch;
struct RDrvdComputeFrame;

// A variable whose values are computed per station rather than stored, by a
// formula chosen by its kind (DRVDVART::VarType), from input variables of its
// collection (data-variable indices or derived ids), station metadata and
// its parameters. The collection finds it through its derived-variable set;
// the computation of each kind is registered in the kind table (drvdkinds.h)
// and reached through compute.
class RDrvdVariable : public HUXVariable
{
public:
    // Builds the variable and its kind's auxiliary object. *status is
    // HUX::NoErr on success, else the failure (VarNotFound when nothing else
    // is known; a kind's loader or compiler gives its own) with the text in
    // *message; the caller deletes a variable that failed. extra is the
    // kind's outside object (the view's section, map, flag scheme, patches).
    RDrvdVariable(int *status, QString *message, HUXCollection *collection,
                  const QString &label, const QString &units, int kind,
                  int significantDigits, const QVector<int> &inputIds = QVector<int>(),
                  const QVector<int> &intParams = QVector<int>(),
                  const QVector<double> &doubleParams = QVector<double>(),
                  const QVector<QString> &textParams = QVector<QString>(), quint64 extra = 0);
    // A variable with no collection, inputs or parameters, for callers that
    // fill them in afterwards.
    RDrvdVariable(const QString &label, const QString &units, int significantDigits, int kind);
    // A copy for the collection (null: the other's collection); a copy for
    // another collection re-maps its inputs and becomes NONE when they do
    // not match there.
    RDrvdVariable(const RDrvdVariable &other, HUXCollection *collection = nullptr);
    ~RDrvdVariable() override;

    RDrvdVariable &operator=(const RDrvdVariable &) = delete;

    HUXVariable *clone() const override;
    // "drvd: " in front with withPrefix, in the width of the data variables'
    // number prefix.
    QString displayLabel(bool stripCodes = false, bool withPrefix = false) const override;
    bool isDerived() const override;
    bool isLatitude() const override;
    bool isLongitude() const override;
    void assign(const HUXVariable &other) override;

    // --- The computation -----------------------------------------------------
    // Fills the station's cached values and flags of this variable (prepared
    // by the station: -1e10 and '1') and returns the number of samples
    // holding a value, 0 when nothing was computed. The station records that
    // count.
    virtual int compute(HUXStation *station, bool applyFilter);
    // Fills the frame's input lists; the station's sample count, 0 when an
    // input cannot be had.
    int gatherInputs(HUXStation *station, bool applyFilter, RDrvdComputeFrame *frame) const;
    // The worst generic flag of the inputs at sample i, 127 when no input has
    // both a scheme and flags.
    static quint8 worstInputFlag(const QVector<HUXQualityFlagSet *> &schemes,
                                 const QVector<const quint8 *> &flags, int i);
    // -1e10 gives the default, 1e10 the per-sample value (-1e10 without an
    // array), anything else is the value itself.
    static double inputValue(double setting, const double *perSample, int i,
                             double defaultValue);
    // -1e10 gives the in-situ temperature, 1e10 the EOS-80 potential
    // temperature at 0 dbar, 2e10 the per-sample value, anything else is the
    // value itself.
    static double inputTemperature(double setting, const double *perSample, int i,
                                   double pressure, double inSituTemperature, double salinity);
    // The EOS-80 potential temperature (p, t, s, reference pressure) that
    // inputTemperature uses, given by the formula library; none by default.
    typedef double (*PotentialTemperatureFormula)(double, double, double, double);
    static void setPotentialTemperatureFormula(PotentialTemperatureFormula formula);
    // The gas of a trace-gas kind in the solubility functions (0 CFC-11 ...
    // 5 SF6); 0 for any other kind.
    static int traceGasIndex(int kind);

    // --- Kind, collection, inputs --------------------------------------------
    int kind() const { return m_kind; }
    HUXCollection *collection() const { return m_collection; }
    void setCollection(HUXCollection *collection) { m_collection = collection; }

    QVector<int> inputIds() const { return m_inputIds; }
    void setInputIds(const QVector<int> &ids) { m_inputIds = ids; }
    // -1 outside the input list.
    int inputId(int i) const;
    void setInputId(int i, int id);
    // The position of the id in the inputs, appended first when absent.
    int addInputId(int id);
    // The collection's variable of input i; none without a collection, for
    // a position outside the inputs or a negative id.
    HUXVariable *inputVariable(int i) const;

    // --- Parameters -------------------------------------------------------------
    QVector<int> intParams() const { return m_intParams; }
    QVector<double> doubleParams() const { return m_doubleParams; }
    QVector<QString> textParams() const { return m_textParams; }
    int intParam(int i, int defaultValue = HUX::MissingInt) const;
    double doubleParam(int i, double defaultValue = HUX::MissingValue) const;
    QString textParam(int i, const QString &defaultValue = QString()) const;
    // Setting an integer or numeric parameter renews label and units.
    void setIntParam(int i, int v);
    void setDoubleParam(int i, double v);
    void setTextParam(int i, const QString &s);
    // Whole vectors, for definitions whose length changes; label and units
    // stay as they are.
    void setIntParams(const QVector<int> &v) { m_intParams = v; }
    void setDoubleParams(const QVector<double> &v) { m_doubleParams = v; }

    // --- Auxiliary objects and scratch space --------------------------------
    // Slot i, 0 outside the slots; slot 0 is the kind's auxiliary object.
    quint64 auxObject(int i) const;
    // Stores a value the variable does not own.
    void setAuxObject(int i, quint64 value);
    int auxObjectCount() const { return m_auxObjects.size(); }
    // Slot 0 as a pointer, null when empty.
    void *auxPointer() const;
    // The compiled expression of a MACRO or EXPRESSION variable, else none.
    RMacro *macro() const;
    // The patch list of a PATCHES variable, else none.
    QList<RPatch *> *patches() const;
    // The reference date of a time-variable kind, else none.
    const RDateTime *referenceDate() const;
    // The numbers of the distinct texts of a STRINGID variable, else none.
    const QMap<QString, int> *stringTable() const;
    RRecordBuffer &workBuffer() { return m_workBuffer; }

    // --- Queries, labels, copies -------------------------------------------------
    // False for the kinds that need a station's whole profile.
    bool isSampleWise() const;
    static bool isSampleWiseKind(int kind);
    // The time-variable kinds, whose input 0 is a time variable.
    static bool isTimeVariableKind(int kind);
    void updateLabelAndUnits();
    // An empty NONE variable with no collection.
    void reset();
    void releaseAuxObjects();
    void assignDerivation(const RDrvdVariable &other, HUXCollection *collection);
    // Checks, and with store rewrites, the input ids for another collection:
    // role-based kinds by the new collection's key variables, the others by
    // label and units of the inputs in the old collection.
    static bool remapInputs(HUXCollection *newCollection, int kind, const QVector<int> &intParams,
                            QVector<int> *inputIds, bool store, HUXCollection *oldCollection);
    // "%1 = [ %2 ]" with the vocabulary codes of a SDNAGGREGATEDVAR variable
    // and of its inputs that have samples in the station; empty otherwise.
    QString sdnAggregationText(HUXStation *station) const;

    // Whether a variable of the kind can be built from the input ids in the
    // collection: the kind is one the program computes, and every input id
    // that names a collection variable exists (the section coordinate and
    // the other fixed ids of the derived-variable set pass). Completes
    // nothing yet.
    static bool checkInputs(HUXCollection *collection, int kind, const QVector<int> &intParams,
                            QVector<int> *inputIds);
    static int kindFromStored(int stored) { return stored; }
    // The first catalogue entry of the kind; the empty entry (kind -1) when
    // the kind has none.
    static DrvdVarInfo catalogueEntry(int kind);

private:
    // The label and units of the kinds that make them from several inputs
    // or parameters, for updateLabelAndUnits.
    void updateCalculusLabelAndUnits();
    void updateTimeUnits();
    void updateStringIdLabel();
    void updateOlderCarbonateLabel();
    void updateAnyPairCarbonateLabel();
    void createAuxObject(quint64 extra, int *status, QString *message);
    void copyAuxObject(const RDrvdVariable &other);

    HUXCollection *m_collection = nullptr;
    int m_kind = DRVDVART::NONE;
    QVector<int> m_inputIds;
    QVector<int> m_intParams;
    QVector<double> m_doubleParams;
    QVector<QString> m_textParams;
    QVector<quint64> m_auxObjects;
    // Deletes slot 0 when this variable owns it; none otherwise.
    void (*m_releaseAux)(void *) = nullptr;
    RRecordBuffer m_workBuffer;
};

#endif
