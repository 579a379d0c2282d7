/*
 * Builds the picker's table with one row for each matching station, taking the texts from the
 * station headers. Each match is turned into a station id through the map's list of shown
 * stations, and the header is then read into the collection's working station, so a row must be
 * complete before the next read. The last column is named after the collection's primary variable.
 */
#include "dlgmultistatselect.h"

#include "huxerror.h"
#include "huxvariable.h"
#include "rcollection.h"
#include "rmapwindow.h"
#include "rstation.h"
#include "textutils.h"

DlgMultiStatSelect::DlgMultiStatSelect(QWidget *parent, RMapWindow *map,
                                       const QVector<int> &matches, int *result)
    : DlgMatchPicker(parent, matches, result)
{
    RCollection *collection = map ? map->collection() : nullptr;
    HUXVariable *primary = collection ? collection->primaryVariable() : nullptr;
    // Without a primary variable the header is just the word Range after a blank.
    const QString rangeHeader =
        textCodesToUnicode((primary ? primary->label(false) : QString()) + QStringLiteral(" Range"));
    startTable(QStringLiteral("%1 Matching Stations: Select One ..."),
               {QStringLiteral("Station ID"), QStringLiteral("Cruise"), QStringLiteral("Station"),
                QStringLiteral("Date"), QStringLiteral("Position"), QStringLiteral("# Samples"),
                rangeHeader});
    RStation *station = collection ? collection->workingStation() : nullptr;
    for (int row = 0; row < count; ++row) {
        const int id = map ? map->stationPoints().stationId(indices[row]) : -1;
        QStringList cells;
        // A station that cannot be read leaves its cells empty rather than
        // showing the station read before it.
        if (id >= 0 && station && station->readHeader(id) == HUX::NoErr) {
            // Ids count from 0 but show from 1: id 0 reads 1.
            cells << QString::number(id + 1) << station->roleValueText(0, nullptr, -1)
                  << station->stationTypeLabel() << station->dateText(0)
                  << station->positionText(3) << QString::number(station->sampleCount())
                  << station->primaryRangeText();
        } else {
            // Here the list holds the id cell alone, against seven cells in the other branch.
            cells << (id >= 0 ? QString::number(id + 1) : QString());
        }
        setRow(row, cells);
    }
    finishTable(parent);
}
