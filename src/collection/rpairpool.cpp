#include "rpairpool.h"

#include "recordview.h"
#include "fileutils.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace {

void prepare(QDataStream &stream)
{
    stream.setVersion(10);
    stream.setByteOrder(QDataStream::LittleEndian);
}

// The pairs from `from` on as the stream of prepare() writes them (each
// number and id a little-endian qint32), after `lead` bytes left to the
// caller, put together in memory: a pool of a large import is saved in one
// write instead of two stream calls a pair.
QByteArray pairBytes(const QVector<qint32> &numbers, const QVector<qint32> &ids, int from, int lead = 0)
{
    const int n = std::max(0, int(std::min(numbers.size(), ids.size())) - from);
    QByteArray bytes(lead + 8 * n, Qt::Uninitialized);
    RecordWriter out(&bytes, ByteOrder::Little);
    for (int i = 0; i < n; ++i) {
        out.setI32(lead + 8 * i, numbers.at(from + i));
        out.setI32(lead + 8 * i + 4, ids.at(from + i));
    }
    return bytes;
}

bool appendRecords(const QString &path, const QVector<qint32> &numbers, const QVector<qint32> &ids,
                   int from)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = pairBytes(numbers, ids, from);
    return file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

RPairPool::RPairPool() = default;

RPairPool::~RPairPool()
{
    clear();
}

bool RPairPool::setFilePath(const QString &path)
{
    const bool changed = path != m_pairsPath;
    m_pairsPath = path;
    // The table derives its own journal name the same way.
    m_texts.setFilePath(path);
    m_journalPath = m_texts.journalPath();
    m_texts.setFilePath(path.isEmpty() ? QString() : path + QStringLiteral("pool"));
    return changed;
}

void RPairPool::appendPair(int accessionNumber, int textId)
{
    m_modified = true;
    m_numbers.append(accessionNumber);
    m_textIds.append(textId);
    if (!m_texts.writeThrough() || m_journalPath.isEmpty() || m_texts.isReadOnly())
        return;
    // The journal must hold exactly the pairs behind the consolidated ones
    // and be told apart from a journal a consolidation already took in;
    // where it could not, the pairs are consolidated instead.
    const int unjournalled = m_numbers.size() - 1 - m_savedCount - m_journalled;
    if (unjournalled > 0 || tailRepeatsSaved()) {
        savePairs();
        return;
    }
    if (appendRecords(m_journalPath, m_numbers, m_textIds, m_numbers.size() - 1))
        ++m_journalled;
}

bool RPairPool::tailRepeatsSaved() const
{
    const int behind = m_numbers.size() - m_savedCount;
    if (behind <= 0 || behind > m_savedCount)
        return false;
    for (int i = 0; i < behind; ++i) {
        const int a = m_savedCount - behind + i;
        const int b = m_savedCount + i;
        if (m_numbers.at(a) != m_numbers.at(b) || m_textIds.at(a) != m_textIds.at(b))
            return false;
    }
    return true;
}

QString RPairPool::loadError() const
{
    return m_loadError.isEmpty() ? m_texts.loadError() : m_loadError;
}

int RPairPool::addEntry(int accessionNumber, const QString &text)
{
    const int id = m_texts.insert(text);
    if (id == -1)
        return -1;
    appendPair(accessionNumber, id);
    return id;
}

void RPairPool::addReference(int accessionNumber, int textId)
{
    if (textId != -1)
        appendPair(accessionNumber, textId);
}

QStringList RPairPool::texts(int accessionNumber) const
{
    QStringList list;
    for (int i = 0; i < m_numbers.size(); ++i) {
        if (m_numbers.at(i) == accessionNumber)
            list.append(m_texts.text(m_textIds.at(i)));
    }
    return list;
}

int RPairPool::save()
{
    m_texts.save();
    return savePairs();
}

int RPairPool::savePairs()
{
    if (m_pairsPath.isEmpty() || !m_modified || m_texts.isReadOnly())
        return 0;
    // Pairs the journal lacks join it first: the consolidated file then ends
    // with the journal's pairs, which is how a load knows a journal left by
    // a program killed before removing it.
    const int unjournalled = m_numbers.size() - m_savedCount - m_journalled;
    if (m_journalled > 0 && unjournalled > 0) {
        if (!appendRecords(m_journalPath, m_numbers, m_textIds, m_savedCount + m_journalled))
            return 0;
        m_journalled += unjournalled;
    }
    QSaveFile file(m_pairsPath);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    const qint32 n = m_numbers.size();
    QByteArray bytes = pairBytes(m_numbers, m_textIds, 0, 4);
    RecordWriter(&bytes, ByteOrder::Little).setI32(0, n);
    // The journal holds the only other copy of the new pairs.
    if (file.write(bytes) != bytes.size() || !commitSaveFile(file))
        return 0;
    m_modified = false;
    m_savedCount = n;
    m_journalled = 0;
    QFile::remove(m_journalPath);
    return n;
}

