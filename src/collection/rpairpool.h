#ifndef RPAIRPOOL_H
#define RPAIRPOOL_H

#include "rstringdictionary.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The station histories of a collection: texts kept once in a string table
// and attached to stations by (accession number, text id) pairs, so that one
// text written for many stations is stored once. Bound to a path P, the pool
// keeps its pairs in P, the pairs added since the last save in the journal
// "~" + P's file name beside it, and its texts in P + "pool" (with that
// table's own journal). Pairs are never removed; a pair may occur twice.
class RPairPool
{
public:
    RPairPool();
    ~RPairPool();

    RPairPool(const RPairPool &) = delete;
    RPairPool &operator=(const RPairPool &) = delete;

    // Binds the pairs file, its journal and the texts; true when the pairs
    // file path changed.
    bool setFilePath(const QString &path);
    QString pairsFilePath() const { return m_pairsPath; }
    QString pairJournalPath() const { return m_journalPath; }

    // Stores the text (or finds it) and attaches it to the station; the text
    // id, -1 for an empty text.
    int addEntry(int accessionNumber, const QString &text);
    // Attaches an already stored text; id -1 is ignored.
    void addReference(int accessionNumber, int textId);
    // The texts of the station's pairs in the order they were added.
    QStringList texts(int accessionNumber) const;

    int load();
    // Why the last load found the pairs or their texts unusable; empty when
    // they were fine.
    QString loadError() const;
    // Saves the texts, then the pairs; the result of savePairs().
    int save();
    int savePairs();
    // Drops the pairs from the n-th on (those a failed command added) and
    // saves the rest; the texts stay, as other pairs may name them.
    void dropPairsFrom(int n);
    void clearPairs();
    // Empties pairs and texts; the files stay.
    void clear();
    int replayPairJournal();
    bool setWriteThrough(bool on);
    // Writes the text journal records kept back without write-through.
    bool flushJournal() { return m_texts.flushJournal(); }
    // Nothing is journalled or saved (see RStringDictionary::setReadOnly).
    void setReadOnly(bool on);

    int pairCount() const { return m_numbers.size(); }
    bool isModified() const { return m_modified || m_texts.isModified(); }
    const RStringDictionary &textTable() const { return m_texts; }

private:
    void appendPair(int accessionNumber, int textId);
    // Whether the pairs that follow the consolidated ones repeat the
    // consolidated file's last pairs: a journal of them would then read as
    // one a consolidation already took in.
    bool tailRepeatsSaved() const;

    RStringDictionary m_texts;
    QString m_pairsPath;
    QString m_journalPath;
    bool m_modified = false;
    QVector<qint32> m_numbers;
    QVector<qint32> m_textIds;
    // Pairs the consolidated file holds, and of those behind them how many
    // the journal holds; the journal always holds the first of them.
    int m_savedCount = 0;
    int m_journalled = 0;
    QString m_loadError;
};

#endif
