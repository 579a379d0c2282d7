#ifndef HUXERROR_H
#define HUXERROR_H

#include "huxstatus.h"

#include <QString>

// The detail of the last failure, one per thread: recorded once where a
// failure is found (what, which station or entry, which offset) and shown by
// dialogs, logs and the batch log.
//
//     if (end > fileSize)
//         return HUX::fail(HUX::CollReadErr, QStringLiteral("station %1: block ends at %2 "
//                          "beyond the file's %3 bytes").arg(i).arg(end).arg(fileSize));
namespace HUX {

// Records the status and text as the thread's last error and returns status.
Status fail(Status status, const QString &text);

// The same for functions that answer with a number of their own (-1, 0, a
// negative code): records the text and returns code.
int failCode(int code, const QString &text);

// The text of the thread's last recorded failure; empty when none was
// recorded since clearLastError().
QString lastErrorText();

// The status of the thread's last recorded failure (NoErr when none).
Status lastErrorStatus();

// Forgets the thread's last failure, before an operation whose detail the
// caller will show.
void clearLastError();

} // namespace HUX

#endif
