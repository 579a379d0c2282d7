#include "rstringdictionary.h"

#include "textutils.h"
#include "fileutils.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QVector>

#include <algorithm>
#include <atomic>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr int StreamVersion = 10;
constexpr qint32 NoId = -1;

void prepare(QDataStream &stream)
{
    stream.setVersion(StreamVersion);
    stream.setByteOrder(QDataStream::LittleEndian);
}

void appendLittleEndian(QByteArray &out, quint32 v)
{
    const char bytes[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                           static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 24) & 0xff)};
    out.append(bytes, 4);
}

// A text as the files hold it (QDataStream would write a QString as UTF-16;
// the files hold UTF-8 bytes as a QByteArray streams): the byte count (all
// ones for a null text, as QDataStream marks a null byte array) and the
// UTF-8 bytes. A text of ASCII characters, as most are, is its own UTF-8:
// its bytes go in without a converted copy of it.
void appendStreamedText(QByteArray &out, const QString &text)
{
    if (text.isNull()) {
        appendLittleEndian(out, 0xFFFFFFFFu);
        return;
    }
    const int n = text.size();
    const QChar *chars = text.constData();
    int ascii = 0;
    while (ascii < n && chars[ascii].unicode() < 0x80)
        ++ascii;
    if (ascii < n) {
        const QByteArray utf8 = text.toUtf8();
        appendLittleEndian(out, static_cast<quint32>(utf8.size()));
        out.append(utf8);
        return;
    }
    appendLittleEndian(out, static_cast<quint32>(n));
    const int at = out.size();
    out.resize(at + n);
    char *to = out.data() + at;
    for (int i = 0; i < n; ++i)
        to[i] = static_cast<char>(chars[i].unicode());
}

QString readText(QDataStream &in)
{
    QByteArray bytes;
    in >> bytes;
    return QString::fromUtf8(bytes);
}

} // namespace

RStringDictionary::RStringDictionary()
{
    clear();
}

RStringDictionary::~RStringDictionary()
{
    clear();
}

uint64_t RStringDictionary::codeOf(const QString &text)
{
    return hashString64(text);
}

bool RStringDictionary::setFilePath(const QString &path)
{
    const bool changed = path != m_filePath;
    m_filePath = path;
    const int cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    QString folder = path.left(cut + 1);
    const QString name = path.mid(cut + 1);
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    m_journalPath = path.isEmpty() ? QString() : folder + QLatin1Char('~') + name;
    return changed;
}

void RStringDictionary::newGeneration()
{
    // Drawn from one count for every table of the program.
    static std::atomic<uint64_t> generations{0};
    m_generation = ++generations;
}

void RStringDictionary::clear()
{
    newGeneration();
    for (Recent &r : m_recent)
        r = Recent();
    m_recentRound = 0;
    m_texts.clear();
    m_codes.clear();
    m_nextId = 0;
    m_writeThrough = true;
    m_modified = false;
    m_pendingJournal.clear();
}

void RStringDictionary::enter(int id, const QString &text)
{
    // Another text may take an id remembered. A round number that comes
    // round again must not bring back what was remembered under it.
    newGeneration();
    if (++m_recentRound == 0) {
        for (Recent &r : m_recent)
            r = Recent();
    }
    forget(id);
    m_texts.insert(id, text);
    m_codes.insert(codeOf(text), id);
    if (static_cast<uint32_t>(id) >= m_nextId)
        m_nextId = static_cast<uint32_t>(id) + 1;
}

void RStringDictionary::enterNew(int id, const QString &text, uint64_t code)
{
    m_texts.insert(id, text);
    m_codes.insert(code, id);
    if (static_cast<uint32_t>(id) >= m_nextId)
        m_nextId = static_cast<uint32_t>(id) + 1;
}

void RStringDictionary::forget(int id)
{
    const auto it = m_texts.constFind(id);
    if (it == m_texts.constEnd())
        return;
    m_codes.remove(codeOf(it.value()), id);
    m_texts.remove(id);
}

