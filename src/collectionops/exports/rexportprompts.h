#ifndef REXPORTPROMPTS_H
#define REXPORTPROMPTS_H

#include "rkeyvariables.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class RSettingsFile;

// The format options of a file export, as the export-properties dialog
// edits them; the defaults are the dialog's own.
struct RExportOptions
{
    QString missingText;
    int longitudeRange = 0;      // 0: 0..360 degrees_E, 1: -180..180 degrees_E
    bool applySampleFilter = false;
    int metaDateFormat = 0;      // 0: ISO date and time, 1: the date format of time kind 5
    int dataDateFormat = 0;      // 1 by default when the primary variable is a Julian time
    bool compact = true;
    bool metaFlags = false;
    bool dataFlags = true;
    bool errors = true;
    bool infos = true;
    bool history = true;
    bool linkedFiles = true;
};

// What the export commands ask of the user, handed in by the main window
// with its dialogs. An empty record never asks: a picker keeps its
// preselection, an options dialog its defaults, and each counts as
// accepted. In quiet mode nothing is asked and the defaults hold.
struct RExportPrompts
{
    // The item picker (multiple selection): selection holds the
    // preselection on entry and the chosen ids on exit; false when rejected.
    std::function<bool(const QString &title, const QStringList &items, const QList<int> &ids,
                       QList<int> *selection)>
        selectItems;
    // The export-properties dialog of a kind (0 metadata-only spreadsheet,
    // 1 spreadsheet, 3 netCDF, 4 WHP bottle); the options are changed only
    // when it is accepted.
    std::function<bool(const QString &title, int kind, RExportOptions *options)> editOptions;
    // The station-history export properties: station set (0 the current
    // selection, 1 the current station) and the filter text.
    std::function<bool(const QString &title, int *stationSet, QString *filter)> editHistoryOptions;
    // The WHP header stamp: proposes division, institution and initials
    // from the settings group "Export WHPX" and stores them there when
    // accepted; false when rejected.
    std::function<bool(RSettingsFile &settings, QString *division, QString *institution,
                       QString *initials, QString *comments)>
        editWhpStamp;
    // The main window's identification of a variable by its role (the
    // vertical coordinate and the key variables of the WHP exports).
    VariablePrompt identifyVariable;
    // The program's identification written into export files.
    QString software;
    // The installation folder, whose support files (with the user
    // folder's) some writers read.
    QString installationFolder;
};

#endif
