// The edit flow of the derived variables dialog: per family of kinds the
// dialog or prompts of its parameters, on a copy of the variable. The copy
// is written back only when every step succeeded, so a cancelled prompt or
// a carbonate input that cannot be identified leaves the variable as it
// was.

#include "dlgderivedvar.h"

#include "dlgaggregatedvar.h"
#include "dlgcarbonproperties.h"
#include "dlgexpression.h"
#include "drvdcatalogue.h"
#include "drvdvartypes.h"
#include "huxvariable.h"
#include "huxerror.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "rderivedvarhost.h"
#include "rdrvdvariable.h"
#include "risosurface.h"
#include "risosurfacevar.h"
#include "rkeyvariables.h"
#include "rmacro.h"
#include "rsettingsfile.h"
#include "rvarspec.h"
#include "rview.h"
#include "textutils.h"

#include <QListWidget>

using namespace DRVDVART;

namespace {

const QString CarbonGroup = QStringLiteral("Carbon Parameter Settings");

// Key-variable roles of the carbonate inputs measured or wanted elsewhere.
enum {
    // These roles are passed to lookUpConditions, which consults one of them when the matching
    // value equals a sentinel below.
    InputPressureRole = 35,
    InputTemperatureRole = 36,
    OutputPressureRole = -50,
    OutputTemperatureRole = -49
};

// Pressures and temperatures taken from a variable.
constexpr double PressureFromVariable = 1e10;
// Both sentinels are whole numbers that a double holds exactly, so lookUpConditions can compare
// them with == and !=. A real pressure or temperature must not take these values, or it would be
// read as a request for a variable.
constexpr double TemperatureFromVariable = 2e10;

// Finds the collection variables of carbonate inputs through the key
// variables, asking the user for a role the collection has none for; each
// one found becomes an input of the edited variable.
class CarbonInputs
{
public:
    // The prompt keeps the bare dialog pointer, and keys and work are not owned, so an instance
    // must not outlive the edit method that creates it.
    CarbonInputs(DlgDerivedVar *dialog, RKeyVariables *keys, RDrvdVariable *work)
        : keys(keys), work(work),
          prompt([dialog](const QString &role, int &index) { return dialog->identifyVariable(role, &index); })
    {
    }

    // False when no variable was identified for the role.
    bool lookUp(int role, int input)
    {
        // A failed search is written too: the input then holds MissingInt and the result is false.
        // The edit methods answer that by returning false, so the half-changed copy is dropped and
        // the variable keeps its inputs.
        const int found = keys->varForRole(role, prompt);
        work->setInputId(input, found);
        return found != HUX::MissingInt;
    }

    // A pressure and a temperature taken from variables become inputs
    // pressureInput and pressureInput + 1; fixed values leave those empty.
    bool lookUpConditions(double pressure, int pressureRole, double temperature, int temperatureRole,
                          int pressureInput)
    {
        // Clearing both inputs first removes an id left from an earlier edit when the user has
        // changed from a variable to a fixed value.
        work->setInputId(pressureInput, HUX::MissingInt);
        work->setInputId(pressureInput + 1, HUX::MissingInt);
        // With pressure 1e10, temperature 15 and pressureInput 7, input 7 gets the variable found
        // for the pressure role, input 8 stays MissingInt and the result is true. If the pressure
        // cannot be identified, && stops there and the temperature is not asked for.
        return (pressure != PressureFromVariable || lookUp(pressureRole, pressureInput))
               && (temperature != TemperatureFromVariable || lookUp(temperatureRole, pressureInput + 1));
    }

private:
    RKeyVariables *keys;
    RDrvdVariable *work;
    const VariablePrompt prompt;
};

} // namespace

bool DlgDerivedVar::identifyVariable(const QString &role, int *index)
{
    // The title comes from settingsTitle, which processEdit sets before it opens a family's
    // dialog, so the prompt names the variable being edited.
    return host->identifyVariable(collection, settingsTitle, role, index);
}

