// The station editors of the Edit menus: the samples of the current
// variable, the variables of the current sample and the metadata of the
// current station. Each runs with the collection held exclusively and,
// when accepted, the station is made current again from the collection.

#include "rmainwindow.h"

#include "dlgeditdata.h"
#include "dlgeditmetadata.h"
#include "dlgeditsampledata.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rstation.h"
#include "rview.h"

#include <algorithm>
#include <iterator>

namespace {

enum DataEditId { EditMetadataId = 389, EditDataId = 390, EditSampleDataId = 397 };

// The editors, ascending.
const int DataEditIds[] = {EditMetadataId, EditDataId, EditSampleDataId};

} // namespace

bool RMainWindow::isDataEditAction(int id)
{
    return std::binary_search(std::begin(DataEditIds), std::end(DataEditIds), id);
}

bool RMainWindow::runDataEditEffect(int id)
{
    if (!isDataEditAction(id))
        return false;
    // A command file edits no station by hand.
    if (m_quiet || !m_manager || !currentCollection() || !currentView())
        return true;
    editStation(id);
    return true;
}

void RMainWindow::editStation(int id)
{
    RCollection *collection = currentCollection();
    RView *view = currentView();
    const int index = view->currentStation();
    if (index < 0)
        return;
    RStation before(collection, RCollection::WorkingStationCapacity);
    if (before.readData(index) != HUX::NoErr)
        return;
    if (id == EditSampleDataId && (view->currentSample() < 0 || view->currentSample() >= before.sampleCount())) {
        showMessageBox(QStringLiteral("Edit Sample Data"),
                       QStringLiteral("There is no current sample to edit: select a sample first."), QString(), 1);
        return;
    }
    // The metadata editor works on the station the view shows.
    if (id == EditMetadataId && !readCurrentStation())
        return;
    RStation station(collection, RCollection::WorkingStationCapacity);
    if (id != EditMetadataId && station.readData(index) != HUX::NoErr)
        return;
    if (!collection->setExclusiveAccess(true))
        return;
    if (id == EditMetadataId) {
        DlgEditMetaData dialog(this, collection, index);
        if (dialog.exec() == QDialog::Accepted)
            m_manager->refreshAfterMetaDataEdit(index, &before, dialog.cruiseRenamedEverywhere());
    } else {
        bool accepted = false;
        if (id == EditDataId) {
            DlgEditData dialog(this, &station, collection, view);
            accepted = dialog.exec() == QDialog::Accepted;
        } else {
            DlgEditSampleData dialog(this, &station, collection, view);
            accepted = dialog.exec() == QDialog::Accepted;
        }
        // Storing may have given the station a new index.
        if (accepted)
            m_manager->refreshAfterDataEdit(&before, station.stationIndex(), -1);
    }
    collection->setExclusiveAccess(false);
}
