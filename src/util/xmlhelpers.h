#ifndef XMLHELPERS_H
#define XMLHELPERS_H

#include <QDomDocument>
#include <QDomElement>
#include <QMessageBox>
#include <QString>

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

// "SDN:P01::PSALST01" from a vocabulary URL ending in .../P01/current/PSALST01/.
QString sdnUrnFromUrl(const QString &url);

// A Yes/No (and Cancel) question with an arrow cursor. With a keep-asking
// flag that is false no box is shown; an answer other than Yes clears it.
QMessageBox::StandardButton askYesNo(QWidget *parent, const QString &title, const QString &text,
                                     bool *keepAsking = nullptr, bool withCancel = false);

#endif
