/*
 * Turns a catalogue entry into a finished derived variable by collecting its inputs, parameters
 * and texts into one definition, m_def. define() clears the state of the last run, lets common()
 * add the inputs that the entry's flags ask for, lets byKind() add what the kind itself needs, and
 * then has the seam create the variable. Lookups, dialogs and file access go through the seam, and
 * quiet runs take defaults or refuse where a choice is needed. The helpers return false to stop
 * the chain, with the reason left in m_refusal and m_cancelled set when the user backed out.
 * Inputs and parameters are told apart by position, so the order of the appends matters.
 */
#include "rderivedparams.h"

#include "drvdcatalogue.h"
#include "drvdvarinfo.h"
#include "drvdvartypes.h"
#include "missingvalues.h"
#include "rdrvdvariable.h"
#include "textutils.h"

#include <memory>

namespace {

using namespace DRVDVART;

// Marker values in the carbonate settings: a setting equal to its marker is not a constant but is
// read from a variable found by its role. They are compared with exact equality, so the settings
// must carry precisely these numbers.
constexpr double FromVariable = 1e10;       // pressures
constexpr double FromTemperatureVar = 2e10; // temperatures

const QString MacroFilter = QStringLiteral("HUX Macro Files (*.mac)");

// The atmospheric history file of each trace-gas kind.
QString gasHistoryFile(int kind)
{
    // An empty result also tells byKind() that the kind is not a trace gas. A kind added here is
    // finished by the history file alone and does not reach the switch in byKind().
    switch (kind) {
    case CFC11SATUR:
    case CFC11PPRESS:
        return QStringLiteral("atmcfc11.his");
    case CFC12SATUR:
    case CFC12PPRESS:
        return QStringLiteral("atmcfc12.his");
    case CFC10SATUR:
    case CFC10PPRESS:
        return QStringLiteral("atmcfc10.his");
    case CFC113SATUR:
    case CFC113PPRESS:
        return QStringLiteral("atmcfc113.his");
    case CH4SATUR:
    case CH4PPRESS:
        return QStringLiteral("atmch4.his");
    case SF6SATUR:
    case SF6PPRESS:
        return QStringLiteral("atmsf6.his");
    default:
        return QString();
    }
}

// These kinds share carbonAnyPressure(), which gathers a pair of carbonate quantities plus input
// and output conditions.
bool isCarbonAnyPressure(int kind)
{
    switch (kind) {
    case CO2_ANYP:
    case CO3_ANYP:
    case FCO2_ANYP:
    case HCO3_ANYP:
    case OMEGAC_ANYP:
    case OMEGAA_ANYP:
    case PCO2_ANYP:
    case PH_ANYP:
    case REVELLEFAC_ANYP:
    case TCO2_ANYP:
    case TALK_ANYP:
        return true;
    default:
        return false;
    }
}

// These kinds turn an existing input variable into another time form, so timeConversion() needs
// common() to have found that input first.
bool isTimeConversion(int kind)
{
    switch (kind) {
    case TIMEVAR:
    case DAYOFYEARVAR:
    case DAYOFMONTHVAR:
    case MONTHOFYEARVAR:
    case YEARVAR:
    case DAYTIMEVAR:
    case DAYOFWEEKVAR:
        return true;
    default:
        return false;
    }
}

// The folder is expected to end with a slash. With ".../macros/", the path ".../macros/a/b.mac"
// becomes "a/b.mac", while a path elsewhere is kept whole.
QString withoutFolder(const QString &path, const QString &folder)
{
    return path.startsWith(folder) ? path.mid(folder.size()) : path;
}

} // namespace

RDerivedParams::RDerivedParams(RDerivedParamsSeam *seam) : m_seam(seam) {}

// Returns false so that a caller can record the reason and stop in one statement. A later call
// replaces an earlier reason.
bool RDerivedParams::refuse(const QString &why)
{
    m_refusal = why;
    return false;
}

