#ifndef UI_DLGGENERALSETTINGS_H
#define UI_DLGGENERALSETTINGS_H

#include <QString>

class QCheckBox;
class QComboBox;
class QDialog;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

// The form of the General Settings dialog: the topic tree on the left, one
// page per topic in the stack on the right, Help, OK and Cancel below. The
// stack is left on its last page, so that selecting the first topic always
// changes the page.
class Ui_DlgGeneralSettings
{
public:
    QTreeWidget *twTopics = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    QPushButton *buttonHelp = nullptr;
    QPushButton *buttonOk = nullptr;
    QPushButton *buttonCancel = nullptr;

    QWidget *canvasPage = nullptr;
    QSpinBox *canvasWidth = nullptr;
    QSpinBox *canvasHeight = nullptr;
    QPushButton *fitToScreenPB = nullptr;

    QWidget *fontPage = nullptr;
    QComboBox *cbFontFamily = nullptr;
    QSpinBox *fontSizeFac = nullptr;
    QComboBox *cbFontWeight = nullptr;
    QCheckBox *checkBoxItal = nullptr;
    QCheckBox *checkBoxUline = nullptr;
    QSpinBox *txtfontSize = nullptr;
    QPushButton *buttonDfltFonts = nullptr;

    QWidget *highlightingPage = nullptr;
    QComboBox *cbHighlColorM = nullptr;
    QComboBox *cbHighlColorD = nullptr;

    QWidget *syncPage = nullptr;
    QCheckBox *cbSync = nullptr;

    QWidget *bathyResourcesPage = nullptr;
    QListWidget *lwBR = nullptr;
    QPushButton *pbBRinstall = nullptr;
    QPushButton *pbBRuninstall = nullptr;
    QLabel *tlBRPkgInfo = nullptr;

    QWidget *mapResourcesPage = nullptr;
    QListWidget *lwSeriesNames = nullptr;
    QPushButton *pbInstall = nullptr;
    QPushButton *pbUninstall = nullptr;
    QLabel *tlPkgInfo = nullptr;

    QWidget *mapPrioritiesPage = nullptr;
    QListWidget *lwSeries = nullptr;
    QPushButton *pbTop = nullptr;
    QPushButton *pbUp = nullptr;
    QPushButton *pbDown = nullptr;
    QPushButton *pbBottom = nullptr;

    QWidget *impSpreadsheetPage = nullptr;
    QLineEdit *lePosTol = nullptr;
    QLineEdit *leTimeTol = nullptr;

    QWidget *impSDNPage = nullptr;
    QLineEdit *leSdnRoot = nullptr;
    QPushButton *pbSdnRoot = nullptr;

    QWidget *impCNVPage = nullptr;
    QCheckBox *cbCNVCastSplit = nullptr;
    QCheckBox *cbCNVBinAveraging = nullptr;
    QDoubleSpinBox *sbCNVBinSize = nullptr;

    QWidget *impWODPage = nullptr;
    QCheckBox *cbWODShortCruiseLables = nullptr;

    QWidget *locationsPage = nullptr;
    QLineEdit *leBrowser = nullptr;
    QPushButton *buttonBrowser = nullptr;
    QLineEdit *leViewer = nullptr;
    QPushButton *buttonViewer = nullptr;

    QWidget *extraSideBarPage = nullptr;
    QLineEdit *leSidebar1 = nullptr;
    QPushButton *pbSidebar1 = nullptr;
    QLineEdit *leSidebar2 = nullptr;
    QPushButton *pbSidebar2 = nullptr;

    QWidget *usrDirPage = nullptr;
    QLineEdit *leUsrDir = nullptr;
    QPushButton *pbUsrDir = nullptr;

    QWidget *webLinksPage = nullptr;
    QLineEdit *leWebsite = nullptr;
    QLineEdit *leFileRootUrl = nullptr;
    QLineEdit *leVocabRootUrl = nullptr;

    QWidget *divaGeneralPage = nullptr;
    QDoubleSpinBox *sbDivaSNR = nullptr;
    QCheckBox *cbDivaNonNeg = nullptr;

    QWidget *divaDomainSelPage = nullptr;
    QGroupBox *gbSection = nullptr;
    QComboBox *cbDivaSP = nullptr;
    QGroupBox *gbMap = nullptr;
    QComboBox *cbDivaBFN = nullptr;

    QWidget *divaThreadsPage = nullptr;
    QSpinBox *sbMaxThreads = nullptr;

    void setupUi(QDialog *dialog);

private:
    // A page with its explanatory label and the line below it; the
    // controls go into the returned layout.
    QVBoxLayout *addPage(QWidget **page, const char *objectName, const QString &explanation);
};

namespace Ui {
class DlgGeneralSettings : public Ui_DlgGeneralSettings
{
};
} // namespace Ui

#endif
