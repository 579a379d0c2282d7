#ifndef RDERIVEDPARAMSSEAM_H
#define RDERIVEDPARAMSSEAM_H

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

class RDrvdVariable;

// Everything a new derived variable is made from: the arguments of the
// RDrvdVariable constructor.
struct RDerivedDefinition
{
    QString label;
    QString units;
    int kind = -1;
    int digits = 0;
    QVector<int> inputs;
    QVector<int> intParams;
    QVector<double> doubleParams;
    QVector<QString> textParams;
    quint64 attached = 0;
};

// The carbonate settings: -1e10 not set; 1e10 (pressures) and 2e10
// (temperatures) take the values from a variable.
struct RCarbonSettings
{
    int equConstants = 3;
    int inputType = 0;
    int inputPhScale = 0;
    int phScale = 0;
    double inputPressure = -1e10;
    double pressure = -1e10;
    double inputTemperature = -1e10;
    double temperature = -1e10;
};

struct RDerivedMacro
{
    QString label;
    QString units;
    QString expression;
    int digits = 0;
    QStringList inputNames;
};

// A variable offered for a choice: the index the definition stores and the
// label shown.
struct RDerivedChoice
{
    int index = -1;
    QString label;
    QString units;
    int digits = 0;
};

// What the definition of a derived variable asks of the program: the
// current collection's key variables and variables, the prompts and
// dialogs, the settings it keeps and the constructor. The main window fills
// it; tests bring their own.
class RDerivedParamsSeam
{
public:
    virtual ~RDerivedParamsSeam() = default;

    virtual bool isQuiet() const = 0;

    // The collection variable of a key-variable role or of a label; with
    // identify the user may name it. HUX::MissingInt when there is none.
    virtual int varForRole(int role, bool identify) = 0;
    virtual int varForName(const QString &label, bool identify) = 0;
    // Writes the key-variable associations when they changed.
    virtual void saveKeyVariables() = 0;
    virtual int primaryVarIndex() const = 0;
    virtual int significantDigits(int var) const = 0;
    virtual QString displayLabel(int var) const = 0;
    virtual QList<RDerivedChoice> metaVariables() const = 0;
    // Data and derived variables.
    virtual QList<RDerivedChoice> variables() const = 0;
    // The meta and the data variables of value type TEXT or INDEXED_TEXT.
    virtual QList<RDerivedChoice> textMetaVariables() const = 0;
    virtual QList<RDerivedChoice> textDataVariables() const = 0;

    // Prompts and dialogs; each is false when cancelled.
    virtual bool askParameterValue(int prompt, const QString &title, double &value) = 0;
    // Empty when cancelled.
    virtual QString openFileName(const QString &title, const QString &filter, const QString &folder) = 0;
    virtual QString saveFileName(const QString &title, const QString &filter, const QString &proposal) = 0;
    virtual bool editTimeSettings(int &unit, int &year, int &month, int &day) = 0;
    virtual bool selectItem(const QString &title, const QStringList &items, int &index) = 0;
    virtual bool selectItems(const QString &title, const QStringList &items, bool several,
                             QList<int> &chosen) = 0;
    // mode 1 converted, -1 aggregated.
    virtual bool editAggregatedVariable(const QString &title, RDerivedDefinition &definition, int mode) = 0;
    // Label, units, digits and inputs of the definition, the expression.
    virtual bool editExpression(RDerivedDefinition &definition, QString &expression, bool &saveAsMacro) = 0;
    virtual bool editCarbonSettings(const QString &title, RCarbonSettings &settings) = 0;
    // The conversion of a time kind for the input label (matched, else
    // asked); -1 for none. yearList: the list ending in "Time [yr]".
    virtual int timeConversion(bool yearList, const QString &inputLabel, const QString &targetLabel) = 0;
    // The patches and the reference data add their inputs and parameters
    // themselves; false (with the reason) when refused.
    virtual bool addPatches(RDerivedDefinition &definition, QString *why) = 0;
    virtual bool addReferenceData(RDerivedDefinition &definition, QString *why) = 0;

    virtual bool readMacro(const QString &path, RDerivedMacro &macro, QString *why) = 0;
    virtual bool writeMacro(const QString &path, const RDerivedMacro &macro) = 0;

    // "Carbon Parameter Settings" of the main settings file (read from
    // disk) and of the collection's settings file.
    virtual RCarbonSettings mainCarbonSettings() = 0;
    virtual void saveMainCarbonSettings(const RCarbonSettings &settings) = 0;
    virtual void collectionCarbonInputs(double &pressure, double &temperature) = 0;
    virtual void saveCollectionCarbonInputs(double pressure, double temperature) = 0;

    // Folders end with "/".
    virtual QString userFolder() const = 0;
    virtual QString includeFolder() const = 0;
    virtual QString utilityFile(const QString &key) const = 0;
    // The geographic map of the current view's map window; 0 for none.
    virtual quint64 geographicMap() const = 0;

    // The constructor; status 0 on success.
    virtual RDrvdVariable *create(const RDerivedDefinition &definition, int *status, QString *message) = 0;
};

#endif
