/*
 * Asks for a flag in a modal dialog that writes its answers to local variables, which are copied
 * to the caller's choice only after acceptance.
 */
#include "rflagprompt.h"

#include "dlgassignqf.h"
#include "huxqualityflagset.h"
#include "textutils.h"

bool RFlagPrompt::chooseFlag(const QString &heading, const HUXQualityFlagSet &scheme, int initialFlag,
                             bool withMode, Choice *choice)
{
    if (!choice || scheme.flagCount() == 0)
        return false;
    int flag = -1;
    int mode = 0;
    int comparison = -1;
    DlgAssignQF dialog(m_parent, textCodesToUnicode(heading), &scheme, initialFlag, &flag,
                       withMode ? &mode : nullptr, &comparison, withMode);
    // The flag starts at -1, so accepting without one counts as cancelling and leaves choice
    // untouched.
    if (dialog.exec() != QDialog::Accepted || flag < 0)
        return false;
    choice->newFlag = flag;
    choice->mode = withMode ? mode : 0;
    choice->comparisonFlag = comparison;
    return true;
}
