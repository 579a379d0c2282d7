#include "rfilekind.h"

#include "rsettingsfile.h"

#include <QFileInfo>
#include <QHash>
#include <QUrl>

namespace {

const QHash<QString, int> &suffixTable()
{
    static const QHash<QString, int> table = [] {
        const struct {
            const char *suffix;
            int kind;
        } entries[] = {
            {"asp", RFileKind::ASP},     {"cfg", RFileKind::CFG},
            {"cmd", RFileKind::CMD},     {"cnv", RFileKind::CNV},
            {"csv", RFileKind::CSV},     {"gif", RFileKind::GIF},
            {"gob", RFileKind::GOB},     {"gz", RFileKind::GZ},
            {"htm", RFileKind::HTML},    {"html", RFileKind::HTML},
            {"jos", RFileKind::JOS},     {"log", RFileKind::LOG},
            {"lst", RFileKind::LST},     {"nc", RFileKind::NETCDF},
            {"cdf", RFileKind::NETCDF},  {"grd", RFileKind::NETCDF},
            {"h3x", RFileKind::H3X},     {"h4x", RFileKind::H4X},
            {"hux", RFileKind::HUX},     {"ol", RFileKind::OL},
            {"pdf", RFileKind::PDF},     {"php", RFileKind::PHP},
            {"sec", RFileKind::SEC},     {"shp", RFileKind::SHP},
            {"sum", RFileKind::SUM},     {"tgz", RFileKind::TARGZ},
            {"txt", RFileKind::TXT},     {"var", RFileKind::VAR},
            {"cfl", RFileKind::CFL},     {"cid", RFileKind::CID},
            {"dob", RFileKind::DOB},     {"hob", RFileKind::HOB},
            {"idv", RFileKind::IDV},     {"inv", RFileKind::INV},
            {"inventory", RFileKind::INVENTORY},
            {"settings", RFileKind::SETTINGS},
            {"xml", RFileKind::XML},     {"xview", RFileKind::XML},
            {"zip", RFileKind::ZIP},
        };
        QHash<QString, int> t;
        for (const auto &e : entries)
            t.insert(QString::fromLatin1(e.suffix), e.kind);
        return t;
    }();
    return table;
}

} // namespace

RFileKind::RFileKind(const QString &path) : m_path(path), m_kind(NOFILE)
{
    const QHash<QString, int> &table = suffixTable();
    if (path.isEmpty())
        return;

    // The file name is what follows the last separator; stored paths may use
    // backslashes.
    int sep = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString name = path.mid(sep + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString suffix = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    m_kind = table.value(suffix, TXT);

    const QString lower = path.toLower();
    if (m_kind == CSV) {
        if (lower.endsWith(QLatin1String("_hy1.csv")))
            m_kind = WHPBOTTLE;
        else if (lower.endsWith(QLatin1String("_ct1.csv")))
            m_kind = WHPCTD;
    } else if (m_kind == GZ && lower.endsWith(QLatin1String(".tar.gz"))) {
        m_kind = TARGZ;
    }
}

bool RFileKind::hasCollectionFormat(const QString &format) const
{
    if (m_kind != HUX)
        return false;
    RSettingsFile settings(m_path, nullptr, QStringLiteral("General"));
    return settings.stringValue(QStringLiteral("CollectionFormat")) == format;
}

bool RFileKind::isUrl(const QString &text)
{
    return !QUrl(text, QUrl::TolerantMode).host().isEmpty();
}