// Counts as a refusal too, but the extra flag lets a user's own choice be told from a failure.
bool RDerivedParams::cancel(const QString &what)
{
    m_cancelled = true;
    return refuse(QStringLiteral("%1 was cancelled.").arg(what));
}

// Sets no refusal text when the role has no variable, so the caller has to give the reason. On
// failure m_def is left as it was.
bool RDerivedParams::needRole(int role, bool identify)
{
    const int v = m_seam->varForRole(role, identify);
    if (v == HUX::MissingInt)
        return false;
    m_def.inputs.append(v);
    return true;
}

// Unlike needRole(), this records the refusal itself, and its caller can simply return false.
bool RDerivedParams::needName(const QString &label)
{
    const int v = m_seam->varForName(label, true);
    if (v == HUX::MissingInt)
        return refuse(QStringLiteral("The input variable \"%1\" is not in the collection.").arg(label));
    m_def.inputs.append(v);
    return true;
}

// Appends one number to doubleParams. A quiet run takes the default without a prompt unless
// evenWhenQuiet is set; otherwise the seam may change the value, and a cancelled prompt appends
// nothing.
bool RDerivedParams::askValue(int prompt, double defaultValue, bool evenWhenQuiet)
{
    double value = defaultValue;
    if (!m_seam->isQuiet() || evenWhenQuiet) {
        if (!m_seam->askParameterValue(prompt, m_title, value))
            return cancel(QStringLiteral("The prompt \"%1\"").arg(parameterPrompt(prompt)));
    }
    m_def.doubleParams.append(value);
    return true;
}

// Returns null on refusal, cancellation or failed creation; otherwise the caller owns the returned
// variable.
RDrvdVariable *RDerivedParams::define(const DrvdVarInfo &entry)
{
    m_def = RDerivedDefinition();
    m_refusal.clear();
    m_notice.clear();
    m_cancelled = false;
    // The order counts: byKind() reads the kind, title and inputs that common() has set.
    if (!m_seam || !common(entry) || !byKind())
        return nullptr;

    // The limit is applied after byKind(), because some kinds raise the digits there, such as the
    // derivatives.
    m_def.digits = qMin(m_def.digits, MaximumDigits);
    int status = -1;
    QString message;
    // The status starts at -1, so a creation that leaves it untouched counts as failed. The smart
    // pointer deletes an object that came back with a non-zero status.
    std::unique_ptr<RDrvdVariable> var(m_seam->create(m_def, &status, &message));
    if (!var || status != 0) {
        refuse(message.isEmpty() ? QStringLiteral("The variable could not be made (status %1).").arg(status)
                                 : message);
        return nullptr;
    }
    var->updateLabelAndUnits();
    m_seam->saveKeyVariables();
    return var.release();
}

// Appends the shared inputs in a fixed order: pressure or depth, temperature, salinity, then the
// entry's key role. byKind() adds to this list or puts the primary variable in front of it.
bool RDerivedParams::common(const DrvdVarInfo &entry)
{
    if (entry.kind == NONE)
        return refuse(QStringLiteral("The kind of the variable is not set."));
    m_def.kind = entry.kind;
    m_catalogueLabel = entry.label;
    m_title = textCodesToUnicode(entry.label);
    m_def.label = entry.label;
    m_def.units = entry.units;
    m_def.digits = entry.significantDigits;

    auto missing = [this](const QString &what) {
        return refuse(QStringLiteral("The %1 input of \"%2\" is not in the collection.").arg(what, m_title));
    };
    // Pressure is looked up first without identification, then depth with it, and pressure with
    // identification comes last. If the first lookup misses and the depth role gives variable 7,
    // the input is 7 and the flag is 0; the flag is 1 when a pressure variable is used.
    if (entry.needsPressure) {
        int v = m_seam->varForRole(PressureRole, false);
        m_pressureFlag = 1;
        if (v == HUX::MissingInt) {
            v = m_seam->varForRole(DepthRole, true);
            m_pressureFlag = 0;
        }
        if (v == HUX::MissingInt) {
            v = m_seam->varForRole(PressureRole, true);
            m_pressureFlag = 1;
        }
        if (v == HUX::MissingInt)
            return missing(QStringLiteral("pressure or depth"));
        m_def.inputs.append(v);
        entry.prependVerticalFlag(m_pressureFlag == 1, &m_def.intParams);
    }
    // The in-situ temperature kind starts from potential temperature, while the other kinds take
    // the temperature role.
    if (entry.needsTemperature
        && !needRole(entry.kind == INSITUTEMP ? PotTemperatureRole : TemperatureRole, true))
        return missing(QStringLiteral("temperature"));
    if (entry.needsSalinity && !needRole(SalinityRole, true))
        return missing(QStringLiteral("salinity"));
    // A key role of MissingInt means that the entry asks for no further input.
    if (entry.keyRole != HUX::MissingInt && !needRole(entry.keyRole, true))
        return refuse(QStringLiteral("An input of \"%1\" (key role %2) is not in the collection.")
                          .arg(m_title)
                          .arg(entry.keyRole));
    return true;
}