// Edits the selected variable in three stages: the family method changes a copy, assign writes the
// copy back, and refreshAfterEdit marks the dependents. A family method that returns false ends
// the edit before the second stage.
void DlgDerivedVar::processEdit()
{
    const int row = definedList->currentRow();
    // The row is -1 when nothing is selected. The list and definedIds have to stay in the same
    // order, because the row is used directly as an index.
    if (row < 0 || row >= definedIds.size())
        return;
    const int id = definedIds.at(row);
    RDrvdVariable *var = collection->derivedVariable(id);
    if (!var)
        return;
    settingsTitle = QStringLiteral("Settings - %1").arg(textCodesToUnicode(var->displayLabel(false, false)));

    // The family methods may return false after changing part of this copy, for example at a
    // second prompt. That is harmless because the collection's variable is not touched until
    // assign.
    RDrvdVariable work(*var);
    const int kind = var->kind();
    bool changed = false;
    // The range tests rely on the numeric order of the kind constants. A new kind placed between
    // PH_TCO2TALK and CO3_TCO2TALK would go to editCarbonFixedPair without any change here. Kinds
    // matched by no test go to editParameters, which rejects those it does not know.
    if (kind == EXPRESSION || kind == MACRO)
        changed = editExpression(&work);
    else if ((kind >= PH_TCO2TALK && kind <= CO3_TCO2TALK) || (kind >= FCO2_TCO2TALK && kind <= REVELLEFAC_TCO2TALK))
        changed = editCarbonFixedPair(&work);
    else if (kind >= CO2_ANYP && kind <= TALK_ANYP)
        changed = editCarbonAnyPair(&work);
    else if (kind == FCO2_PCO2 || kind == PCO2_FCO2)
        changed = editCarbonConversion(&work);
    else if (kind == AGGREGATEDVAR || kind == CONVERTEDVAR)
        changed = editAggregated(&work);
    else
        changed = editParameters(&work);
    if (!changed)
        return;
    var->assign(work);

    // The kind has to be tested along with the flag: editExpression is what resets m_saveAsMacro,
    // so after a "Save As" the flag is still true while a variable of another family is edited.
    if ((kind == EXPRESSION || kind == MACRO) && m_saveAsMacro) {
        // The folder and the relative path are joined without a separator, so userFolder() has to
        // end in one.
        QString path = host->userFolder() + QStringLiteral("macros/NewMacro.mac");
        // The macro is taken from var after assign, so the file is written from the variable in
        // the collection and not from the copy. Cancelling the file prompt skips the file but
        // keeps the edit.
        RMacro *macro = var->macro();
        if (macro
            && host->getFileName(QStringLiteral("Save HUX macro"), RDerivedVarHost::SaveProposedMode,
                                 QStringLiteral("HUX Macro Files (*.mac)"), QString(), path)) {
            // A file that was not written is not recorded as the variable's
            // macro file.
            if (macro->writeFile(path) == HUX::NoErr)
                var->setTextParam(0, path);
            else
                host->warn(QStringLiteral("Save HUX macro"),
                           QStringLiteral("The macro file %1 could not be written.\n%2").arg(path, HUX::lastErrorText()));
        }
    }
    refreshAfterEdit(id);
}

bool DlgDerivedVar::editExpression(RDrvdVariable *work)
{
    // Reset before the first return, so that a cancelled or failed edit cannot leave the request
    // of an earlier one standing.
    m_saveAsMacro = false;
    QString label = work->label(false);
    QString units = work->units(false);
    int digits = work->significantDigits();
    int status = 0;
    QString why;
    // This local macro supplies the expression text for the dialog and later tests the new text,
    // leaving the copy's own macro alone until the compile has succeeded.
    RMacro macro(*work, &status, &why);
    if (status != HUX::NoErr)
        return false;
    QString expression = macro.expression();
    QVector<int> inputs = work->inputIds();
    bool saveAsMacro = false;
    DlgExpression dialog(this, collection, &label, &units, &digits, &expression, &inputs, &saveAsMacro);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    macro.setExpression(expression);
    // Compiling comes before the first setter on the copy; an expression that fails here ends the
    // edit with nothing changed.
    if (macro.compileExpression() != HUX::NoErr)
        return false;

    work->setLabel(label);
    work->setUnits(units);
    work->setSignificantDigits(digits);
    work->setTextParam(1, expression);
    work->setInputIds(inputs);
    // The copy may hold a macro object of its own besides the text parameter. It gets the same
    // label, units, digits, expression and inputs, and is compiled again, so that the two
    // descriptions agree.
    if (RMacro *own = work->macro()) {
        own->setLabel(label);
        own->setUnits(units);
        own->setDigits(digits);
        own->setExpression(expression);
        own->setInputVariables(*work);
        own->compileExpression();
    }
    m_saveAsMacro = saveAsMacro;
    return true;
}

