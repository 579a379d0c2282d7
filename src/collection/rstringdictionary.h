#ifndef RSTRINGDICTIONARY_H
#define RSTRINGDICTIONARY_H

#include <QHash>
#include <QString>

#include <array>
#include <cstdint>

// A persistent table that gives every distinct text a small integer id: the
// string pool of a collection (texts of indexed-text variables and sample
// infos) and the texts of its station histories. Texts are found by a 64-bit
// code of their UTF-8 bytes. On disk the table is one consolidated file,
// rewritten as a whole by save(), and beside it a journal ("~" before the
// file name) to which every change is appended at once while write-through
// is on, so that a program that ends without saving loses nothing.
//
// Both files are QDataStream streams (version 10, little-endian); a text is a
// 32-bit byte count followed by its UTF-8 bytes. The consolidated file lists
// the texts by ascending id, so that equal tables give equal files.
class RStringDictionary
{
public:
    enum JournalOperation : qint8 { InsertOperation = 1, ReplaceOperation = 2 };

    RStringDictionary();
    ~RStringDictionary();

    RStringDictionary(const RStringDictionary &) = delete;
    RStringDictionary &operator=(const RStringDictionary &) = delete;

    // Binds the table to its consolidated file; true when the path changed.
    bool setFilePath(const QString &path);
    QString filePath() const { return m_filePath; }
    QString journalPath() const { return m_journalPath; }

    // Empties the table (next id 0, write-through on, not modified); the
    // files stay as they are.
    void clear();
    // Replaces the content by the consolidated file with the journal
    // replayed over it; the number of texts.
    int load();
    // Why the last load found the consolidated file unusable (it exists but
    // cannot be read, or ends before its texts); empty when it was fine.
    QString loadError() const { return m_loadError; }
    // When modified: writes the consolidated file and, once it is written
    // and checked, removes the journal. The number of texts written; 0 when
    // nothing was written.
    int save();

    // The id of the text, adding it when it is new; -1 for an empty text.
    // A new text whose code another text already has gets an id of its own;
    // collided (when given) then tells of it and lastMessage() names both.
    int insert(const QString &text, bool *collided = nullptr);
    // The id a caller was given last for one field of its own, with the
    // text: asked for the same text again while the table has not changed
    // but for new texts, the id is answered without a look-up.
    struct Hint
    {
        QString text;
        int id = -1;
        uint64_t generation = 0;
    };
    // As insert(text, collided), by way of the hint, which it updates.
    int insert(const QString &text, Hint *hint, bool *collided = nullptr);
    // Gives an existing id a new text; false for an unknown id.
    bool replace(int id, const QString &text);
    // The id stored for the text's code, -1 when none. When several texts
    // share the code, the one equal to the text.
    int idOf(const QString &text) const;
    int idOfCode(uint64_t code) const;
    // The text of an id; empty for an unknown id.
    QString text(int id) const;
    int count() const { return m_texts.size(); }
    bool isModified() const { return m_modified; }

    // A table of a collection that another program writes: nothing is
    // journalled, saved or folded, the files stay as that program leaves them.
    void setReadOnly(bool on) { m_readOnly = on; }
    bool isReadOnly() const { return m_readOnly; }

    bool setWriteThrough(bool on);
    bool writeThrough() const { return m_writeThrough; }
    // Journals one change: written at once with write-through on, else kept
    // until flushJournal().
    bool appendToJournal(qint8 operation, int id, const QString &text);
    // Writes the journal records kept back without write-through; true when
    // none are left. Called before stations that name their ids are counted.
    bool flushJournal();
    // Applies the journal's records with the ids they name; the number of
    // records applied.
    int replayJournal();

    QString lastMessage() const { return m_lastMessage; }

    static uint64_t codeOf(const QString &text);

private:
    void enter(int id, const QString &text);
    // A text under an id that no text has had (the next one), with its code.
    void enterNew(int id, const QString &text, uint64_t code);
    void remember(const QString &text, int id, uint64_t code);
    bool writeJournal(const QByteArray &records);
    void forget(int id);

    QString m_filePath;
    QString m_journalPath;
    QString m_lastMessage;
    QString m_loadError;
    bool m_writeThrough = true;
    bool m_modified = false;
    bool m_readOnly = false;
    bool m_replaying = false;
    uint32_t m_nextId = 0;
    QByteArray m_pendingJournal;
    QHash<qint32, QString> m_texts;
    // Several ids under one code only for texts whose codes collide.
    QMultiHash<quint64, qint32> m_codes;
    // The ids insert() gave lately, asked for again station after station
    // (cruise labels, history lines, the few values of a text field), each
    // in the slot its code picks; every other change makes them stale at
    // once by starting a new round.
    struct Recent
    {
        QString text;
        uint64_t code = 0;
        int id = -1;
        uint32_t round = 0;
    };
    static constexpr uint64_t RecentCount = 256;
    static size_t recentSlot(uint64_t code) { return static_cast<size_t>((code ^ (code >> 32)) % RecentCount); }
    std::array<Recent, RecentCount> m_recent;
    uint32_t m_recentRound = 0;
    // Changes with every change but the entry of a new text, each time to a
    // value no table of the program had before, so that a hint of another
    // table or of an earlier state never matches.
    uint64_t m_generation = 0;
    void newGeneration();
    // The slot of the text insert() was asked for last.
    size_t m_lastSlot = 0;
};

#endif
