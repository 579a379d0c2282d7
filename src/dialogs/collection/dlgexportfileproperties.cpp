/*
 * Builds the option form for a collection export and moves its values between the controls and
 * variables owned by the opener. The constructor creates the widgets, writes the defaults through
 * the pointers, fills the controls from them and lastly lets showForMode hide what the mode does
 * not use. On OK, accept copies the controls back through the same pointers; Cancel copies
 * nothing. Any of the output pointers may be null, because they are used only through put and
 * valueOf. The flag m_hasDataTime, set once in the constructor, decides whether the data date
 * format is a real choice.
 */
#include "dlgexportfileproperties.h"

#include "huxcollection.h"
#include "huxvariable.h"
#include "rcollection.h"
#include "rdatetime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// What the missing-value field shows while the text is empty.
const char *const EmptyFieldText = "(empty field)";

// Writes through an optional pointer and does nothing when it is null. T is deduced from both
// arguments, which must agree: a bool target needs a bool value, and an int index passed for it
// does not compile.
template <typename T>
void put(T *target, const T &value)
{
    if (target)
        *target = value;
}

// Reads an optional pointer; for a null one the fallback becomes the starting value of the
// control.
template <typename T>
T valueOf(const T *source, const T &fallback)
{
    return source ? *source : fallback;
}

} // namespace

// Keeps the pointers without owning their targets, which must outlive the dialog because accept
// writes through them. A null collection is allowed: it is not queried, and the time kind then
// counts as -1.
DlgExportFileProperties::DlgExportFileProperties(
    QWidget *parent, const QString &title, int mode, RCollection *collection,
    QString *missingValueString, int *longitudeRange, bool *applyDataFilter, int *metadataDateFormat,
    int *dataDateFormat, bool *compactFormat, bool *exportMetadataQF, bool *exportDataQF,
    bool *exportErrors, bool *exportInfos, bool *exportHistory, bool *exportLinkedFiles)
    : RDialog(parent),
      m_missingValueString(missingValueString),
      m_longitudeRange(longitudeRange),
      m_applyDataFilter(applyDataFilter),
      m_metadataDateFormat(metadataDateFormat),
      m_dataDateFormat(dataDateFormat),
      m_compactFormat(compactFormat),
      m_exportMetadataQF(exportMetadataQF),
      m_exportDataQF(exportDataQF),
      m_exportErrors(exportErrors),
      m_exportInfos(exportInfos),
      m_exportHistory(exportHistory),
      m_exportLinkedFiles(exportLinkedFiles)
{
    // Must come first: it creates the controls that the rest of the constructor fills. It also
    // sets a general window title, which the next line replaces.
    buildForm();
    setWindowTitle(title);

    // The defaults go out before the controls are loaded. With this block further down, the form
    // would open with whatever the opener's variables held.
    put(m_missingValueString, QString());
    put(m_longitudeRange, 0);
    put(m_applyDataFilter, false);
    put(m_metadataDateFormat, 0);
    put(m_dataDateFormat, 0);
    put(m_compactFormat, true);
    put(m_exportMetadataQF, false);
    put(m_exportDataQF, true);
    put(m_exportErrors, true);
    put(m_exportInfos, true);
    put(m_exportHistory, true);
    put(m_exportLinkedFiles, true);

    HUXVariable *primary = collection ? collection->primaryVariable() : nullptr;
    const int timeKind = collection ? collection->timeKind(primary) : -1;
    int field = 0;
    int type = 0;
    if (collection)
        collection->dataFieldAndType(&field, &type);
    // Either sign is enough: a time-series data field, or a time kind other than -1 for the
    // primary variable. Of the two values fetched above, only the type is used.
    m_hasDataTime = type == HUXCollection::TimeSeries || timeKind != -1;
    // Overrides the 0 written above when the time kind is 1: kind 1 preselects entry 1, while
    // kinds 0, 2 and -1 give entry 0.
    put(m_dataDateFormat, timeKind == 1 ? 1 : 0);

    const QString missing = valueOf(m_missingValueString, QString());
    // The marker is real text in the field, not a Qt placeholder, so accept has to recognise it
    // again. It is selected next, so that typing replaces it.
    LineEdit1->setText(missing.isEmpty() ? QString::fromLatin1(EmptyFieldText) : missing);
    LineEdit1->selectAll();
    cbLonRange->addItems({QStringLiteral("[0 ... 360] degrees_E"),
                          QStringLiteral("[-180 ... 180] degrees_E")});
    // The list index is the stored value: 0 for 0 to 360, 1 for -180 to 180. Reordering the
    // entries would change what the opener receives.
    cbLonRange->setCurrentIndex(valueOf(m_longitudeRange, 0));
    cbDateFormat->addItems({QStringLiteral("yyyy-mm-ddThh:mm:ss.sss"), QStringLiteral("mon/day/yr")});
    cbDateFormat->setCurrentIndex(valueOf(m_metadataDateFormat, 0));
    if (m_hasDataTime) {
        for (int kind = 0; kind <= 2; ++kind)
            cbDataDateFormat->addItem(RDateTime::timeKindName(kind, nullptr));
        // Entry 3, after the time kinds 0 to 2, carries the primary variable's own label. Without
        // a primary variable it is added blank, so the list has four entries either way.
        cbDataDateFormat->addItem(primary ? primary->displayLabel(false, false) : QString());
        cbDataDateFormat->setCurrentIndex(valueOf(m_dataDateFormat, 0));
    }
    // Without data time the list stays empty, its index is -1, and the combo box is disabled
    // together with its label.
    cbDataDateFormat->setEnabled(m_hasDataTime);
    tlDataDateFormat->setEnabled(m_hasDataTime);
    cbFilter->addItems({QStringLiteral("Export all data"),
                        QStringLiteral("Apply sample range and quality filters")});
    cbFilter->setCurrentIndex(valueOf(m_applyDataFilter, false) ? 1 : 0);
    checkBoxFormat->setChecked(valueOf(m_compactFormat, true));
    checkBoxMVQF->setChecked(valueOf(m_exportMetadataQF, false));
    checkBoxQF->setChecked(valueOf(m_exportDataQF, true));
    cbErrors->setChecked(valueOf(m_exportErrors, true));
    cbInfos->setChecked(valueOf(m_exportInfos, true));
    cbExportHistory->setChecked(valueOf(m_exportHistory, true));
    cbLinkedFiles->setChecked(valueOf(m_exportLinkedFiles, true));
    showForMode(mode);
}

