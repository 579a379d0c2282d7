#ifndef NCVARIABLELIST_H
#define NCVARIABLELIST_H

// The side file of a netCDF export, "<base name>_nc_variables.txt" beside
// the netCDF file: UTF-8 text, one TAB-separated line per exported variable
// that gives its netCDF name with the collection's label, units and comment.
//
//     nc Variable<TAB>Variable<TAB>Units<TAB>Description
//     <name><TAB><label><TAB><units><TAB><comment>     metadata and time
//     <TAB><TAB><TAB>
//     <name><TAB><label><TAB><units><TAB><comment>     data variables

#include <QString>
#include <QStringList>

class NcVariableList
{
public:
    // The side file of the netCDF file at ncPath.
    explicit NcVariableList(const QString &ncPath);

    static QString pathFor(const QString &ncPath);
    QString path() const { return m_path; }

    void addVariable(const QString &name, const QString &label, const QString &units,
                     const QString &comment);
    void addSeparator();

    // Replaces the file with the lines so far (the header line first);
    // false when it could not be written, the earlier file then kept.
    bool write() const;

private:
    QString m_path;
    QStringList m_lines;
};

#endif
