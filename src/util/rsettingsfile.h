#ifndef RSETTINGSFILE_H
#define RSETTINGSFILE_H

#include <QByteArray>
#include <QChar>
#include <QMap>
#include <QString>
#include <QStringList>

// The program's own grouped key/value store in a plain text file: a line
// "[name]" opens a group, each following "key = value" line holds one entry.
// Groups and keys are kept (and written) in case-sensitive code-unit order.
//
// The file has no escapes. So that no text can change its structure, line
// ends (CR, LF) in group names, keys and values are written as blanks; the
// blanks at both ends of a key or value are lost on reading. A key holding
// "=" or beginning with "[" (after blanks and line ends) cannot be read back
// and is refused by the setters with a warning and the thread's error
// detail (HUX::lastErrorText).
class RSettingsFile
{
public:
    // codec names the file's encoding ("UTF-8"); none means the local 8-bit
    // code page. A non-empty group is selected after reading.
    explicit RSettingsFile(const QString &path, const char *codec = nullptr,
                           const QString &group = QString());
    ~RSettingsFile();

    RSettingsFile(const RSettingsFile &) = delete;
    RSettingsFile &operator=(const RSettingsFile &) = delete;

    void reload(const QString &group = QString());
    // Writes the whole store; a non-empty path replaces the stored one.
    // False, with a detail (HUX::lastErrorText), when the file could not be
    // written; an empty store or an unchanged file is no failure.
    bool save(const QString &path = QString());

    QString path() const { return m_path; }
    bool isModified() const { return m_modified; }
    // Off: save still replaces the file in one step (readers see the old or
    // the new text, never a part), but does not wait for the disk to hold
    // it. For files of session state that a crash makes stale anyway.
    void setSyncOnSave(bool on) { m_syncOnSave = on; }

    void setGroup(const QString &name);
    bool hasGroup(const QString &name) const;
    QStringList groups() const;
    QStringList keys() const;
    int keyCount() const;
    void clearGroup();
    bool removeKey(const QString &key);
    int replaceInValues(const QString &before, const QString &after,
                        const QString &group = QString());

    QString stringValue(const QString &key, const QString &defaultValue = QString()) const;
    QString nonEmptyStringValue(const QString &key, const QString &defaultValue = QString()) const;
    QString existingPathValue(const QString &key, const QString &defaultValue = QString()) const;
    int intValue(const QString &key, int defaultValue = 0) const;
    double doubleValue(const QString &key, double defaultValue = 0.0) const;
    QStringList stringListValue(const QString &key, QChar separator) const;
    QByteArray bytesValue(const QString &key, const QByteArray &defaultValue = QByteArray()) const;

    void setValue(const QString &key, const QString &value);
    void setIntValue(const QString &key, int value);
    void setDoubleValue(const QString &key, double value);
    void setStringListValue(const QString &key, const QStringList &list, QChar separator);
    void setBytesValue(const QString &key, const QByteArray &bytes);

private:
    typedef QMap<QString, QString> KeyMap;

    void read();
    const KeyMap *selected() const;
    KeyMap *selectedForWrite();
    // The stored value of a key of the selected group; false when missing.
    bool lookup(const QString &key, QString *value) const;
    // The trimmed value of a key; false when it is missing or empty.
    bool nonEmptyTrimmed(const QString &key, QString *value) const;

    QString m_path;
    QByteArray m_codec;
    QMap<QString, KeyMap> m_groups;
    bool m_hasSelection = false;
    QString m_selected;     // map key of the selected group
    QString m_selectedName; // name under which setGroup last selected a group
    bool m_modified = false;
    bool m_syncOnSave = true;
};

#endif