// Completes m_def for the kind. The three groups with shared handling are tested first and return
// at once; the switch deals with the rest.
bool RDerivedParams::byKind()
{
    const int kind = m_def.kind;
    const bool quiet = m_seam->isQuiet();
    // Kinds that depend on a user's choice without a usable default are refused in quiet runs.
    // Kinds that need just a number go through askValue() and can take its default.
    auto quietRefusal = [this]() {
        return refuse(QStringLiteral("\"%1\" needs a choice by the user and is not made in a command-file run.")
                          .arg(m_title));
    };
    if (!gasHistoryFile(kind).isEmpty()) {
        m_def.textParams.append(m_seam->includeFolder() + QStringLiteral("atmhist/") + gasHistoryFile(kind));
        return true;
    }
    if (isCarbonAnyPressure(kind))
        return carbonAnyPressure();
    // The quiet test covers the whole expression. For TIMEVAR the conversion id is appended first,
    // followed by unit, year, month and day; the other kinds stop after the id.
    if (isTimeConversion(kind))
        return quiet ? quietRefusal() : timeConversion() && (kind != TIMEVAR || timeSettings());

    switch (kind) {
    case POTTEMP:
    case POTDENSITY:
    case DYNHEIGHT:
    case TEOS_POTTEMP:
    case TEOS_POTDENSITY:
        return askValue(ReferencePressurePrompt, 0.0, false);
    case INTEGRAL:
        // The primary variable goes to the front, ahead of the inputs that common() has already
        // appended.
        m_def.inputs.prepend(m_seam->primaryVarIndex());
        return askValue(IntegrationStartPrompt, 0.0, false);
    case RATIO:
        if (!needRole(DenominatorRole, true))
            return refuse(QStringLiteral("The denominator of \"%1\" is not in the collection.").arg(m_title));
        // The minimum is requested in quiet runs too, because evenWhenQuiet is true here.
        return askValue(DenominatorMinimumPrompt, 0.0, true);
    case DERIVATIVE:
    case DERIVATIVE2:
    case INTERPOLATEDVAR: {
        // The digits must be read before the prepend below, as the first input would otherwise be
        // the primary variable. An input with 3 digits gives 6 for DERIVATIVE, 7 for DERIVATIVE2
        // and 3 for INTERPOLATEDVAR, before define() applies its limit.
        const int extra = kind == DERIVATIVE ? 3 : kind == DERIVATIVE2 ? 4 : 0;
        if (!m_def.inputs.isEmpty())
            m_def.digits = m_seam->significantDigits(m_def.inputs.first()) + extra;
        m_def.inputs.prepend(m_seam->primaryVarIndex());
        m_def.intParams.append(0);
        return true;
    }
    case SPECIFICVOLANOM:
        // Salinity comes before temperature in doubleParams, so a quiet run stores 35 and then 0.
        // A cancelled first prompt skips the second.
        return askValue(ReferenceSalinityPrompt, 35.0, false) && askValue(ReferenceTemperaturePrompt, 0.0, false);
    case GAMMA_N:
        m_def.textParams.append(m_seam->includeFolder() + QStringLiteral("gamma_n/"));
        return true;
    case LONGITUDE:
        m_def.attached = m_seam->geographicMap();
        return true;
    case TEOS_INSITUTEMPFROMCT:
        if (!needRole(ConservativeTemperatureRole, true) || !needRole(AbsoluteSalinityRole, true))
            return refuse(QStringLiteral("Conservative temperature and absolute salinity are both needed for \"%1\".")
                              .arg(m_title));
        return true;
    case TIME:
        // Makes sure that an entry stands ahead of the time settings: with no flag from common(),
        // the list becomes 0, unit, year, month, day.
        if (m_def.intParams.isEmpty())
            m_def.intParams.append(0);
        return timeSettings();
    case MACRO:
        return quiet ? quietRefusal() : macro();
    case EXPRESSION:
        return quiet ? quietRefusal() : expression();
    case PATCHES:
        // The seam fills in the definition and receives m_refusal directly, so its reason reaches
        // the caller without another refuse().
        return quiet ? quietRefusal() : m_seam->addPatches(m_def, &m_refusal);
    case DIFFREF:
        return quiet ? quietRefusal() : m_seam->addReferenceData(m_def, &m_refusal);
    case METAVARVALUE:
        return quiet ? quietRefusal() : metaVariableValue();
    case STRINGID:
        return quiet ? quietRefusal() : stringId();
    case AGGREGATEDVAR:
    case CONVERTEDVAR:
        return quiet ? quietRefusal() : aggregated();
    case FCO2_PCO2:
    case PCO2_FCO2:
        return carbonConversion();
    // The inputs from common() are enough for the remaining kinds.
    default:
        return true;
    }
}

