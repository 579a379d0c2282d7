/*
 * Supplies the four pages of the NetCDF wizard and the function that runs it. The base class asks
 * createPage for each page as the user moves on, and the typed accessors give the pages access to
 * one another. The run function first checks the reader, then executes the dialog modally.
 */
#include "dlgncemulation.h"

#include "dlgncepage1.h"
#include "dlgncepage2.h"
#include "dlgncepage3.h"
#include "dlgncepage4.h"
#include "rimporter.h"
#include "rnetcdffilereader.h"

#include <QPointer>
#include <QPushButton>

DlgNcEmulation::DlgNcEmulation(QWidget *parent, RCollection *collection, RImporter *importer)
    : DlgAbstractWizard(parent, 794, 512), m_collection(collection), m_importer(importer),
      m_reader(importer ? dynamic_cast<RNetCdfFileReader *>(importer->fileReader()) : nullptr)
{
    fixSize();
    // Creates page 0 at once, so the members set in the initializer list are ready for it. The
    // count must match the cases in createPage.
    initPages(4);
    setWindowTitle(tr("NetCDF Setup Wizard"));
    setHelpButton(helpButton(), QStringLiteral("IDH_UseNetcdfFiles"));
}

DlgNcEmulation::~DlgNcEmulation() = default;

// Null until the page has been created, so callers must check.
DlgNcePage1 *DlgNcEmulation::page1() const { return qobject_cast<DlgNcePage1 *>(m_page1.data()); }
DlgNcePage2 *DlgNcEmulation::page2() const { return qobject_cast<DlgNcePage2 *>(m_page2.data()); }
DlgNcePage3 *DlgNcEmulation::page3() const { return qobject_cast<DlgNcePage3 *>(m_page3.data()); }
DlgNcePage4 *DlgNcEmulation::page4() const { return qobject_cast<DlgNcePage4 *>(m_page4.data()); }

QWidget *DlgNcEmulation::createPage(int index)
{
    switch (index) {
    case 0:
        m_page1 = new DlgNcePage1(this);
        return m_page1;
    case 1:
        m_page2 = new DlgNcePage2(this);
        return m_page2;
    case 2:
        m_page3 = new DlgNcePage3(this);
        return m_page3;
    case 3:
        m_page4 = new DlgNcePage4(this);
        return m_page4;
    default:
        return nullptr;
    }
}

bool runNetCdfSetupWizard(QWidget *parent, RCollection *collection, RImporter *importer,
                          DlgNcEmulation::HeaderViewer viewer)
{
    if (!importer || !dynamic_cast<RNetCdfFileReader *>(importer->fileReader()))
        return false;
    // exec runs an event loop in which the parent may delete the dialog; the QPointer then turns
    // null and the delete below does nothing.
    QPointer<DlgNcEmulation> wizard = new DlgNcEmulation(parent, collection, importer);
    wizard->setHeaderViewer(std::move(viewer));
    const bool accepted = wizard->exec() == QDialog::Accepted;
    delete wizard;
    return accepted;
}
