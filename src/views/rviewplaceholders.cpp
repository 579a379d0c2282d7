#include "rcollection.h"
#include "rmapwindow.h"
#include "rsection.h"
#include "rview.h"
#include "sysutils.h"

#include <QDate>
#include <QFileInfo>
#include <QTime>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Paths shown in annotations use forward slashes whatever wrote them.
QString slashed(QString path)
{
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// A text cut into pieces that may still hold placeholders and values that
// replaced one; only the former are searched, so a value that looks like a
// placeholder stays as it is.
struct Piece
{
    QString text;
    bool literal;
};

// Replaces every occurrence of the placeholder in the literal pieces, each
// by the value (computed once, on the first occurrence).
void replaceAll(std::vector<Piece> &pieces, const QString &placeholder,
                const std::function<QString()> &value)
{
    std::optional<QString> computed;
    // After a split, piece i is the part before the placeholder (which holds
    // no earlier occurrence), i + 1 the value and i + 2 the rest, which the
    // loop searches next.
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i].literal)
            continue;
        const int at = pieces[i].text.indexOf(placeholder, 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        if (!computed)
            computed = value();
        Piece after{pieces[i].text.mid(at + placeholder.size()), true};
        pieces[i].text.truncate(at);
        const auto next = pieces.begin() + static_cast<std::ptrdiff_t>(i) + 1;
        pieces.insert(next, {Piece{*computed, false}, std::move(after)});
    }
}

} // namespace

QString RView::expandPlaceholders(const QString &text) const
{
    if (!text.contains(QLatin1Char('=')))
        return text;
    const QString viewPath = slashed(m_viewFilePath);
    const QString sectionPath = [this] {
        const RSection *s = section();
        return s ? slashed(s->filePath()) : QString();
    }();
    // Values are computed only for the placeholders the text holds.
    const std::pair<const char *, std::function<QString()>> table[] = {
        {"=cfg_file()", [&] { return viewPath; }},
        {"=collection()", [this] { return m_collection ? slashed(m_collection->path()) : QString(); }},
        {"=collectionName()", [this] { return m_collection ? slashed(m_collection->name()) : QString(); }},
        {"=collectionStationCount()",
         [this] { return QString::number(m_collection ? m_collection->stationCount() : 0); }},
        {"=date()", [] { return QDate::currentDate().toString(Qt::ISODate); }},
        {"=sec_file()", [&] { return sectionPath; }},
        {"=section()", [&] { return sectionPath; }},
        {"=time()", [] { return QTime::currentTime().toString(Qt::ISODate); }},
        {"=user()", [] { return userName() + QLatin1Char('@') + computerName(); }},
        {"=validStationCount()",
         [this] { return QString::number(m_mapWindow ? m_mapWindow->stationPoints().count() : 0); }},
        {"=view()", [&] { return viewPath; }},
        // A stored path may use backslashes: they separate folders here too.
        {"=viewName()", [&] { return QFileInfo(viewPath).completeBaseName(); }},
    };

    std::vector<Piece> pieces{{text, true}};
    for (const auto &[name, value] : table)
        replaceAll(pieces, QLatin1String(name), value);
    QString out;
    for (const Piece &p : pieces)
        out += p.text;
    return out;
}
