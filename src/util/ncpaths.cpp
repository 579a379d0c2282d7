/*
 * Splits the path of a local netCDF file or the URL of a remote one into folder, base name and
 * suffix, and derives the side-file folder from them; a text counts as a URL when it parses with a
 * host, and the same test decides whether login data is cut out.
 */
#include "ncpaths.h"

#include "fileutils.h"

#include <QUrl>

namespace {

bool isUrl(const QString &path)
{
    return !QUrl(path, QUrl::TolerantMode).host().isEmpty();
}

} // namespace

NcPaths netCdfPaths(const QString &path, const QString &localBase)
{
    NcPaths p;
    if (isUrl(path)) {
        p.remote = true;
        const QUrl url(path, QUrl::TolerantMode);
        QString file = url.fileName();
        if (file.isEmpty())
            file = url.host();
        // A dot at the very start does not split: "sst.nc" gives "sst" and ".nc", while ".nc"
        // stays a whole name with an empty suffix.
        const int dot = file.lastIndexOf(QLatin1Char('.'));
        p.name = dot > 0 ? file.left(dot) : file;
        p.suffix = dot > 0 ? file.mid(dot) : QString();
        makeValidFileName(p.name);
        if (p.name.isEmpty() || p.name == QLatin1String(".") || p.name == QLatin1String(".."))
            p.name = QStringLiteral("remote");
        QString base = localBase;
        if (!base.isEmpty())
            appendDirSeparator(base);
        p.folder = base + QStringLiteral("remote/") + p.name + QLatin1Char('/');
    } else {
        QString name;
        splitFilePath(path, p.folder, name, p.suffix);
        p.name = name;
        if (!p.suffix.isEmpty() && !p.suffix.startsWith(QLatin1Char('.')))
            p.suffix.prepend(QLatin1Char('.'));
    }
    p.dataFolder = p.folder + p.name + QStringLiteral(".Data/");
    return p;
}

QString urlWithoutCredentials(const QString &path)
{
    if (!isUrl(path))
        return path;
    QUrl url(path, QUrl::TolerantMode);
    if (url.userInfo().isEmpty())
        return path;
    url.setUserInfo(QString());
    return url.toString();
}