// Must run after the macro path and the expression have been appended: those take text positions 0
// and 1, and the four bathymetry files follow at 2 to 5.
void RDerivedParams::bathymetryTexts()
{
    const QString bathymetry = m_seam->userFolder() + QStringLiteral("bathymetry/");
    m_def.textParams << m_seam->utilityFile(QStringLiteral("Gebco1File"))
                     << bathymetry + QStringLiteral("GEBCO_2014_6x6min_Global.nc")
                     << m_seam->utilityFile(QStringLiteral("Etopo2File"))
                     << bathymetry + QStringLiteral("ETOPO1_6x6min_Global.nc");
}

// The label, units and digits of the catalogue entry give way to those in the macro file.
bool RDerivedParams::macro()
{
    const QString macros = m_seam->userFolder() + QStringLiteral("macros/");
    const QString path = m_seam->openFileName(QStringLiteral("Select Macro File"), MacroFilter, macros);
    if (path.isEmpty())
        return cancel(QStringLiteral("The choice of a macro file"));
    RDerivedMacro macro;
    QString why;
    if (!m_seam->readMacro(path, macro, &why))
        return refuse(QStringLiteral("The macro %1 could not be used: %2").arg(path, why));
    m_def.label = macro.label;
    m_def.units = macro.units;
    m_def.digits = macro.digits;
    m_def.textParams << withoutFolder(path, macros) << macro.expression;
    bathymetryTexts();
    // Inputs follow the order of the names in the macro. The first name that is not found ends the
    // attempt, with the reason set by needName().
    for (const QString &name : qAsConst(macro.inputNames)) {
        if (!needName(name))
            return false;
    }
    return true;
}