bool DlgDerivedVar::editCarbonFixedPair(RDrvdVariable *work)
{
    const int constants = work->intParam(0);
    const int phScale = work->intParam(1);
    const double pressure = work->doubleParam(0);
    const double temperature = work->doubleParam(1);
    int newConstants = constants, newPhScale = phScale, pair = 0, inputPhScale = 0;
    double newPressure = pressure, newTemperature = temperature;
    // The dialog takes the same arguments for all carbon families. For this one the input
    // conditions, the pair and the input pH scale are placeholders and are not read back.
    double inputPressure = HUX::MissingValue, inputTemperature = HUX::MissingValue;
    DlgCarbonProperties dialog(this, settingsTitle, collection, work->kind(), &newConstants, &pair, &inputPressure,
                               &inputTemperature, &newPressure, &newTemperature, &inputPhScale, &newPhScale);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // OK without a change counts as no edit: false keeps processEdit from assigning, redrawing and
    // setting modified.
    if (newConstants == constants && newPhScale == phScale && newPressure == pressure
        && newTemperature == temperature)
        return false;

    RSettingsFile settings(collection->settingsFilePath(), nullptr, CarbonGroup);
    settings.setGroup(CarbonGroup);
    // Each changed value goes both to the settings group and to the variable. If just the pressure
    // goes from 0 to 1000, "Pressure [dbar]" and double parameter 0 are written and the other
    // values stay as they are.
    if (newConstants != constants) {
        settings.setIntValue(QStringLiteral("EquConstants"), newConstants);
        work->setIntParam(0, newConstants);
    }
    // The pH scale is stored for PH_TCO2TALK alone among the kinds that come here.
    if (work->kind() == PH_TCO2TALK && newPhScale != phScale) {
        settings.setIntValue(QStringLiteral("pH_Scale"), newPhScale);
        work->setIntParam(1, newPhScale);
    }
    if (newPressure != pressure) {
        settings.setDoubleValue(QStringLiteral("Pressure [dbar]"), newPressure);
        work->setDoubleParam(0, newPressure);
    }
    if (newTemperature != temperature) {
        settings.setDoubleValue(QStringLiteral("Temperature [deg C]"), newTemperature);
        work->setDoubleParam(1, newTemperature);
    }
    work->updateLabelAndUnits();
    return true;
}