int RStringDictionary::insert(const QString &text, bool *collided)
{
    if (collided)
        *collided = false;
    if (text.isEmpty())
        return -1;
    // The text asked for last comes first, without a code: long texts that
    // repeat station after station (history lines) cost a comparison only.
    const Recent &last = m_recent[m_lastSlot];
    if (last.id >= 0 && last.round == m_recentRound && last.text.size() == text.size() && last.text == text)
        return last.id;
    // The code picks the text's slot among the recent ones, and is needed
    // for a text not seen lately anyway.
    const uint64_t code = codeOf(text);
    m_lastSlot = recentSlot(code);
    const Recent &r = m_recent[m_lastSlot];
    if (r.id >= 0 && r.round == m_recentRound && r.code == code && r.text == text)
        return r.id;
    QString other;
    for (auto it = m_codes.constFind(code); it != m_codes.constEnd() && it.key() == code; ++it) {
        const auto found = m_texts.constFind(it.value());
        if (found == m_texts.constEnd())
            continue;
        if (found.value() == text) {
            remember(text, it.value(), code);
            return it.value();
        }
        other = found.value();
    }
    if (!other.isNull()) {
        // Storing the text under the other text's id would make every sample
        // that names it show the other text.
        if (collided)
            *collided = true;
        m_lastMessage = QStringLiteral("'%1' collides with '%2'").arg(text, other);
    }
    // The last id would read as "no text".
    if (m_nextId == static_cast<uint32_t>(NoId))
        return -1;
    const int id = static_cast<int>(m_nextId);
    m_modified = true;
    // No text has the new id yet: the ids remembered stay right.
    enterNew(id, text, code);
    remember(text, id, code);
    appendToJournal(InsertOperation, id, text);
    return id;
}

int RStringDictionary::insert(const QString &text, Hint *hint, bool *collided)
{
    // An empty text has no id: it leaves the hint of the last text.
    if (!hint || text.isEmpty())
        return insert(text, collided);
    if (hint->id >= 0 && hint->generation == m_generation && hint->text == text) {
        if (collided)
            *collided = false;
        return hint->id;
    }
    const int id = insert(text, collided);
    hint->text = text;
    hint->id = id;
    hint->generation = m_generation;
    return id;
}

void RStringDictionary::remember(const QString &text, int id, uint64_t code)
{
    m_recent[recentSlot(code)] = {text, code, id, m_recentRound};
}

bool RStringDictionary::replace(int id, const QString &text)
{
    if (!m_texts.contains(id))
        return false;
    m_modified = true;
    enter(id, text);
    if (!m_replaying)
        appendToJournal(ReplaceOperation, id, text);
    return true;
}

int RStringDictionary::idOf(const QString &text) const
{
    if (text.isEmpty())
        return -1;
    const uint64_t code = codeOf(text);
    auto it = m_codes.constFind(code);
    if (it == m_codes.constEnd())
        return -1;
    const int first = it.value();
    ++it;
    if (it == m_codes.constEnd() || it.key() != code)
        return first;
    // Only texts whose codes collide share a code; the most recent entry
    // comes first, as a replaced text takes over its code.
    for (it = m_codes.constFind(code); it != m_codes.constEnd() && it.key() == code; ++it) {
        if (m_texts.value(it.value()) == text)
            return it.value();
    }
    return first;
}

int RStringDictionary::idOfCode(uint64_t code) const
{
    const auto it = m_codes.constFind(code);
    return it == m_codes.constEnd() ? -1 : it.value();
}

QString RStringDictionary::text(int id) const
{
    return m_texts.value(id);
}

bool RStringDictionary::setWriteThrough(bool on)
{
    const bool changed = on != m_writeThrough;
    m_writeThrough = on;
    if (on)
        flushJournal();
    return changed;
}

bool RStringDictionary::appendToJournal(qint8 operation, int id, const QString &text)
{
    if (m_journalPath.isEmpty() || m_readOnly)
        return false;
    // The bytes the stream would write, without a stream per record: the
    // operation, the id and the text's byte count, little-endian, then the
    // bytes. Without write-through the records wait, straight on the pending
    // ones, until the collection commits the stations that name their ids
    // (flushJournal), in one write.
    if (!m_writeThrough) {
        m_pendingJournal.append(static_cast<char>(operation));
        appendLittleEndian(m_pendingJournal, static_cast<quint32>(id));
        appendStreamedText(m_pendingJournal, text);
        return true;
    }
    QByteArray record;
    record.reserve(9 + 3 * text.size());
    record.append(static_cast<char>(operation));
    appendLittleEndian(record, static_cast<quint32>(id));
    appendStreamedText(record, text);
    return writeJournal(record);
}

