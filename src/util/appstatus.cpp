#include "appstatus.h"

AppStatus &AppStatus::instance()
{
    static AppStatus status;
    return status;
}