bool DlgDerivedVar::editCarbonAnyPair(RDrvdVariable *work)
{
    // The parameter positions differ between the carbon families: the constants are int parameter
    // 2 here, 0 in editCarbonFixedPair and 1 in editCarbonConversion. Double parameters 0 and 1
    // are the input pressure and temperature, 2 and 3 the output ones.
    int pair = work->intParam(1), constants = work->intParam(2);
    int inputPhScale = work->intParam(3), phScale = work->intParam(4);
    double inputPressure = work->doubleParam(0), inputTemperature = work->doubleParam(1);
    double pressure = work->doubleParam(2), temperature = work->doubleParam(3);
    DlgCarbonProperties dialog(this, settingsTitle, collection, work->kind(), &constants, &pair, &inputPressure,
                               &inputTemperature, &pressure, &temperature, &inputPhScale, &phScale);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    RKeyVariables *keys = collection->keyVariables();
    if (!keys)
        return false;
    CarbonInputs inputs(this, keys, work);
    // The pair's variables are looked up when the pair has changed; otherwise inputs 3 and 4 keep
    // their ids and the user is not asked again.
    if (pair != work->intParam(1)) {
        const CarbonInputPair roles = carbonInputPair(pair);
        if (!inputs.lookUp(roles.firstRole, 3))
            return false;
        // A secondRole of MissingInt means that the pair names no second variable to look up, so
        // it is not a failure.
        if (roles.secondRole != HUX::MissingInt && !inputs.lookUp(roles.secondRole, 4))
            return false;
    }
    // Input conditions use inputs 7 and 8, output conditions 9 and 10. All lookups stand before
    // the first settings write, so that a role left unidentified changes neither the settings file
    // nor the variable.
    if (!inputs.lookUpConditions(inputPressure, InputPressureRole, inputTemperature, InputTemperatureRole, 7)
        || !inputs.lookUpConditions(pressure, OutputPressureRole, temperature, OutputTemperatureRole, 9))
        return false;

    RSettingsFile settings(collection->settingsFilePath(), nullptr, CarbonGroup);
    settings.setGroup(CarbonGroup);
    // Each row ties a settings key to the int parameter that the same value was read from at the
    // top; a changed index has to be changed in both places.
    const struct
    {
        const char *key;
        int param;
        int value;
    } ints[] = {{"InputType", 1, pair}, {"EquConstants", 2, constants}, {"Input pH_Scale", 3, inputPhScale},
                {"pH_Scale", 4, phScale}};
    for (const auto &i : ints) {
        settings.setIntValue(QLatin1String(i.key), i.value);
        work->setIntParam(i.param, i.value);
    }
    const struct
    {
        const char *key;
        int param;
        double value;
    } doubles[] = {{"Input Pressure [dbar]", 0, inputPressure}, {"Pressure [dbar]", 2, pressure},
                   {"Input Temperature [deg C]", 1, inputTemperature}, {"Temperature [deg C]", 3, temperature}};
    for (const auto &d : doubles) {
        settings.setDoubleValue(QLatin1String(d.key), d.value);
        work->setDoubleParam(d.param, d.value);
    }
    settings.save();
    // Reached when all lookups have succeeded, so an abandoned edit does not save the key
    // variables.
    keys->save();
    work->updateLabelAndUnits();
    return true;
}

bool DlgDerivedVar::editCarbonConversion(RDrvdVariable *work)
{
    // The kind alone fixes the pair here. It is handed to the dialog, but a value coming back in
    // it is not stored.
    int pair = work->kind() == FCO2_PCO2 ? 10 : 9;
    int constants = work->intParam(1), inputPhScale = 0, phScale = 0;
    double inputPressure = work->doubleParam(0), inputTemperature = work->doubleParam(1);
    double pressure = HUX::MissingValue, temperature = HUX::MissingValue;
    DlgCarbonProperties dialog(this, settingsTitle, collection, work->kind(), &constants, &pair, &inputPressure,
                               &inputTemperature, &pressure, &temperature, &inputPhScale, &phScale);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    RKeyVariables *keys = collection->keyVariables();
    if (!keys)
        return false;
    CarbonInputs inputs(this, keys, work);
    // This family keeps the pressure variable in input 4 and the temperature variable in input 5,
    // unlike the 7 and 8 of editCarbonAnyPair.
    if (!inputs.lookUpConditions(inputPressure, InputPressureRole, inputTemperature, InputTemperatureRole, 4))
        return false;

    RSettingsFile settings(collection->settingsFilePath(), nullptr, CarbonGroup);
    settings.setGroup(CarbonGroup);
    settings.setIntValue(QStringLiteral("EquConstants"), constants);
    work->setIntParam(1, constants);
    settings.setDoubleValue(QStringLiteral("Input Pressure [dbar]"), inputPressure);
    work->setDoubleParam(0, inputPressure);
    settings.setDoubleValue(QStringLiteral("Input Temperature [deg C]"), inputTemperature);
    work->setDoubleParam(1, inputTemperature);
    settings.save();
    keys->save();
    work->updateLabelAndUnits();
    return true;
}

