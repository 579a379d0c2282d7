#ifndef DLGNCEMULATION_H
#define DLGNCEMULATION_H

#include "dlgabstractwizard.h"

#include <QPointer>

#include <functional>

class DlgNcePage1;
class DlgNcePage2;
class DlgNcePage3;
class DlgNcePage4;
class QString;
class RCollection;
class RImporter;
class RNetCdfFileReader;

// "NetCDF Setup Wizard": how the dimensions and variables of a netCDF file
// map onto stations, meta variables and samples, in four pages. The pages
// write every choice at once into the importer's netCDF reader, its
// association map and the importer's target variable set; Finish adds
// nothing of its own.
class DlgNcEmulation : public DlgAbstractWizard
{
    Q_OBJECT

public:
    using HeaderViewer = std::function<bool(const QString &path)>;

    // The importer's current file reader must be the generic netCDF reader
    // (reader() is none otherwise, and the wizard shows a page without
    // choices).
    DlgNcEmulation(QWidget *parent, RCollection *collection, RImporter *importer);
    ~DlgNcEmulation() override;

    RCollection *collection() const { return m_collection; }
    RImporter *importer() const { return m_importer; }
    RNetCdfFileReader *reader() const { return m_reader; }

    // The pages on the stack; none for a page not created or gone by Back.
    DlgNcePage1 *page1() const;
    DlgNcePage2 *page2() const;
    DlgNcePage3 *page3() const;
    DlgNcePage4 *page4() const;

    // What "View NetCDF Header" opens the header description with (the
    // program's text viewer); without one the button does nothing.
    void setHeaderViewer(HeaderViewer viewer) { m_viewer = std::move(viewer); }
    const HeaderViewer &headerViewer() const { return m_viewer; }

public slots:
    QWidget *createPage(int index) override;

private:
    RCollection *m_collection;
    RImporter *m_importer;
    RNetCdfFileReader *m_reader;
    QPointer<QWidget> m_page1;
    QPointer<QWidget> m_page2;
    QPointer<QWidget> m_page3;
    QPointer<QWidget> m_page4;
    HeaderViewer m_viewer;
};

// Runs the wizard over the importer's reader; true when it was finished.
// Hosts without a window (quiet runs) answer false without showing it.
bool runNetCdfSetupWizard(QWidget *parent, RCollection *collection, RImporter *importer,
                          DlgNcEmulation::HeaderViewer viewer);

#endif
