#ifndef XMLHELPERS_H
#define XMLHELPERS_H

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringRef>

class QWidget;

// Parses the file; an empty document when it cannot be opened or parsed.
QDomDocument loadDomDocument(const QString &fileName);
void appendTextElement(QDomDocument &document, QDomNode &parent, const QString &tag, const QString &text);

// Typed attributes with a default for a missing attribute.
// A present attribute is true exactly when it reads "T".
bool boolAttribute(const QDomElement &element, const QString &name, bool defaultValue);
// The number, or the default when the value is no finite number.
double doubleAttribute(const QDomElement &element, const QString &name, double defaultValue);
// The number truncated towards zero; 0 when the value is no number.
int intAttribute(const QDomElement &element, const QString &name, int defaultValue);
QString stringAttribute(const QDomElement &element, const QString &name, const QString &defaultValue);
// The same readings of a value already at hand (a present attribute).
bool boolAttributeValue(const QStringRef &value);
double doubleAttributeValue(const QStringRef &value, double defaultValue);
int intAttributeValue(const QStringRef &value);

// "SDN:P01::PSALST01" from a vocabulary URL ending in .../P01/current/PSALST01/.
QString sdnUrnFromUrl(const QString &url);

// Yes/No (and Cancel) questions. This library has no widgets: the question
// is put by a settable function, which the widget library installs
// (installQuestionBox() in views/questionbox.h shows a message box with an
// arrow cursor). Until one is installed, or after
// setYesNoQuestion(nullptr), nobody can be asked and every question gets the
// answer given when asking is switched off: Cancel when Cancel is offered,
// else No.
enum class YesNoAnswer { Yes, No, Cancel };
using YesNoQuestion = YesNoAnswer (*)(QWidget *parent, const QString &title, const QString &text, bool withCancel);

// Installs the function that puts the questions (nullptr: the default
// above) and returns the one installed before.
YesNoQuestion setYesNoQuestion(YesNoQuestion question);

// With a keep-asking flag that is false nobody is asked and the answer is
// Cancel when offered, else No; an answer other than Yes clears the flag.
YesNoAnswer askYesNo(QWidget *parent, const QString &title, const QString &text, bool *keepAsking = nullptr,
                     bool withCancel = false);

// Asks with Yes, No and Cancel offered, the button of defaultAnswer being
// the box's default (askYesNo's default is Cancel). Nobody to ask: Cancel.
YesNoAnswer askYesNoCancel(QWidget *parent, const QString &title, const QString &text,
                           YesNoAnswer defaultAnswer);

// For the functions that put the questions: the answer whose button is the
// default of the question being put in this thread.
YesNoAnswer yesNoDefaultAnswer(bool withCancel);

#endif
