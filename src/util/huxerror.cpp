/*
 * Keeps the latest failure in one thread-local record that the functions here reach through
 * lastError(), so one thread does not see or overwrite the failure of another.
 */
#include "huxerror.h"

namespace {

struct LastError
{
    HUX::Status status = HUX::NoErr;
    QString text;
};

LastError &lastError()
{
    thread_local LastError e;
    return e;
}

} // namespace

namespace HUX {

Status fail(Status status, const QString &text)
{
    LastError &e = lastError();
    e.status = status;
    e.text = text;
    return status;
}

int failCode(int code, const QString &text)
{
    LastError &e = lastError();
    // A status from an earlier fail() must not stand beside the new text.
    e.status = NoErr;
    e.text = text;
    return code;
}

QString lastErrorText()
{
    return lastError().text;
}

Status lastErrorStatus()
{
    return lastError().status;
}

void clearLastError()
{
    LastError &e = lastError();
    e.status = NoErr;
    e.text.clear();
}

} // namespace HUX
