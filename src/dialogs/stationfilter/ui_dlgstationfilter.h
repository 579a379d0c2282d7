/*
 * Declares the widgets of the station filter dialog as plain public pointers, so that a dialog
 * class can read and connect them once the form is built. setupUi is the one public entry, and
 * private builders hand back one widget per page. The pointers start out null, so a widget must
 * not be touched before it has been assigned.
 */
#ifndef UI_DLGSTATIONFILTER_H
#define UI_DLGSTATIONFILTER_H

// Forward declarations are enough for pointer members; code that calls into a widget has to
// include that widget's own header.
class QCheckBox;
class QComboBox;
class QDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class RSearchBox;

namespace Ui {

// The form of the station filter: six pages in a tab widget (names and
// ranges, date and time, domain, meta data, availability, inversion) and
// Help, OK and Cancel below. Every widget carries its member's name as
// object name.
class DlgStationFilter
{
public:
    QTabWidget *tabWidget = nullptr;
    QPushButton *buttonHelp = nullptr;
    QPushButton *buttonOk = nullptr;
    QPushButton *buttonCancel = nullptr;

    // Name / Range
    QWidget *SelCritName = nullptr;
    QComboBox *cruiseLabel = nullptr;
    QLineEdit *stationLabel1 = nullptr;
    QLineEdit *stationLabel2 = nullptr;
    // Qt makes radio buttons of one parent exclude one another, so these four form a group as long
    // as they share a parent with no other radio button.
    QRadioButton *typeBottle = nullptr;
    QRadioButton *typeCTD = nullptr;
    QRadioButton *typeXBT = nullptr;
    QRadioButton *typeAny = nullptr;
    QLineEdit *seqNum1 = nullptr;
    QLineEdit *seqNum2 = nullptr;
    QPushButton *relaxNameRange = nullptr;

    // Date / Time
    QWidget *SelCritDate = nullptr;
    QComboBox *fromMonPeriod = nullptr;
    QComboBox *fromDayPeriod = nullptr;
    QSpinBox *fromYearPeriod = nullptr;
    QComboBox *fromHourPeriod = nullptr;
    QComboBox *fromMinutePeriod = nullptr;
    QComboBox *toMonPeriod = nullptr;
    QComboBox *toDayPeriod = nullptr;
    QSpinBox *toYearPeriod = nullptr;
    QComboBox *toHourPeriod = nullptr;
    QComboBox *toMinutePeriod = nullptr;
    // The season has month and day fields but no year, unlike the period above; the last four
    // combos take hours and minutes without a date.
    QComboBox *fromMonSeason = nullptr;
    QComboBox *fromDaySeason = nullptr;
    QComboBox *toMonSeason = nullptr;
    QComboBox *toDaySeason = nullptr;
    QComboBox *fromHour = nullptr;
    QComboBox *fromMinute = nullptr;
    QComboBox *toHour = nullptr;
    QComboBox *toMinute = nullptr;
    QPushButton *relaxDateTime = nullptr;

    // Domain
    QWidget *SelCritDomain = nullptr;
    QFrame *frWindRose = nullptr;
    QLineEdit *northLatitude = nullptr;
    QLineEdit *southLatitude = nullptr;
    QLineEdit *westLongitude = nullptr;
    QLineEdit *eastLongitude = nullptr;
    QPushButton *zoomDomain = nullptr;
    QPushButton *definePolygon = nullptr;
    QPushButton *loadPolygon = nullptr;
    QPushButton *mapDomain = nullptr;

    // Meta Data
    QWidget *SelCritMetaData = nullptr;
    // Numbers and text are filtered apart: the numeric group has two bounds, the text group a
    // single line and a check box.
    QGroupBox *gbNumMV = nullptr;
    QComboBox *cbNumMV = nullptr;
    QLineEdit *rangeLower = nullptr;
    QLineEdit *rangeUpper = nullptr;
    QPushButton *relaxMVRange = nullptr;
    QLabel *tlNumMV = nullptr;
    QGroupBox *gbStringMV = nullptr;
    QComboBox *cbStringMV = nullptr;
    QLineEdit *leStringMV = nullptr;
    QCheckBox *cbCase = nullptr;
    QLabel *tlMvStrWarning = nullptr;
    QPushButton *relaxMVRegExp = nullptr;
    QLabel *tlStringMV = nullptr;

    // Availability
    QWidget *SelCritAvailability = nullptr;
    RSearchBox *searchBox = nullptr;
    QListWidget *requiredVarList = nullptr;
    QLabel *textLabel1 = nullptr;
    QRadioButton *rbAND = nullptr;
    QRadioButton *rbOR = nullptr;
    QPushButton *relaxAvail = nullptr;

    // Invert
    QWidget *SelCritInvert = nullptr;
    QCheckBox *invertCheckBox = nullptr;

    void setupUi(QDialog *dialog);

private:
    // The builders take no dialog: each hands its page back as a widget, which leaves the placing
    // to the caller.
    QWidget *setupNamePage();
    QWidget *setupDatePage();
    QWidget *setupDomainPage();
    QWidget *setupMetaDataPage();
    QWidget *setupAvailabilityPage();
    QWidget *setupInvertPage();
};

} // namespace Ui

#endif
