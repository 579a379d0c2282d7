#ifndef IMPORTFORMATS_H
#define IMPORTFORMATS_H

#include <QString>

// The import actions of the main window: one per import format. The value
// is the action id, which also selects the format's readers.
namespace ImportAction {
enum Id {
    ArgoProfile = 121,
    ArgoTrajectory = 122,
    Gtspp = 123,
    MedAtlas = 124,
    Collection = 125,
    Cora = 126,
    SeaDataNet = 127,
    Seabird = 128,
    Spreadsheet = 129,
    WhpBottle = 130,
    WhpCtd = 131,
    Wod = 132,
    Gosud = 133,
    Gocd = 134,
    Unassigned = 135,
    Listing = 136,
    NetCdf = 137,
    First = ArgoProfile,
    Last = NetCdf
};
} // namespace ImportAction

// One row of the import format table: the key that names the format in
// titles, settings keys and collection names, and the file dialog's filters
// before the common tail. Ids without a format of their own (135, and the
// generic netCDF set-up 137) have an empty key and filter.
struct ImportFormat
{
    int actionId = 0;
    QString key;
    QString fileFilter;

    bool isValid() const { return actionId != 0; }
};

// The row of an action id; an entry with id 0 outside 121..137.
ImportFormat importFormat(int actionId);

// The filters every file dialog of an import ends with.
QString importFileFilterTail();

#endif