bool DlgDerivedVar::editAggregated(RDrvdVariable *work)
{
    const bool aggregated = work->kind() == AGGREGATEDVAR;
    const QString title = aggregated ? QStringLiteral("Aggregated Variable") : QStringLiteral("Converted Variable");
    QString label = work->label(false);
    QString units = work->units(false);
    int digits = work->significantDigits();
    // Inputs, conversions and coefficients are edited as local lists and replaced as a whole after
    // OK. The conversions live in the int parameters and the coefficients in the double
    // parameters.
    QVector<int> inputs = work->inputIds();
    QVector<int> conversions = work->intParams();
    QVector<double> coefficients = work->doubleParams();
    DlgAggregatedVar dialog(this, title, collection, &label, &units, &digits, &inputs, &conversions,
                            &coefficients, aggregated ? -1 : 1);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    work->setLabel(label);
    work->setUnits(units);
    work->setSignificantDigits(digits);
    work->setInputIds(inputs);
    work->setIntParams(conversions);
    work->setDoubleParams(coefficients);
    work->updateLabelAndUnits();
    return true;
}

bool DlgDerivedVar::editParameters(RDrvdVariable *work)
{
    int prompt = -1;
    // Maps the kind to the prompt for double parameter 0. A kind not listed returns false, so the
    // initial -1 does not reach getParameter and the variable stays unmodified.
    switch (work->kind()) {
    case POTTEMP:
    case POTDENSITY:
    case DYNHEIGHT:
    case TEOS_POTTEMP:
    case TEOS_POTDENSITY:
        prompt = ReferencePressurePrompt;
        break;
    case INTEGRAL:
        prompt = IntegrationStartPrompt;
        break;
    case RATIO:
        prompt = DenominatorMinimumPrompt;
        break;
    case TEOS_SPECIFICVOLANOM:
    case SPECIFICVOLANOM:
        prompt = ReferenceSalinityPrompt;
        break;
    default:
        return false;
    }
    const QString title = textCodesToUnicode(work->label(false));
    double value = work->doubleParam(0);
    if (!host->getParameter(prompt, title, &value))
        return false;
    work->setDoubleParam(0, value);
    // SPECIFICVOLANOM needs a second value, the reference temperature in double parameter 1.
    // Cancelling that prompt discards the salinity just entered as well, because it was set on the
    // copy.
    if (work->kind() == SPECIFICVOLANOM) {
        double temperature = work->doubleParam(1);
        if (!host->getParameter(ReferenceTemperaturePrompt, title, &temperature))
            return false;
        work->setDoubleParam(1, temperature);
    }
    work->updateLabelAndUnits();
    return true;
}

void DlgDerivedVar::refreshAfterEdit(int id)
{
    // Holds the dependents and the edited variable itself: if 15 and 18 depend on 12, editing 12
    // gives 15, 18, 12. Without the append, the edited variable's own plots would not be marked.
    QList<int> affected;
    collection->dependentDerivedVariables({id}, &affected);
    affected.append(id);
    for (int a : qAsConst(affected))
        view->markForRedraw(-1, 0, RDataWindow::AnyScope, RVarSpec(a, RVarSpec::VariableKind).toInt64());
    if (RIsoSurface *iso = view->isoSurface()) {
        for (int isoId : iso->ids()) {
            RIsoSurfaceVar *v = iso->variable(isoId);
            // An isosurface variable is affected through either of its two variables, the one it
            // shows or the one that defines the surface.
            if (!v || (!affected.contains(v->varId()) && !affected.contains(v->surfaceVarId())))
                continue;
            // The cached values were derived from the old definition, so they are dropped before
            // the windows are marked. Surface windows with this variable on an axis are marked
            // separately because its spec differs from those marked above.
            v->clearCache();
            const qint64 isoVar = RVarSpec(isoId, RVarSpec::IsoSurfaceKind).toInt64();
            for (RDataWindow *w : view->dataWindows()) {
                if (w->windowScope == RDataWindow::SURFACE && w->axisOfVarSpec(isoVar) != -1)
                    w->markForRedraw(0);
            }
        }
    }
    modified = true;
    // The list is filled again because the edit may have changed the label shown in it.
    fillDefinedList();
}
