#ifndef NCPATHS_H
#define NCPATHS_H

#include <QString>

// Where a netCDF file opened as a collection keeps its side files (the
// header description, settings, views, the disk cache of a remote source).
// A local file keeps them beside itself in "<folder><name>.Data/". A
// data-server URL keeps them under the local base folder, in
// "<base>remote/<name>/<name>.Data/", where name is the URL's file name made
// a valid file name: a URL never becomes a folder of its own ("http:/...").
struct NcPaths
{
    QString folder;     // where the collection stands (ends with "/")
    QString name;       // base name
    QString suffix;     // ".nc", with the dot; empty when none
    QString dataFolder; // folder + name + ".Data/"
    bool remote = false;
};

NcPaths netCdfPaths(const QString &path, const QString &localBase);

// A URL as it may be written into settings or logs: user name and password
// taken out. Other texts come back unchanged.
QString urlWithoutCredentials(const QString &path);

#endif
