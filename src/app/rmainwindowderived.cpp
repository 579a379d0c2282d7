// The main window's side of defining a derived variable: key variables and
// variables of the current collection, prompts, file dialogs, settings and
// the constructor.

#include "rmainwindow.h"

#include "dialoghelpers.h"
#include "dlgaggregatedvar.h"
#include "dlgcarbonproperties.h"
#include "dlgexpression.h"
#include "dlgcomposepatches.h"
#include "dlgidentifyvar.h"
#include "dlgrefdataselect.h"
#include "dlgselectitem.h"
#include "dlgselectitems.h"
#include "dlgtimevarsettings.h"
#include "drvdvarinfo.h"
#include "huxvariable.h"
#include "rcollection.h"
#include "rconversion.h"
#include "rderivedparams.h"
#include "rdrvdvariable.h"
#include "restimator.h"
#include "rgeographicmap.h"
#include "rkeyvariables.h"
#include "rmacro.h"
#include "rmapwindow.h"
#include "rsettingsfile.h"
#include "rview.h"
#include "textutils.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QInputDialog>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Takes one derived variable from its menu entry to a finished object and reports how that ended.
// defineDerivedVariable sets up a seam for the current collection and hands it to RDerivedParams,
// which works through it to look up variables, ask the user, read and write settings and create
// the variable. The seam holds no results; answers go back as return values or through reference
// arguments. Carbon settings sit in two settings files, the main window's and the collection's,
// under the one group name below, so reading and writing must share it.
const QString CarbonGroup = QStringLiteral("Carbon Parameter Settings");

// Borrows the window and the collection and deletes neither, so both must outlast the seam. It
// lives on the stack of defineDerivedVariable for a single definition.
class MainWindowDerivedSeam : public RDerivedParamsSeam
{
public:
    MainWindowDerivedSeam(RMainWindow *window, RCollection *collection, const QString &title, int kind)
        : m_window(window), m_collection(collection), m_title(title), m_kind(kind)
    {
    }

    bool isQuiet() const override { return m_window->isQuiet(); }