// The dialog works on m_def and returns the expression in text, which starts as "1". Saving it as
// a macro is optional and cannot make the variable fail.
bool RDerivedParams::expression()
{
    QString text = QStringLiteral("1");
    bool saveAsMacro = false;
    if (!m_seam->editExpression(m_def, text, saveAsMacro))
        return cancel(QStringLiteral("The expression dialog"));
    // The first text holds the place of the macro path. It is filled in below if a macro is saved,
    // which keeps the expression at position 1 either way.
    m_def.textParams << QString() << text;
    bathymetryTexts();
    if (!saveAsMacro)
        return true;
    const QString macros = m_seam->userFolder() + QStringLiteral("macros/");
    const QString path = m_seam->saveFileName(QStringLiteral("Save HUX macro"), MacroFilter,
                                              macros + QStringLiteral("NewMacro.mac"));
    // Without a file the variable keeps its expression and no macro.
    if (path.isEmpty())
        return true;
    m_def.textParams[0] = withoutFolder(path, macros);
    RDerivedMacro macro;
    macro.label = m_def.label;
    macro.units = m_def.units;
    macro.expression = text;
    macro.digits = m_def.digits;
    // Inputs are saved under their display labels, since macro() looks variables up by name rather
    // than by index.
    for (int v : qAsConst(m_def.inputs))
        macro.inputNames << m_seam->displayLabel(v);
    // A macro file that cannot be written costs the macro, not the
    // variable: it keeps the expression as typed.
    if (!m_seam->writeMacro(path, macro)) {
        m_def.textParams[0].clear();
        // This is a notice and not a refusal, because the function still succeeds and define()
        // goes on to create the variable.
        m_notice = QStringLiteral("The macro file %1 could not be written; the variable keeps its "
                                  "expression without a macro.")
                       .arg(path);
    }
    return true;
}

bool RDerivedParams::timeConversion()
{
    if (m_def.inputs.isEmpty())
        return refuse(QStringLiteral("\"%1\" has no input variable to convert.").arg(m_title));
    // The target text shown for the choice adds the units when there are any: a title "Time" with
    // units "days" gives "Time [days]".
    const QString target = m_def.units.isEmpty() ? m_title : m_title + QStringLiteral(" [%1]").arg(m_def.units);
    const int id = m_seam->timeConversion(m_def.kind == TIMEVAR, m_seam->displayLabel(m_def.inputs.first()), target);
    // A negative id stands for a cancelled choice; zero is a valid id.
    if (id < 0)
        return cancel(QStringLiteral("The choice of a time conversion"));
    m_def.intParams.append(id);
    return true;
}

// Appends unit, year, month and day in that order. A quiet run keeps the starting values and so
// appends 0, 0, 1, 1.
bool RDerivedParams::timeSettings()
{
    int unit = 0, year = 0, month = 1, day = 1;
    if (!m_seam->isQuiet() && !m_seam->editTimeSettings(unit, year, month, day))
        return cancel(QStringLiteral("The time settings"));
    m_def.intParams << unit << year << month << day;
    return true;
}

bool RDerivedParams::metaVariableValue()
{
    const QList<RDerivedChoice> metas = m_seam->metaVariables();
    QStringList items;
    for (const RDerivedChoice &c : metas)
        items << c.label;
    int index = -1;
    if (!m_seam->selectItem(QStringLiteral("Select a Meta Variable"), items, index))
        return cancel(QStringLiteral("The choice of a meta variable"));
    // The dialog can be accepted with nothing selected, leaving the index at -1, so the range is
    // checked before the list is read.
    if (index < 0 || index >= metas.size())
        return refuse(QStringLiteral("No meta variable was chosen."));
    const RDerivedChoice &c = metas.at(index);
    // Assigns the list instead of appending, so the index of the meta variable is its sole entry,
    // whatever common() put there.
    m_def.intParams = {c.index};
    m_def.digits = c.digits;
    m_def.label = c.label;
    m_def.units = c.units;
    return true;
}

bool RDerivedParams::stringId()
{
    // Meta and data variables share one selection list, so each keeps a flag for its origin: 1 for
    // meta, 0 for data. With two meta and three data variables, row 3 is the second data variable,
    // and its own index is stored followed by 0 and 0.
    QList<QPair<RDerivedChoice, int>> offered;
    for (const RDerivedChoice &c : m_seam->textMetaVariables())
        offered.append({c, 1});
    for (const RDerivedChoice &c : m_seam->textDataVariables())
        offered.append({c, 0});
    QStringList items;
    for (const auto &o : qAsConst(offered))
        items << o.first.label;
    int index = -1;
    if (!m_seam->selectItem(QStringLiteral("Select a String Variable"), items, index))
        return cancel(QStringLiteral("The choice of a string variable"));
    if (index < 0 || index >= offered.size())
        return refuse(QStringLiteral("No string variable was chosen."));
    m_def.intParams << offered.at(index).first.index << offered.at(index).second << 0;
    return true;
}

