#ifndef DLGCARBONPROPERTIES_H
#define DLGCARBONPROPERTIES_H

#include "rdialog.h"

#include <QVector>

class QComboBox;
class QGroupBox;
class QLabel;
class RCollection;

// Edits the parameters of a carbonate-system derived variable: constants,
// input pair, the pressure and temperature of the inputs and of the output,
// and the pH scales. The eight values live in the opener and are written
// only by accept(). A pressure or temperature box whose text is neither a
// listed choice nor a number keeps the dialog open.
class DlgCarbonProperties : public RDialog
{
    Q_OBJECT

public:
    DlgCarbonProperties(QWidget *parent, const QString &title, RCollection *collection, int kind, int *constants,
                        int *inputPair, double *inputPressure, double *inputTemperature, double *outputPressure,
                        double *outputTemperature, int *inputPhScale, int *outputPhScale);

    QComboBox *combo(const char *name) const;
    QGroupBox *outputGroup() const { return gbOutput; }

public slots:
    void accept() override;
    void enableControls();

private:
    void buildForm();
    // The value of a pressure or temperature box: the number typed, else
    // the listed choice whose text it shows, else the choice at its current
    // index (so a text that is no number, typed at "Enter your ... value
    // here", keeps that item's marker 2e10 or 3e10).
    static double readValue(const QComboBox *box, const QVector<double> &choices);
    // Whether the box holds a typed number rather than one of its choices.
    static bool isTypedNumber(const QComboBox *box);

    RCollection *collection = nullptr;
    int kind = 0;
    int *constants = nullptr;
    int *inputPair = nullptr;
    double *inputPressure = nullptr;
    double *inputTemperature = nullptr;
    double *outputPressure = nullptr;
    double *outputTemperature = nullptr;
    int *inputPhScale = nullptr;
    int *outputPhScale = nullptr;
    QVector<int> constantChoices;
    QVector<int> pairChoices;
    QVector<int> phScaleChoices;
    QVector<double> pressureChoices;
    QVector<double> temperatureChoices;
    // The choices of the output boxes: each filler gives its own last item
    // the number shown.
    QVector<double> outputPressureChoices;
    QVector<double> outputTemperatureChoices;

    QComboBox *cbConstants = nullptr;
    QComboBox *cbInputVars = nullptr;
    QComboBox *cbPressIn = nullptr;
    QComboBox *cbTempIn = nullptr;
    QComboBox *cbInpPHS = nullptr;
    QComboBox *cbPress = nullptr;
    QComboBox *cbTemp = nullptr;
    QComboBox *cbPHS = nullptr;
    QLabel *tlInpPress = nullptr;
    QLabel *tlInpTemp = nullptr;
    QLabel *tlInpPHS = nullptr;
    QLabel *tlPress = nullptr;
    QLabel *tlTemp = nullptr;
    QLabel *tlPHS = nullptr;
    QGroupBox *gbInput = nullptr;
    QGroupBox *gbOutput = nullptr;
};

#endif
