#ifndef LINKPATHS_H
#define LINKPATHS_H

// Paths of the documents that travel with a collection's data: comment
// files, cruise reports and "lf:" local-file links in text values, and their
// copies beside an export. The link texts come from imported files, so every
// path they give is confined: it must be relative, hold no ".." part, and
// after symbolic links are resolved still lie in the folder it belongs to.
// Paths that fail are left out, never followed.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class HUXStation;
class HUXVariable;

namespace linkpaths {

// The relative path in clean form ("\" read as "/", "." parts and repeated
// separators dropped); empty when it is empty, absolute, starts with a drive
// letter or holds a ".." part.
QString confinedRelativePath(const QString &path);

// True when the path, with symbolic links resolved as far as it exists,
// lies in the folder (also resolved). A dangling symbolic link is never
// inside.
bool staysInside(const QString &path, const QString &folder);

// The file paths of a link text (see the collection's linkFilePaths):
// comment names against base + "comments/", cruise-report names against
// base + "cruise_reports/", "lf:" entries of other texts against base.
// Paths outside base are left out, and their link texts added to refused
// when it is given, so that the caller can say so. With relative the base
// is removed from the front (compared case-sensitively, as the file system
// does).
QStringList linkFilePaths(const QString &text, int varType, const QString &base, bool relative,
                          bool existingOnly, QStringList *refused = nullptr);

// Adds to the set (value 1) the paths below base that the link values of
// the station's meta variables and data variables point to: meta values of
// text variables, and per sample the info texts and the values of text
// variables. With onlyWithInfos the infos of a data variable are read only
// when the station holds sample infos of it.
void collectStationLinks(HUXStation &s, const QList<HUXVariable *> &meta,
                         const QList<HUXVariable *> &data, bool onlyWithInfos,
                         const QString &base, QHash<QString, int> &paths);

// Copies every relative path of the set from the source folder into the
// target folder, creating the folders below the target as needed. Paths
// that are not confined, sources that are no regular file inside the source
// folder and targets that would lie outside the target folder (through a
// symbolic link) are skipped. An existing regular target is replaced with
// replace set and kept otherwise; files already in the target folder that
// the set does not name are never touched. The number of files copied.
int copyLinkedFiles(const QHash<QString, int> &paths, const QString &sourceFolder,
                    const QString &targetFolder, bool replace);

} // namespace linkpaths

#endif