    // An empty prompt means look up without asking, which is how quiet runs and callers with
    // identify false are kept from opening a dialog. The returned function captures this, so it
    // must not be kept longer than the seam lives.
    VariablePrompt prompt(bool identify)
    {
        if (!identify || isQuiet())
            return VariablePrompt();
        return [this](const QString &name, int &index) {
            // Starting at -1 tells an accepted dialog without a choice from a choice of variable
            // 0. The index is written even when the prompt returns false, so the caller has to go
            // by the return value.
            int result = -1;
            DlgIdentifyVar dialog(m_window, m_collection, m_title, name, &result);
            const bool accepted = dialog.exec() == QDialog::Accepted;
            index = result;
            return accepted && result >= 0;
        };
    }
    // Gives HUX::MissingInt when the collection has no key variables, without asking the user,
    // even if identify is true.
    int varForRole(int role, bool identify) override
    {
        RKeyVariables *keys = m_collection->keyVariables();
        return keys ? keys->varForRole(role, prompt(identify)) : HUX::MissingInt;
    }
    int varForName(const QString &label, bool identify) override
    {
        RKeyVariables *keys = m_collection->keyVariables();
        return keys ? keys->varForName(label, prompt(identify)) : HUX::MissingInt;
    }
    void saveKeyVariables() override
    {
        if (RKeyVariables *keys = m_collection->keyVariables())
            keys->save();
    }
    int primaryVarIndex() const override { return m_collection->primaryVarIndex(); }
    // A variable that is not found counts as 0 digits, and displayLabel answers with an empty
    // string in the same case.
    int significantDigits(int var) const override
    {
        const HUXVariable *v = m_collection->variable(var);
        return v ? v->significantDigits() : 0;
    }
    QString displayLabel(int var) const override
    {
        const HUXVariable *v = m_collection->variable(var);
        return v ? textCodesToUnicode(v->displayLabel(false, false)) : QString();
    }
    // The index is passed in separately because meta variables are known by their position and
    // data variables by their id. The label is taken raw, with its text codes still in it.
    static RDerivedChoice choice(int index, const HUXVariable *v)
    {
        return {index, v->label(), v->units(), v->significantDigits()};
    }
    static bool isText(const HUXVariable *v)
    {
        return v->valueType() == HUXVariable::TEXT || v->valueType() == HUXVariable::INDEXED_TEXT;
    }
    QList<RDerivedChoice> metaVariables() const override
    {
        QList<RDerivedChoice> out;
        for (int i = 0; i < m_collection->metaVariableCount(); ++i) {
            RDerivedChoice c = choice(i, m_collection->metaVariable(i));
            // Replaces the raw label by the readable one, but only in this list; textMetaVariables
            // keeps the raw label.
            c.label = textCodesToUnicode(m_collection->metaVariable(i)->displayLabel(false, false));
            out << c;
        }
        return out;
    }
    QList<RDerivedChoice> variables() const override
    {
        QList<RDerivedChoice> out;
        for (HUXVariable *v : m_collection->dataVariables(true, true))
            out << choice(v->id(), v);
        return out;
    }
    // The index is the position among all meta variables, not the row in the returned list. If
    // only meta variables 0 and 3 are text, the list has two entries with indices 0 and 3, so a
    // chosen row must be mapped back through its entry.
    QList<RDerivedChoice> textMetaVariables() const override
    {
        QList<RDerivedChoice> out;
        for (int i = 0; i < m_collection->metaVariableCount(); ++i) {
            if (isText(m_collection->metaVariable(i)))
                out << choice(i, m_collection->metaVariable(i));
        }
        return out;
    }
    // Asks dataVariables with a different second flag than variables() does, so the two lists need
    // not be drawn from the same set of variables.
    QList<RDerivedChoice> textDataVariables() const override
    {
        QList<RDerivedChoice> out;
        for (HUXVariable *v : m_collection->dataVariables(true, false)) {
            if (isText(v))
                out << choice(v->id(), v);
        }
        return out;
    }

