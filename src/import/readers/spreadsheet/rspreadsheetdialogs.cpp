#include "rspreadsheetdialogs.h"

namespace {

RSpreadSheetDialogs &installed()
{
    static RSpreadSheetDialogs dialogs;
    return dialogs;
}

} // namespace

void setSpreadSheetDialogs(const RSpreadSheetDialogs &dialogs)
{
    installed() = dialogs;
}

const RSpreadSheetDialogs &spreadSheetDialogs()
{
    return installed();
}
