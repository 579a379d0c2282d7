/*
 * Decides which variables serve as pressure, depth or time, and whether a collection carries
 * SeaDataNet markings. For pressure and depth a remembered role comes first, then the label and
 * units rules, whose finding is stored in m_keyVariables for later calls. These checks therefore
 * change state although they read like queries.
 */
#include "rcollection.h"

#include "huxvariable.h"
#include "missingvalues.h"
#include "rdrvdvariable.h"
#include "variabledetection.h"

namespace {

// The remembered variable of a role, or the missing integer when none is
// remembered. An answer that the collection has no such variable only
// stops the question: the label rules may still find the variable.
int rememberedVariable(RKeyVariables *keys, int role)
{
    return keys ? keys->varForRole(role, VariablePrompt()) : HUX::MissingInt;
}

} // namespace

bool RCollection::isPressureVariable(int index)
{
    const int known = rememberedVariable(m_keyVariables, PressureRole);
    // A remembered variable settles the role for the others too: with 3 remembered, index 7 gives
    // false even if its label also reads as pressure.
    if (known != HUX::MissingInt)
        return known == index;
    const HUXVariable *v = variable(index);
    if (!v || !variabledetection::isPressureLabel(v->label(), v->units()))
        return false;
    if (m_keyVariables)
        m_keyVariables->setRoleAssociation(PressureRole, index);
    return true;
}

bool RCollection::isDepthVariable(int index)
{
    const int known = rememberedVariable(m_keyVariables, DepthRole);
    if (known != HUX::MissingInt)
        return known == index;
    const HUXVariable *v = variable(index);
    if (!v || !variabledetection::isDepthLabel(v->label(), v->units()))
        return false;
    if (m_keyVariables)
        m_keyVariables->setRoleAssociation(DepthRole, index);
    return true;
}

// Pressure goes before depth at each stage: remembered roles, then the primary variable's label,
// then the prompt. *isDepth is written only when a variable is found, so it keeps its old value
// when the missing integer is returned.
int RCollection::verticalVariable(bool *isDepth, const VariablePrompt &prompt)
{
    auto answer = [isDepth](int index, bool depth) {
        if (isDepth)
            *isDepth = depth;
        return index;
    };
    if (m_keyVariables) {
        const int pressure = m_keyVariables->varForRole(PressureRole, VariablePrompt());
        if (pressure != HUX::MissingInt)
            return answer(pressure, false);
        const int depth = m_keyVariables->varForRole(DepthRole, VariablePrompt());
        if (depth != HUX::MissingInt)
            return answer(depth, true);
    }
    const int p = primaryVarIndex();
    if (isPressureVariable(p))
        return answer(p, false);
    if (isDepthVariable(p))
        return answer(p, true);
    // The question goes through m_keyVariables, so without that object a prompt is not used.
    if (!prompt || !m_keyVariables)
        return HUX::MissingInt;
    const int pressure = m_keyVariables->varForRole(PressureRole, prompt);
    if (pressure != HUX::MissingInt)
        return answer(pressure, false);
    const int depth = m_keyVariables->varForRole(DepthRole, prompt);
    if (depth != HUX::MissingInt)
        return answer(depth, true);
    return HUX::MissingInt;
}

int RCollection::timeKind(HUXVariable *var) const
{
    // A derivative or integral runs over its second input and takes that
    // input's time kind; definitions that refer to each other end here.
    for (int depth = 0; var && var->isDerived(); ++depth) {
        const auto *d = dynamic_cast<const RDrvdVariable *>(var);
        // Up to 17 derivatives or integrals in a row are followed (depth 0 to 16); a variable
        // still derived at depth 17 gives -1, which is how a circular definition ends.
        if (!d || depth > 16)
            return -1;
        if (d->kind() != DRVDVART::DERIVATIVE && d->kind() != DRVDVART::INTEGRAL
            && d->kind() != DRVDVART::DERIVATIVE2)
            break;
        // Inputs count from 0, so 1 is the second; a null input ends the loop and gives -1 below.
        var = d->inputVariable(1);
    }
    if (!var)
        return -1;
    int field = 0;
    int type = 0;
    dataFieldAndType(&field, &type);
    // Derived variables are excluded first, so that an id equal to the primary index can't pass
    // one off as the primary variable.
    const bool primary = !var->isDerived() && var->id() == primaryVarIndex();
    const QString timeText =
        primary && type == TimeSeries ? QStringLiteral("time") : var->label();
    return variabledetection::timeKindOf(timeText, var->label(), var->units());
}

bool RCollection::isSdnCollection() const
{
    const HUXVariable *p = primaryVariable();
    if (!p || !metaVariableByType(HUXVariable::METALOCALCDIID)
        || !metaVariableByType(HUXVariable::METAEDMOCODE))
        return false;
    // Both markers must stand in the primary variable's comment, in this exact case; the other
    // variables' comments are not looked at.
    const QString comment = p->comment();
    return comment.contains(QLatin1String("SDN:P01::"), Qt::CaseSensitive)
           && comment.contains(QLatin1String("SDN:P06::"), Qt::CaseSensitive);
}

int RCollection::importTypeOfName(const QString &name)
{
    return variabledetection::importTypeOfName(name);
}