void RPairPool::dropPairsFrom(int n)
{
    if (n < 0 || n >= m_numbers.size())
        return;
    m_numbers.resize(n);
    m_textIds.resize(n);
    m_modified = true;
    // The file is written whole from the pairs kept by the next save; a
    // journal of pairs past them must not be replayed over it.
    if (m_savedCount + m_journalled > n) {
        m_savedCount = std::min(m_savedCount, n);
        m_journalled = 0;
        if (!m_texts.isReadOnly())
            QFile::remove(m_journalPath);
    }
}

void RPairPool::clearPairs()
{
    m_numbers.clear();
    m_textIds.clear();
    m_modified = false;
    m_savedCount = 0;
    m_journalled = 0;
}

void RPairPool::clear()
{
    clearPairs();
    m_texts.clear();
}

int RPairPool::load()
{
    clearPairs();
    m_loadError.clear();
    if (m_pairsPath.isEmpty())
        return 0;
    if (m_texts.load() == 0) {
        // Pairs whose texts are gone would show as empty histories.
        if (m_texts.loadError().isEmpty() && QFileInfo(m_pairsPath).size() > 4
            && !QFileInfo::exists(m_texts.filePath()) && !QFileInfo::exists(m_texts.journalPath()))
            m_loadError = QStringLiteral("%1: the texts of its pairs are missing").arg(m_pairsPath);
        return 0;
    }
    QFile file(m_pairsPath);
    if (!file.open(QIODevice::ReadOnly) && QFileInfo::exists(m_pairsPath))
        m_loadError = QStringLiteral("%1: %2").arg(m_pairsPath, file.errorString());
    if (file.isOpen()) {
        QDataStream in(&file);
        prepare(in);
        qint32 n = 0;
        in >> n;
        // A count beyond what the file can hold is a damaged file.
        if (n > 0 && static_cast<qint64>(n) * 8 <= file.size() - 4) {
            m_numbers.reserve(n);
            m_textIds.reserve(n);
            for (qint32 i = 0; i < n; ++i) {
                qint32 number = 0;
                qint32 id = 0;
                in >> number >> id;
                if (in.status() != QDataStream::Ok)
                    break;
                m_numbers.append(number);
                m_textIds.append(id);
            }
        }
        if (n < 0 || m_numbers.size() < n)
            m_loadError = QStringLiteral("%1: %2 of %3 pairs readable")
                              .arg(m_pairsPath)
                              .arg(m_numbers.size())
                              .arg(n);
    }
    m_savedCount = m_numbers.size();
    replayPairJournal();
    m_numbers.squeeze();
    m_textIds.squeeze();
    return m_numbers.size();
}

int RPairPool::replayPairJournal()
{
    QFile file(m_journalPath);
    if (m_journalPath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return 0;
    QDataStream in(&file);
    prepare(in);
    QVector<qint32> numbers;
    QVector<qint32> ids;
    while (!in.atEnd()) {
        qint32 number = 0;
        qint32 id = 0;
        in >> number >> id;
        if (in.status() != QDataStream::Ok)
            break;
        numbers.append(number);
        ids.append(id);
    }
    file.close();
    // A consolidation writes the journal's pairs last; a consolidated file
    // that ends with them took them in before its program was stopped, and
    // the journal is a leftover.
    const int end = m_numbers.size();
    const int k = numbers.size();
    bool taken = k > 0 && k <= end;
    for (int i = 0; taken && i < k; ++i)
        taken = m_numbers.at(end - k + i) == numbers.at(i) && m_textIds.at(end - k + i) == ids.at(i);
    if (taken) {
        if (!m_texts.isReadOnly())
            QFile::remove(m_journalPath);
        return 0;
    }
    // Not marked as modified: the journal keeps them until a save that a new
    // pair brings about.
    m_numbers += numbers;
    m_textIds += ids;
    m_journalled = k;
    return k;
}

bool RPairPool::setWriteThrough(bool on)
{
    return m_texts.setWriteThrough(on);
}

void RPairPool::setReadOnly(bool on)
{
    m_texts.setReadOnly(on);
}
