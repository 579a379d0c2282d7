#include "rpairpool.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

namespace {

void prepare(QDataStream &stream)
{
    stream.setVersion(10);
    stream.setByteOrder(QDataStream::LittleEndian);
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
    QFile file(m_journalPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QDataStream out(&file);
    prepare(out);
    out << static_cast<qint32>(accessionNumber) << static_cast<qint32>(textId);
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
    QSaveFile file(m_pairsPath);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    QDataStream out(&file);
    prepare(out);
    const qint32 n = m_numbers.size();
    out << n;
    for (int i = 0; i < n; ++i)
        out << m_numbers.at(i) << m_textIds.at(i);
    // The journal holds the only other copy of the new pairs.
    if (out.status() != QDataStream::Ok || !file.commit())
        return 0;
    m_modified = false;
    QFile::remove(m_journalPath);
    return n;
}

void RPairPool::clearPairs()
{
    m_numbers.clear();
    m_textIds.clear();
    m_modified = false;
}

void RPairPool::clear()
{
    clearPairs();
    m_texts.clear();
}

int RPairPool::load()
{
    clearPairs();
    if (m_pairsPath.isEmpty())
        return 0;
    if (m_texts.load() == 0)
        return 0;
    QFile file(m_pairsPath);
    if (file.open(QIODevice::ReadOnly)) {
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
    }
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
    int replayed = 0;
    while (!in.atEnd()) {
        qint32 number = 0;
        qint32 id = 0;
        in >> number >> id;
        if (in.status() != QDataStream::Ok)
            break;
        // Not marked as modified: the journal keeps them until a save that
        // a new pair brings about.
        m_numbers.append(number);
        m_textIds.append(id);
        ++replayed;
    }
    return replayed;
}

bool RPairPool::setWriteThrough(bool on)
{
    return m_texts.setWriteThrough(on);
}

void RPairPool::setReadOnly(bool on)
{
    m_texts.setReadOnly(on);
}
