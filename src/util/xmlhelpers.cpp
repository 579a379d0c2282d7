/*
 * Reads typed values from XML attributes, builds simple text elements and puts yes/no questions
 * through a replaceable function. The attribute functions deal with a missing attribute themselves
 * and leave the text of a present one to the matching value functions, so both give the same
 * reading. Questions go through one atomic function pointer shared by all threads, while the
 * default answer of a running question is kept per thread.
 */
#include "xmlhelpers.h"

#include <QFile>
#include <QStringList>
#include <atomic>
#include <cmath>
#include <limits>

QDomDocument loadDomDocument(const QString &fileName)
{
    QDomDocument document;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return document;
    // A failed parse returns a fresh document, so nothing of a partly read one reaches the caller.
    if (!document.setContent(&file))
        return QDomDocument();
    return document;
}

void appendTextElement(QDomDocument &document, QDomNode &parent, const QString &tag, const QString &text)
{
    QDomElement element = document.createElement(tag);
    element.appendChild(document.createTextNode(text));
    parent.appendChild(element);
}

bool boolAttribute(const QDomElement &element, const QString &name, bool defaultValue)
{
    if (!element.hasAttribute(name))
        return defaultValue;
    // The QStringRef only points at this string, so the string needs a name and must live until
    // the call returns.
    const QString value = element.attribute(name);
    return boolAttributeValue(QStringRef(&value));
}

double doubleAttribute(const QDomElement &element, const QString &name, double defaultValue)
{
    if (!element.hasAttribute(name))
        return defaultValue;
    const QString value = element.attribute(name);
    return doubleAttributeValue(QStringRef(&value), defaultValue);
}

int intAttribute(const QDomElement &element, const QString &name, int defaultValue)
{
    if (!element.hasAttribute(name))
        return defaultValue;
    const QString value = element.attribute(name);
    return intAttributeValue(QStringRef(&value));
}

bool boolAttributeValue(const QStringRef &value)
{
    return value == QLatin1String("T");
}

double doubleAttributeValue(const QStringRef &value, double defaultValue)
{
    if (value.isEmpty())
        return defaultValue;
    bool ok = false;
    const double v = value.toDouble(&ok);
    return ok && std::isfinite(v) ? v : defaultValue;
}

int intAttributeValue(const QStringRef &text)
{
    // Text that is no number gives 0 here, so no separate check is needed. "2.9" becomes 2 and
    // "-2.9" becomes -2.
    const double value = text.toDouble();
    // Values beyond the range of an int are held at its ends rather than
    // converted with undefined results.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

QString stringAttribute(const QDomElement &element, const QString &name, const QString &defaultValue)
{
    return element.attribute(name, defaultValue);
}

QString sdnUrnFromUrl(const QString &url)
{
    // Empty parts are dropped, so a trailing slash does not shift the count from the end:
    // ".../P01/current/PSALST01/" has PSALST01 last and P01 third from last.
    const QStringList parts = url.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() < 3)
        return QString();
    return QStringLiteral("SDN:%1::%2").arg(parts.at(parts.size() - 3), parts.last());
}

namespace {

YesNoAnswer unanswered(bool withCancel)
{
    return withCancel ? YesNoAnswer::Cancel : YesNoAnswer::No;
}

YesNoAnswer nobodyToAsk(QWidget *, const QString &, const QString &, bool withCancel)
{
    return unanswered(withCancel);
}

// Holds a callable function at all times, so callers need no null check.
std::atomic<YesNoQuestion> question{&nobodyToAsk};

// Set by askYesNoCancel while its question is put; the question functions
// keep their four arguments.
thread_local bool hasChosenDefault = false;
thread_local YesNoAnswer chosenDefault = YesNoAnswer::Cancel;

} // namespace

YesNoAnswer yesNoDefaultAnswer(bool withCancel)
{
    return hasChosenDefault ? chosenDefault : unanswered(withCancel);
}

YesNoAnswer askYesNoCancel(QWidget *parent, const QString &title, const QString &text,
                           YesNoAnswer defaultAnswer)
{
    // The old values are saved and put back because the function that asks may itself lead to
    // another question in this thread, after which the outer default must hold again.
    const bool hadDefault = hasChosenDefault;
    const YesNoAnswer previous = chosenDefault;
    hasChosenDefault = true;
    chosenDefault = defaultAnswer;
    const YesNoAnswer answer = question.load()(parent, title, text, true);
    hasChosenDefault = hadDefault;
    chosenDefault = previous;
    return answer;
}

YesNoQuestion setYesNoQuestion(YesNoQuestion q)
{
    // Replaces and returns the pointer in one atomic step. The result is not null and can be
    // passed back later to restore the earlier function.
    return question.exchange(q ? q : &nobodyToAsk);
}

YesNoAnswer askYesNo(QWidget *parent, const QString &title, const QString &text, bool *keepAsking, bool withCancel)
{
    if (keepAsking && !*keepAsking)
        return unanswered(withCancel);
    const YesNoAnswer answer = question.load()(parent, title, text, withCancel);
    // Cancel clears the flag just as No does, so later calls with the same flag return without
    // asking.
    if (keepAsking && answer != YesNoAnswer::Yes)
        *keepAsking = false;
    return answer;
}
