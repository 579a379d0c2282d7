/*
 * Runs the clipboard export options form on variables owned by the caller, which serve both as
 * starting values and as results. The constructor fills the controls from them, newMode keeps the
 * metadata box in step with the chosen mode, and accept copies the control states back on OK.
 * Combo box rows are stored as plain numbers, so the order of the rows is part of the contract
 * with RWindowDataCopy. Mode and X/Y choice may already be overwritten during construction, when
 * the caller rules out an alternative.
 */
#include "dlgwindowdatacopy.h"

#include "rwindowdatacopy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The six pointers are dereferenced without a test, here and again in accept, so they must be
// non-null and outlive the dialog.
DlgWindowDataCopy::DlgWindowDataCopy(QWidget *parent, int *mode, int *xyChoice, int *separator,
                                     bool *labels, bool *metadata, bool *includeMissing,
                                     bool griddedFieldAvailable, bool xyChoiceDisabled)
    : RDialog(parent), m_mode(mode), m_xyChoice(xyChoice), m_separator(separator),
      m_labels(labels), m_metadata(metadata), m_includeMissing(includeMissing)
{
    setObjectName(QStringLiteral("DlgWindowDataCopy"));
    setWindowTitle(tr("Copying to Clipboard ..."));
    resize(362, 255);
    cbMode = new QComboBox(this);
    cbMode->setObjectName(QStringLiteral("cbMode"));
    // Row 0 stands for data values and row 1 for gridded values; accept stores the row number
    // itself as the mode.
    cbMode->addItem(griddedFieldAvailable
                        ? tr("Export data values and gridding misfits at data positions")
                        : tr("Export data values"));
    cbMode->addItem(tr("Export gridded field values"));
    // Without a gridded field a mode left at GriddedValues is reset first, so the disabled box
    // comes to rest on row 0 further down.
    if (!griddedFieldAvailable) {
        *m_mode = RWindowDataCopy::DataValues;
        cbMode->setEnabled(false);
    }
    cbXY = new QComboBox(this);
    cbXY->setObjectName(QStringLiteral("cbXY"));
    cbXY->addItems({tr("Original X/Y values"), tr("Projected X/Y values")});
    if (xyChoiceDisabled)
        *m_xyChoice = RWindowDataCopy::DataCoordinates;
    cbXY->setCurrentIndex(*m_xyChoice == RWindowDataCopy::ProjectedCoordinates ? 1 : 0);
    cbXY->setEnabled(!xyChoiceDisabled);

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // One row per separator index below NoSeparator, added in index order, so a row can be stored
    // as the separator without a lookup.
    for (int i = 0; i < RWindowDataCopy::NoSeparator; ++i)
        ComboBox1->addItem(QLatin1String(RWindowDataCopy::separator(i).name));
    // An index outside the list shows row 0, and OK then stores 0 in its place.
    ComboBox1->setCurrentIndex(*m_separator >= 0 && *m_separator < RWindowDataCopy::NoSeparator
                                   ? *m_separator
                                   : 0);
    TextLabel3_2_3 = new QLabel(tr("&Column separation character"), this);
    TextLabel3_2_3->setObjectName(QStringLiteral("TextLabel3_2_3"));
    TextLabel3_2_3->setBuddy(ComboBox1);

    CheckBox3 = new QCheckBox(tr("Export variable labels"), this);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    CheckBox2 = new QCheckBox(tr("Export station metadata"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    cbInclMiss = new QCheckBox(tr("Export data with missing Z value"), this);
    cbInclMiss->setObjectName(QStringLiteral("cbInclMiss"));
    cbInclMiss->setChecked(*m_includeMissing);
    // If the dialog starts in gridded mode, the newMode call at the end clears this tick again.
    CheckBox2->setChecked(*m_metadata);
    CheckBox3->setChecked(*m_labels);

    line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    PushButton1 = new QPushButton(tr("OK"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setDefault(true);
    PushButton2 = new QPushButton(tr("Cancel"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setAutoDefault(false);
    connect(PushButton1, &QPushButton::clicked, this, &DlgWindowDataCopy::accept);
    connect(PushButton2, &QPushButton::clicked, this, &DlgWindowDataCopy::reject);

    auto *separatorRow = new QHBoxLayout;
    separatorRow->addWidget(ComboBox1);
    separatorRow->addWidget(TextLabel3_2_3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(PushButton1);
    buttons->addWidget(PushButton2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cbMode);
    layout->addWidget(cbXY);
    layout->addLayout(separatorRow);
    layout->addWidget(CheckBox3);
    layout->addWidget(CheckBox2);
    layout->addWidget(cbInclMiss);
    layout->addStretch();
    layout->addWidget(line);
    layout->addLayout(buttons);

    // Connected only now because adding the first item to an empty combo box already changes its
    // index, and newMode needs CheckBox2 to exist.
    connect(cbMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DlgWindowDataCopy::newMode);
    const int start = *m_mode == RWindowDataCopy::GriddedValues ? 1 : 0;
    cbMode->setCurrentIndex(start);
    newMode(start); // the signal does not fire for the index already current
}

// Going back to data values enables the metadata box again but does not bring back a tick cleared
// earlier.
void DlgWindowDataCopy::newMode(int index)
{
    // Station metadata belong to data values only.
    if (index == 0) {
        CheckBox2->setEnabled(true);
    } else {
        // Disabling alone would not do: accept reads the check state whether or not the box is
        // enabled.
        CheckBox2->setChecked(false);
        CheckBox2->setEnabled(false);
    }
}

void DlgWindowDataCopy::accept()
{
    *m_mode = cbMode->currentIndex();
    *m_xyChoice = cbXY->currentIndex();
    *m_includeMissing = cbInclMiss->isChecked();
    *m_metadata = CheckBox2->isChecked();
    *m_labels = CheckBox3->isChecked();
    *m_separator = ComboBox1->currentIndex();
    RDialog::accept();
}
