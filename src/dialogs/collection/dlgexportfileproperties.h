#ifndef DLGEXPORTFILEPROPERTIES_H
#define DLGEXPORTFILEPROPERTIES_H

#include "rdialog.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class RCollection;

// The options of a file export of a collection: missing-value text,
// longitude range, date formats, the sample filter switch and what goes
// into the file besides the values. One dialog serves the spreadsheet,
// netCDF and WHP bottle exports; the mode decides which controls show.
//
// The constructor writes the defaults into the opener's variables, so they
// hold the defaults whatever they held before, also after Cancel; OK writes
// the controls' values (hidden ones keep their defaults).
class DlgExportFileProperties : public RDialog
{
    Q_OBJECT

public:
    enum ExportPropertiesMode { MetadataSpreadsheet = 0, Spreadsheet = 1, NetCdf = 3, WhpExchange = 4 };

    DlgExportFileProperties(QWidget *parent, const QString &title, int mode, RCollection *collection,
                            QString *missingValueString, int *longitudeRange, bool *applyDataFilter,
                            int *metadataDateFormat, int *dataDateFormat, bool *compactFormat,
                            bool *exportMetadataQF, bool *exportDataQF, bool *exportErrors,
                            bool *exportInfos, bool *exportHistory, bool *exportLinkedFiles);

    bool hasDataTime() const { return m_hasDataTime; }

public slots:
    void accept() override;

private:
    void buildForm();
    void showForMode(int mode);

    QLabel *textLabel1 = nullptr;
    QLineEdit *LineEdit1 = nullptr;
    QLabel *textLabel2_3 = nullptr;
    QComboBox *cbLonRange = nullptr;
    QLabel *textLabel2_2 = nullptr;
    QComboBox *cbDateFormat = nullptr;
    QLabel *tlDataDateFormat = nullptr;
    QComboBox *cbDataDateFormat = nullptr;
    QLabel *textLabel3 = nullptr;
    QComboBox *cbFilter = nullptr;
    QFrame *line_6 = nullptr;
    QCheckBox *checkBoxFormat = nullptr;
    QCheckBox *checkBoxMVQF = nullptr;
    QCheckBox *checkBoxQF = nullptr;
    QCheckBox *cbErrors = nullptr;
    QCheckBox *cbInfos = nullptr;
    QCheckBox *cbExportHistory = nullptr;
    QCheckBox *cbLinkedFiles = nullptr;
    QFrame *line_7 = nullptr;
    QPushButton *PushButton1 = nullptr;
    QPushButton *PushButton2 = nullptr;

    QString *m_missingValueString;
    int *m_longitudeRange;
    bool *m_applyDataFilter;
    int *m_metadataDateFormat;
    int *m_dataDateFormat;
    bool *m_compactFormat;
    bool *m_exportMetadataQF;
    bool *m_exportDataQF;
    bool *m_exportErrors;
    bool *m_exportInfos;
    bool *m_exportHistory;
    bool *m_exportLinkedFiles;
    bool m_hasDataTime = false;
};

#endif
