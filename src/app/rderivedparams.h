#ifndef RDERIVEDPARAMS_H
#define RDERIVEDPARAMS_H

#include "rderivedparamsseam.h"

#include <QString>

struct DrvdVarInfo;
class RDrvdVariable;

// Gathers what a new derived variable of a catalogue kind needs: its inputs
// through the collection's key-variable roles (letting the user identify a
// variable that is not recognised), the reference values, files and
// settings of its kind, and then makes the variable. define() returns it,
// owned by the caller, or none; refusal() then says why, and cancelled()
// tells a refusal the user chose from one the program had to make.
class RDerivedParams
{
public:
    explicit RDerivedParams(RDerivedParamsSeam *seam);

    RDrvdVariable *define(const DrvdVarInfo &entry);
    const QString &refusal() const { return m_refusal; }
    bool cancelled() const { return m_cancelled; }
    // What went wrong without costing the variable (a macro file that could
    // not be written); empty when nothing did.
    const QString &notice() const { return m_notice; }
    // What the last definition gathered (also after a refusal).
    const RDerivedDefinition &definition() const { return m_def; }

    // Key-variable roles of the inputs.
    enum Role {
        PressureRole = 0,
        DepthRole = 1,
        TemperatureRole = 2,
        PotTemperatureRole = 3,
        SalinityRole = 4,
        PhosphateRole = 6,
        SilicateRole = 8,
        InputPressureRole = 35,
        InputTemperatureRole = 36,
        ConservativeTemperatureRole = -47,
        AbsoluteSalinityRole = -48,
        OutputTemperatureRole = -49,
        OutputPressureRole = -50,
        DenominatorRole = -99
    };
    static constexpr int MaximumDigits = 8;

private:
    bool refuse(const QString &why);
    bool cancel(const QString &what);
    bool needRole(int role, bool identify);
    bool needName(const QString &label);
    bool askValue(int prompt, double defaultValue, bool evenWhenQuiet);
    bool common(const DrvdVarInfo &entry);
    bool byKind();
    bool macro();
    bool expression();
    void bathymetryTexts();
    bool timeConversion();
    bool timeSettings();
    bool metaVariableValue();
    bool stringId();
    bool aggregated();
    bool carbonAnyPressure();
    bool carbonConversion();

    RDerivedParamsSeam *m_seam;
    RDerivedDefinition m_def;
    QString m_title;
    QString m_catalogueLabel;
    int m_pressureFlag = 1;
    QString m_refusal;
    QString m_notice;
    bool m_cancelled = false;
};

#endif