    bool askParameterValue(int promptId, const QString &title, double &value) override
    {
        return RMainWindow::askParameterValue(m_window, promptId, title, value);
    }
    QString openFileName(const QString &title, const QString &filter, const QString &folder) override
    {
        QString path;
        // Only a result of 1 means a file was chosen; otherwise the caller gets an empty string
        // and must treat it as no choice.
        return m_window->getFileName(title, OpenFileMode, filter, folder, path, false, QString()) == 1 ? path
                                                                                                      : QString();
    }
    QString saveFileName(const QString &title, const QString &filter, const QString &proposal) override
    {
        QString path = proposal;
        // Keeps the trailing slash: for "a/b/c.txt" the last slash is at 3, so the first 4
        // characters, "a/b/", are the folder. Without a slash lastIndexOf gives -1 and the folder
        // is empty.
        const QString folder = proposal.left(proposal.lastIndexOf(QLatin1Char('/')) + 1);
        return m_window->getFileName(title, SaveProposedFileMode, filter, folder, path, true, QString()) == 1
                   ? path
                   : QString();
    }
    // The dialog works on the caller's own four variables, with no copies in between, so their
    // values are to be used only after a true result.
    bool editTimeSettings(int &unit, int &year, int &month, int &day) override
    {
        DlgTimeVarSettings dialog(m_window, &unit, &year, &month, &day);
        return dialog.exec() == QDialog::Accepted;
    }
    bool selectItem(const QString &title, const QStringList &items, int &index) override
    {
        // Works on a copy, so a cancelled dialog leaves the caller's index alone. The range check
        // also refuses an accepted dialog without a valid row: with 3 items only 0 to 2 pass.
        int chosen = index;
        DlgSelectItem dialog(m_window, title, QString(), items, &chosen, 440, 520);
        if (dialog.exec() != QDialog::Accepted || chosen < 0 || chosen >= items.size())
            return false;
        index = chosen;
        return true;
    }
    // The ids are the rows; one row unless several may be chosen.
    bool selectItems(const QString &title, const QStringList &items, bool several, QList<int> &chosen) override
    {
        // Three items give the ids 0, 1 and 2, so what the dialog selects can be used directly as
        // positions in items.
        QList<int> rows;
        for (int r = 0; r < items.size(); ++r)
            rows << r;
        // The copy keeps the caller's selection intact on cancel. Accepting with nothing selected
        // counts as a cancel too, so a true result comes with at least one row.
        QList<int> selection = chosen;
        DlgSelectItems dialog(m_window, title, items, rows, &selection, several ? -1 : 0);
        if (dialog.exec() != QDialog::Accepted || selection.isEmpty())
            return false;
        chosen = selection;
        return true;
    }
    // A quiet run is refused before any dialog is built. The dialog gets pointers into the
    // definition itself, so after a false result its fields should not be relied on.
    bool editAggregatedVariable(const QString &title, RDerivedDefinition &d, int mode) override
    {
        if (isQuiet())
            return false;
        DlgAggregatedVar dialog(m_window, title, m_collection, &d.label, &d.units, &d.digits, &d.inputs,
                                &d.intParams, &d.doubleParams, mode);
        return dialog.exec() == QDialog::Accepted;
    }
    // The kind of the menu entry goes along with the settings, which the dialog receives as
    // pointers into s.
    bool editCarbonSettings(const QString &title, RCarbonSettings &s) override
    {
        DlgCarbonProperties dialog(m_window, title, m_collection, m_kind, &s.equConstants, &s.inputType,
                                   &s.inputPressure, &s.inputTemperature, &s.pressure, &s.temperature,
                                   &s.inputPhScale, &s.phScale);
        return dialog.exec() == QDialog::Accepted;
    }
    // The input list is edited in place; it counts only when accepted.
    bool editExpression(RDerivedDefinition &d, QString &expression, bool &saveAsMacro) override
    {
        if (isQuiet())
            return false;
        // Only the inputs and the macro flag are held back until the dialog is accepted; label,
        // units, digits and expression are handed over by pointer directly.
        QVector<int> inputs = d.inputs;
        bool save = false;
        DlgExpression dialog(m_window, m_collection, &d.label, &d.units, &d.digits, &expression, &inputs, &save);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        d.inputs = inputs;
        saveAsMacro = save;
        return true;
    }
    // Tries to recognise the conversion from the input's label first and asks the user only when
    // that fails. The result is the id of the conversion, not its position in the list, and -1
    // when none was settled on.
    int timeConversion(bool yearList, const QString &inputLabel, const QString &targetLabel) override
    {
        const RConversionList &list = yearList ? timeInYearsConversions : dayOfYearConversions;
        int index = guessConversion(inputLabel, list);
        if (index < 0)
            index = askConversion(m_window, inputLabel, targetLabel, list, -1);
        return index >= 0 && index < list.count() ? list.at(index).id : -1;
    }
    bool addPatches(RDerivedDefinition &definition, QString *why) override
    {
        QList<RPatch *> *patches = nullptr;
        if (!composePatchVariable(m_window, m_collection, &definition.inputs, &patches, why))
            return false;
        // The new variable owns the list.
        definition.attached = quint64(reinterpret_cast<quintptr>(patches));
        return true;
    }
    // Picks the ID file, lets the dialog fill the estimator from it, then matches the estimator's
    // names to variables of the collection. The definition is touched only after all three are
    // found, so a false result leaves it unchanged. A cancelled dialog returns false without
    // setting a reason.
    bool addReferenceData(RDerivedDefinition &definition, QString *why) override
    {
        const QString folder = m_window->userReferenceDir();
        const QString idFile = openFileName(QStringLiteral("Select Reference Data"),
                                            QStringLiteral("ExportID.txt Files (*.txt)"), folder);
        if (idFile.isEmpty())
            return false;
        REstimator estimator;
        QString firstLine, chosen;
        DlgRefDataSelect dialog(m_window, idFile, &estimator, &firstLine, &chosen);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // The folder is a path: its letters are compared as they are.
        const QString relative = chosen.startsWith(folder) ? chosen.mid(folder.size()) : chosen;
        QVector<int> inputs;
        // The order x, y, then the estimated quantity becomes the order of the inputs. Since
        // identify is true, the user may pick a variable for an unknown name before the data are
        // refused.
        for (const QString &name : {estimator.xTitle, estimator.yTitle, estimator.title}) {
            const int v = varForName(name, true);
            if (v < 0) {
                *why = QStringLiteral("The reference data's variable \"%1\" is not in the collection.")
                           .arg(name);
                return false;
            }
            inputs << v;
        }
        definition.textParams << folder << relative;
        definition.inputs << inputs;
        return true;
    }
    bool readMacro(const QString &path, RDerivedMacro &macro, QString *why) override
    {
        int status = 0;
        RMacro m(path, &status, why);
        if (status != HUX::NoErr)
            return false;
        // The values fill the members of RDerivedMacro by position, so changing the order of its
        // members means changing this line as well. On a failed read the caller's macro stays as
        // it was.
        macro = {m.label(), m.units(), m.expression(), m.digits(), m.inputNames()};
        return true;
    }
    bool writeMacro(const QString &path, const RDerivedMacro &macro) override
    {
        RMacro m;
        m.setLabel(macro.label);
        m.setUnits(macro.units);
        m.setComment(QString());
        m.setExpression(macro.expression);
        m.setDigits(macro.digits);
        m.setInputNames(macro.inputNames);
        return m.writeFile(path) == HUX::NoErr;
    }
    // The key names must match those in saveMainCarbonSettings letter by letter, or a saved value
    // is not found again and the default takes its place. The second value in each call is that
    // default, -1e10 for pressures and temperatures.
    RCarbonSettings mainCarbonSettings() override
    {
        const RSettingsFile settings(m_window->settingsFilePath(), nullptr, CarbonGroup);
        RCarbonSettings s;
        s.equConstants = settings.intValue(QStringLiteral("EquConstants"), 3);
        s.inputType = settings.intValue(QStringLiteral("InputType"), 0);
        s.inputPhScale = settings.intValue(QStringLiteral("Input pH_Scale"), 0);
        s.phScale = settings.intValue(QStringLiteral("pH_Scale"), 0);
        s.inputPressure = settings.doubleValue(QStringLiteral("Input Pressure [dbar]"), -1e10);
        s.pressure = settings.doubleValue(QStringLiteral("Pressure [dbar]"), -1e10);
        s.inputTemperature = settings.doubleValue(QStringLiteral("Input Temperature [deg C]"), -1e10);
        s.temperature = settings.doubleValue(QStringLiteral("Temperature [deg C]"), -1e10);
        return s;
    }
    // Six significant digits: 1234.5678 is stored as "1234.57". The default -1e10 becomes "-1e+10"
    // and reads back as the same number.
    static QString number(double v) { return QString::number(v, 'g', 6); }
    void saveMainCarbonSettings(const RCarbonSettings &s) override
    {
        RSettingsFile settings(m_window->settingsFilePath(), nullptr, CarbonGroup);
        settings.setGroup(CarbonGroup);
        settings.setIntValue(QStringLiteral("EquConstants"), s.equConstants);
        settings.setIntValue(QStringLiteral("InputType"), s.inputType);
        settings.setIntValue(QStringLiteral("Input pH_Scale"), s.inputPhScale);
        settings.setIntValue(QStringLiteral("pH_Scale"), s.phScale);
        settings.setValue(QStringLiteral("Input Pressure [dbar]"), number(s.inputPressure));
        settings.setValue(QStringLiteral("Pressure [dbar]"), number(s.pressure));
        settings.setValue(QStringLiteral("Input Temperature [deg C]"), number(s.inputTemperature));
        settings.setValue(QStringLiteral("Temperature [deg C]"), number(s.temperature));
        settings.save();
    }
    // A collection keeps only the input pressure and temperature, under the same group and keys as
    // in the main file but in its own settings file.
    void collectionCarbonInputs(double &pressure, double &temperature) override
    {
        const RSettingsFile settings(m_collection->settingsFilePath(), nullptr, CarbonGroup);
        pressure = settings.doubleValue(QStringLiteral("Input Pressure [dbar]"), -1e10);
        temperature = settings.doubleValue(QStringLiteral("Input Temperature [deg C]"), -1e10);
    }
    void saveCollectionCarbonInputs(double pressure, double temperature) override
    {
        RSettingsFile settings(m_collection->settingsFilePath(), nullptr, CarbonGroup);
        settings.setGroup(CarbonGroup);
        settings.setValue(QStringLiteral("Input Pressure [dbar]"), number(pressure));
        settings.setValue(QStringLiteral("Input Temperature [deg C]"), number(temperature));
        settings.save();
    }
    QString userFolder() const override { return m_window->userFolder(); }
    QString includeFolder() const override { return m_window->includeDir(); }
    QString utilityFile(const QString &key) const override { return m_window->utilityFile(key); }
    quint64 geographicMap() const override
    {
        // A missing view, map window or geographic map ends in 0, so the caller can tell that
        // there is no map to read.
        RView *view = m_window->currentView();
        RMapWindow *map = view ? view->mapWindow() : nullptr;
        RGeographicMap *geo = map ? map->geographicMap() : nullptr;
        // The variable reads the map through its range interface, which is
        // not where the map object starts.
        return geo ? quint64(quintptr(static_cast<RDrvdMapRange *>(geo))) : 0;
    }
    // The constructor reports through status and message, so a non-null pointer alone does not
    // mean success; the caller must check the status. The new object passes to the caller.
    RDrvdVariable *create(const RDerivedDefinition &d, int *status, QString *message) override
    {
        return new RDrvdVariable(status, message, m_collection, d.label, d.units, d.kind, d.digits, d.inputs,
                                 d.intParams, d.doubleParams, d.textParams, d.attached);
    }

private:
    RMainWindow *m_window;
    RCollection *m_collection;
    QString m_title;
    // Used only for the carbon dialog, as m_title is only for the title of the identify dialog.
    int m_kind;
};

} // namespace