// Serves both kinds: an aggregated variable may take several variables, a converted one exactly
// one. Label, units and digits are preset from the first chosen variable, and the dialog at the
// end receives them in m_def.
bool RDerivedParams::aggregated()
{
    const bool converted = m_def.kind == CONVERTEDVAR;
    const QString prefix = converted ? QStringLiteral("Converted ") : QStringLiteral("Aggregated ");
    const QString title = converted ? QStringLiteral("Converted Variable") : QStringLiteral("Aggregated Variable");
    const QList<RDerivedChoice> vars = m_seam->variables();
    QStringList items;
    for (const RDerivedChoice &c : vars)
        items << c.label;
    QList<int> chosen;
    if (!m_seam->selectItems(title, items, !converted, chosen))
        return cancel(QStringLiteral("The choice of variables"));
    // Rows outside the list are dropped before the count is checked, so a converted variable needs
    // one usable row.
    QList<int> valid;
    for (int i : qAsConst(chosen)) {
        if (i >= 0 && i < vars.size())
            valid.append(i);
    }
    if (valid.isEmpty() || (converted && valid.size() != 1))
        return refuse(converted ? QStringLiteral("A converted variable needs exactly one variable.")
                                : QStringLiteral("No variable was chosen."));
    const RDerivedChoice &first = vars.at(valid.first());
    m_def.label = prefix + first.label;
    m_def.units = first.units;
    m_def.digits = first.digits;
    // For n variables this appends n inputs, n + 1 zeros in intParams, and in doubleParams n ones
    // followed by n zeros. Two variables give 0, 0, 0 and 1, 1, 0, 0. The separate loops keep the
    // ones and zeros in blocks instead of alternating them by variable.
    for (int i : qAsConst(valid)) {
        m_def.inputs.append(vars.at(i).index);
        m_def.intParams.append(0);
    }
    for (int k = 0; k < valid.size(); ++k)
        m_def.doubleParams.append(1.0);
    for (int k = 0; k < valid.size(); ++k)
        m_def.doubleParams.append(0.0);
    m_def.intParams.append(0);
    if (!m_seam->editAggregatedVariable(title, m_def, converted ? 1 : -1))
        return cancel(QStringLiteral("The %1 dialog").arg(title));
    return true;
}