bool RStringDictionary::writeJournal(const QByteArray &records)
{
    QFile file(m_journalPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(records) == records.size()
           && file.flush();
}

bool RStringDictionary::flushJournal()
{
    if (m_pendingJournal.isEmpty())
        return true;
    if (m_journalPath.isEmpty() || m_readOnly || !writeJournal(m_pendingJournal))
        return false;
    m_pendingJournal.clear();
    return true;
}

int RStringDictionary::replayJournal()
{
    QFile file(m_journalPath);
    if (m_journalPath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return 0;
    m_replaying = true;
    QDataStream in(&file);
    prepare(in);
    int applied = 0;
    while (!in.atEnd()) {
        qint8 operation = 0;
        qint32 id = 0;
        in >> operation >> id;
        const QString text = readText(in);
        // A record cut short by a crash ends the journal.
        if (in.status() != QDataStream::Ok)
            break;
        if (operation == InsertOperation) {
            // The id is the one the stations were stored with; a fresh id
            // would point them at another text.
            if (id != NoId && !text.isEmpty()) {
                if (!m_texts.contains(id) || m_texts.value(id) != text) {
                    enter(id, text);
                    m_modified = true;
                }
            }
        } else if (operation == ReplaceOperation) {
            replace(id, text);
        } else {
            break;
        }
        ++applied;
    }
    m_replaying = false;
    file.close();
    if (applied > 0 && !m_readOnly)
        save();
    return applied;
}

int RStringDictionary::save()
{
    if (m_filePath.isEmpty() || !m_modified || m_readOnly)
        return 0;
    qint64 written = 0;
    {
        QSaveFile file(m_filePath);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        // In id order, which is the order the texts came in: the same table
        // always gives the same bytes (the hash's order changes between runs).
        // Each text with its id, taken in one pass: no look-up per id.
        std::vector<std::pair<qint32, const QString *>> entries;
        entries.reserve(static_cast<size_t>(m_texts.size()));
        qint64 textBytes = 0;
        for (auto it = m_texts.constBegin(); it != m_texts.constEnd(); ++it) {
            entries.emplace_back(it.key(), &it.value());
            textBytes += it.value().size();
        }
        std::sort(entries.begin(), entries.end(),
                  [](const auto &a, const auto &b) { return a.first < b.first; });
        // The stream's bytes, put together in memory and written at once: a
        // large pool is saved at the end of every import.
        QByteArray bytes;
        bytes.reserve(static_cast<int>(std::min<qint64>(4 + 8 * qint64(entries.size()) + textBytes,
                                                        std::numeric_limits<int>::max() / 2)));
        appendLittleEndian(bytes, static_cast<quint32>(m_texts.size()));
        for (const auto &entry : entries) {
            appendLittleEndian(bytes, static_cast<quint32>(entry.first));
            appendStreamedText(bytes, *entry.second);
        }
        if (file.write(bytes) != bytes.size())
            return 0;
        written = file.pos();
        if (!commitSaveFile(file))
            return 0;
    }
    // The journal is the only other copy of the changes: it goes only once
    // the new file is known to be complete.
    QFile check(m_filePath);
    qint32 count = -1;
    if (check.open(QIODevice::ReadOnly)) {
        QDataStream in(&check);
        prepare(in);
        in >> count;
        if (in.status() != QDataStream::Ok || check.size() != written)
            count = -1;
    }
    if (count != m_texts.size())
        return 0;
    m_modified = false;
    m_pendingJournal.clear();
    QFile::remove(m_journalPath);
    return count;
}

int RStringDictionary::load()
{
    clear();
    m_loadError.clear();
    if (m_filePath.isEmpty())
        return 0;
    QFile file(m_filePath);
    if (file.open(QIODevice::ReadOnly)) {
        QDataStream in(&file);
        prepare(in);
        qint32 n = 0;
        in >> n;
        // Each text takes at least its id and its byte count: a count the
        // file cannot hold sizes nothing.
        const qint64 most = file.size() / 8;
        if (n > 0) {
            m_texts.reserve(static_cast<int>(std::min<qint64>(n, most)));
            m_codes.reserve(static_cast<int>(std::min<qint64>(n, most)));
        }
        qint32 read = 0;
        for (; read < n && in.status() == QDataStream::Ok; ++read) {
            qint32 id = 0;
            in >> id;
            const QString text = readText(in);
            if (in.status() != QDataStream::Ok)
                break;
            // Ids come once each in a sound file; a repeated one replaces
            // the text read before.
            if (id == NoId)
                continue;
            if (m_texts.contains(id))
                enter(id, text);
            else
                enterNew(id, text, codeOf(text));
        }
        if (in.status() != QDataStream::Ok || n < 0 || read < n)
            m_loadError = QStringLiteral("%1: %2 of %3 texts readable").arg(m_filePath).arg(read).arg(n);
    } else if (QFileInfo::exists(m_filePath)) {
        m_loadError = QStringLiteral("%1: %2").arg(m_filePath, file.errorString());
    }
    replayJournal();
    m_texts.squeeze();
    m_codes.squeeze();
    return m_texts.size();
}