// Returns nullptr without a collection, after a cancel and after a refusal alike. The reason for a
// refusal is shown or logged here, so the caller need not report it again.
RDrvdVariable *RMainWindow::defineDerivedVariable(const DrvdVarInfo &entry)
{
    RCollection *collection = currentCollection();
    if (!collection)
        return nullptr;
    // The seam is declared before params, which keeps a pointer to it; locals are destroyed in
    // reverse order, so the seam outlives its user.
    MainWindowDerivedSeam seam(this, collection, textCodesToUnicode(entry.label), entry.kind);
    RDerivedParams params(&seam);
    RDrvdVariable *var = params.define(entry);
    // A refusal the user did not choose is explained; a command-file run
    // keeps it in the run log.
    if (!var && !params.cancelled() && !params.refusal().isEmpty()) {
        if (isQuiet())
            addSessionLogLine(0, params.refusal());
        else
            ::showMessageBox(this, textCodesToUnicode(entry.label), params.refusal(), QString(),
                           QMessageBox::Warning);
    }
    // A problem that left the variable standing is told all the same.
    if (var && !params.notice().isEmpty()) {
        if (isQuiet())
            addSessionLogLine(0, params.notice());
        else
            ::showMessageBox(this, textCodesToUnicode(entry.label), params.notice(), QString(),
                           QMessageBox::Warning);
    }
    return var;
}