// Creates the controls as children of the dialog, which deletes them with itself. Creation order
// is also the tab order, so moving a creation line changes how the keyboard walks through the
// form.
void DlgExportFileProperties::buildForm()
{
    setObjectName(QStringLiteral("DlgExportFileProperties"));
    setWindowTitle(tr("Export File Properties"));
    resize(389, 435);

    auto *grid = new QGridLayout;
    // Creates the label and stores it in the member passed by address. The control must already
    // exist, since it becomes the label's buddy: the letter after the ampersand then focuses it,
    // as L does for the longitude range.
    auto addRow = [&](int row, QLabel **label, const char *labelName, const QString &text,
                      QWidget *control) {
        *label = new QLabel(text, this);
        (*label)->setObjectName(QLatin1String(labelName));
        (*label)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*label)->setBuddy(control);
        grid->addWidget(*label, row, 0);
        grid->addWidget(control, row, 1);
    };
    auto combo = [this](const char *name) {
        auto *box = new QComboBox(this);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    LineEdit1 = new QLineEdit(this);
    LineEdit1->setObjectName(QStringLiteral("LineEdit1"));
    cbLonRange = combo("cbLonRange");
    cbDateFormat = combo("cbDateFormat");
    cbDataDateFormat = combo("cbDataDateFormat");
    cbFilter = combo("cbFilter");
    addRow(0, &textLabel1, "textLabel1", tr("Missing &value string:"), LineEdit1);
    addRow(1, &textLabel2_3, "textLabel2_3", tr("&Longitude range:"), cbLonRange);
    addRow(2, &textLabel2_2, "textLabel2_2", tr("&Metadata date format:"), cbDateFormat);
    addRow(3, &tlDataDateFormat, "tlDataDateFormat", tr("&Data date format:"), cbDataDateFormat);
    addRow(4, &textLabel3, "textLabel3", tr("Data filter:"), cbFilter);
    grid->setColumnStretch(1, 1);

    auto separator = [this](const char *name) {
        auto *line = new QFrame(this);
        line->setObjectName(QLatin1String(name));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        return line;
    };
    auto check = [this](const char *name, const QString &text) {
        auto *box = new QCheckBox(text, this);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    line_6 = separator("line_6");
    checkBoxFormat = check("checkBoxFormat", tr("Use compact output format"));
    checkBoxMVQF = check("checkBoxMVQF", tr("Export metadata quality flags"));
    checkBoxQF = check("checkBoxQF", tr("Export data quality flags"));
    cbErrors = check("cbErrors", tr("Export data errors"));
    cbInfos = check("cbInfos", tr("Export data infos"));
    cbExportHistory = check("cbExportHistory", tr("Export history"));
    cbLinkedFiles = check("cbLinkedFiles", tr("Export linked files"));
    line_7 = separator("line_7");

    PushButton1 = new QPushButton(tr("OK"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setDefault(true);
    PushButton2 = new QPushButton(tr("Cancel"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    // Keeps Cancel from taking over the Enter key when it has the focus; OK stays the default
    // button.
    PushButton2->setAutoDefault(false);
    connect(PushButton1, &QPushButton::clicked, this, &DlgExportFileProperties::accept);
    connect(PushButton2, &QPushButton::clicked, this, &DlgExportFileProperties::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(PushButton1);
    buttons->addWidget(PushButton2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(line_6);
    for (QCheckBox *box : {checkBoxFormat, checkBoxMVQF, checkBoxQF, cbErrors, cbInfos,
                           cbExportHistory, cbLinkedFiles})
        layout->addWidget(box);
    layout->addWidget(line_7);
    // Takes up the spare height, including what hidden controls leave free, so the buttons stay at
    // the bottom.
    layout->addStretch();
    layout->addLayout(buttons);
}

// Needs the widgets from buildForm, since the lists are made of member pointers. Hiding does not
// clear a control, so accept still writes its value: in NetCdf mode the history option comes back
// as true although its box is not shown.
void DlgExportFileProperties::showForMode(int mode)
{
    // Per mode the controls that do not apply; a grid row hides with its label.
    QList<QWidget *> hidden;
    switch (mode) {
    case MetadataSpreadsheet:
        hidden = {tlDataDateFormat, cbDataDateFormat, textLabel3, cbFilter, checkBoxFormat,
                  checkBoxQF, cbErrors, cbInfos, cbExportHistory, cbLinkedFiles};
        break;
    case Spreadsheet:
        hidden = {cbLinkedFiles};
        break;
    case NetCdf:
        hidden = {textLabel1, LineEdit1, textLabel2_2, cbDateFormat, tlDataDateFormat,
                  cbDataDateFormat, checkBoxFormat, cbExportHistory, cbLinkedFiles};
        break;
    case WhpExchange:
        hidden = {textLabel1, LineEdit1, textLabel2_3, cbLonRange, textLabel2_2, cbDateFormat,
                  tlDataDateFormat, cbDataDateFormat, checkBoxFormat, checkBoxMVQF, cbInfos,
                  cbExportHistory, cbLinkedFiles};
        break;
    // Any other mode, 2 for example, hides nothing and shows the full form.
    default:
        break;
    }
    // qAsConst keeps the loop from detaching the shared list. An explicit hide before the dialog
    // appears lasts: showing the dialog does not bring these widgets back.
    for (QWidget *w : qAsConst(hidden))
        w->hide();
}

// Stores the values before the base class ends the dialog, so the opener finds them in place as
// soon as it learns of the OK.
void DlgExportFileProperties::accept()
{
    const QString missing = LineEdit1->text();
    // An untouched marker is skipped, which leaves the empty string from the constructor. Other
    // text goes out as typed, without trimming: -999 is stored as -999, and a cleared field as an
    // empty string.
    if (missing != QLatin1String(EmptyFieldText))
        put(m_missingValueString, missing);
    put(m_longitudeRange, cbLonRange->currentIndex());
    put(m_metadataDateFormat, cbDateFormat->currentIndex());
    put(m_applyDataFilter, cbFilter->currentIndex() != 0);
    // Without data time -1 replaces the constructor's 0. Otherwise 0 to 2 are the time kinds and 3
    // is the entry with the primary variable's label.
    put(m_dataDateFormat, m_hasDataTime ? cbDataDateFormat->currentIndex() : -1);
    put(m_compactFormat, checkBoxFormat->isChecked());
    put(m_exportMetadataQF, checkBoxMVQF->isChecked());
    put(m_exportDataQF, checkBoxQF->isChecked());
    put(m_exportErrors, cbErrors->isChecked());
    put(m_exportInfos, cbInfos->isChecked());
    put(m_exportHistory, cbExportHistory->isChecked());
    put(m_exportLinkedFiles, cbLinkedFiles->isChecked());
    RDialog::accept();
}
