#ifndef DATAWINDOWFIXTURE_H
#define DATAWINDOWFIXTURE_H

// What the data-window tests share: a view that answers with what a test
// puts into it and nothing else. Tests that watch a call derive from it.

#include "rdatawindowview.h"

#include <QString>

class TestDataWindowView : public RDataWindowView
{
public:
    RWindow *canvas = nullptr;
    RIsoSurface *iso = nullptr;
    RProjector *map = nullptr;
    const RIsoStationList *stations = nullptr;
    // The view's defaults for new DIVA settings.
    double divaSignalToNoise = 50.0;
    int divaNonNegativity = 0;
    QString divaBathymetryFile;
    int divaUsePolygon = 1;
    RDivaManager *diva = nullptr;
    double scaleLengthFactor = 0.75;

    RWindow *canvasWindow() const override { return canvas; }
    RIsoSurface *isoSurface() const override { return iso; }
    RStationFilter *stationFilter() const override { return nullptr; }
    RDrvdVariableSet *derivedVariables() const override { return nullptr; }
    const RIsoStationList *mapStationList() const override { return stations; }
    RProjector *mapProjector() const override { return map; }
    RDivaManager *divaManager() const override { return diva; }
    double divaScaleLengthFactor() const override { return scaleLengthFactor; }
    void divaDefaults(double *signalToNoise, int *nonNegativity, QString *bathymetryFile,
                      int *usePolygon) const override
    {
        *signalToNoise = divaSignalToNoise;
        *nonNegativity = divaNonNegativity;
        *bathymetryFile = divaBathymetryFile;
        *usePolygon = divaUsePolygon;
    }
    void markDataWindowsForRedraw(int, int, int) override {}
    void recordChange(const QString &) override {}
    void setCurrentSelection(int, int, bool) override {}
};

#endif
