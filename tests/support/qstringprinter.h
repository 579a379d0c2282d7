#ifndef QSTRINGPRINTER_H
#define QSTRINGPRINTER_H

#include <QString>

#include <ostream>

// Failure messages show a QString as its text in quotes (gtest finds this
// through the argument's namespace, the global one). One definition for all
// test sources, so that sources compiled in one unity batch do not define it twice.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

#endif