// Starts from the main carbonate settings, which a quiet run uses unedited. The inputs end up as
// those from common(), the carbonate pair, phosphate, silicate and four places for conditions.
bool RDerivedParams::carbonAnyPressure()
{
    const bool quiet = m_seam->isQuiet();
    RCarbonSettings s = m_seam->mainCarbonSettings();
    if (!quiet && !m_seam->editCarbonSettings(QStringLiteral("Settings - %1").arg(m_title), s))
        return cancel(QStringLiteral("The carbonate settings"));
    const CarbonInputPair pair = carbonInputPair(s.inputType);
    if (pair.name.isEmpty())
        return refuse(QStringLiteral("The carbonate input type %1 is not known.").arg(s.inputType));
    // Replaces everything from the first bracket on with the name of the chosen pair. For a pair
    // named "A,B", both "X(C,D)" and "X" become "X(A,B)".
    const int open = m_catalogueLabel.indexOf(QLatin1Char('('));
    m_def.label = (open < 0 ? m_catalogueLabel + QLatin1Char('(') : m_catalogueLabel.left(open + 1)) + pair.name
                  + QLatin1Char(')');
    // The title is renewed so that the refusals below name the chosen pair.
    m_title = textCodesToUnicode(m_def.label);

    // Both carbonate quantities are needed: a single one cannot fix the
    // system.
    if (pair.secondRole == HUX::MissingInt)
        return refuse(QStringLiteral("The input type \"%1\" gives only one carbonate quantity; \"%2\" needs two.")
                          .arg(pair.name, m_title));
    if (!needRole(pair.firstRole, true) || !needRole(pair.secondRole, true))
        return refuse(QStringLiteral("The carbonate inputs \"%1\" of \"%2\" are not in the collection.")
                          .arg(pair.name, m_title));
    // Phosphate and silicate are optional. A missing one is still appended as MissingInt, which
    // keeps the later inputs in their places.
    m_def.inputs << m_seam->varForRole(PhosphateRole, false) << m_seam->varForRole(SilicateRole, false);
    struct Place
    {
        double setting;
        double fromVariable;
        int role;
        const char *what;
    } places[] = {
        {s.inputPressure, FromVariable, InputPressureRole, "input pressure"},
        {s.inputTemperature, FromTemperatureVar, InputTemperatureRole, "input temperature"},
        {s.pressure, FromVariable, OutputPressureRole, "output pressure"},
        {s.temperature, FromTemperatureVar, OutputTemperatureRole, "output temperature"},
    };
    // Each condition takes one input place. A pressure setting of 1e10 puts in the index of the
    // variable with that role; a constant such as 0 puts in MissingInt, and its number travels in
    // doubleParams.
    for (const Place &p : places) {
        if (p.setting != p.fromVariable) {
            m_def.inputs.append(HUX::MissingInt);
            continue;
        }
        if (!needRole(p.role, true))
            return refuse(QStringLiteral("The variable with the %1 values is not in the collection.")
                              .arg(QLatin1String(p.what)));
    }
    // This replaces the list that common() may have begun, so the pressure flag is put back as the
    // first entry.
    m_def.intParams = {m_pressureFlag, s.inputType, s.equConstants, s.inputPhScale, s.phScale};
    m_def.doubleParams = {s.inputPressure, s.inputTemperature, s.pressure, s.temperature};
    // Edited settings are kept for later just when every input was found; a refusal above or a
    // quiet run leaves the stored ones alone.
    if (!quiet)
        m_seam->saveMainCarbonSettings(s);
    return true;
}

// Converts between fCO2 and pCO2, for which input pressure and temperature are the conditions
// used. They come from the collection's stored values, not from the main carbonate settings.
bool RDerivedParams::carbonConversion()
{
    const bool quiet = m_seam->isQuiet();
    RCarbonSettings s;
    m_seam->collectionCarbonInputs(s.inputPressure, s.inputTemperature);
    // These fields give the settings dialog its starting state. Of the edited settings, just the
    // input pressure and temperature go into the definition below.
    s.equConstants = 3;
    s.inputPhScale = s.phScale = 0;
    s.inputType = m_def.kind == PCO2_FCO2 ? 9 : 10;
    if (!quiet && !m_seam->editCarbonSettings(QStringLiteral("Settings - %1").arg(m_title), s))
        return cancel(QStringLiteral("The carbonate settings"));
    const struct
    {
        double setting;
        double fromVariable;
        int role;
        const char *what;
    } places[] = {
        {s.inputPressure, FromVariable, InputPressureRole, "input pressure"},
        {s.inputTemperature, FromTemperatureVar, InputTemperatureRole, "input temperature"},
    };
    // As in carbonAnyPressure(), a constant leaves MissingInt in its place, so pressure stays
    // ahead of temperature in the inputs.
    for (const auto &p : places) {
        if (p.setting != p.fromVariable) {
            m_def.inputs.append(HUX::MissingInt);
            continue;
        }
        if (!needRole(p.role, true))
            return refuse(QStringLiteral("The variable with the %1 values is not in the collection.")
                              .arg(QLatin1String(p.what)));
    }
    m_def.intParams = {m_pressureFlag};
    m_def.doubleParams = {s.inputPressure, s.inputTemperature};
    // Stored after both places are settled, so a refused variable does not change the collection's
    // values.
    if (!quiet)
        m_seam->saveCollectionCarbonInputs(s.inputPressure, s.inputTemperature);
    return true;
}
