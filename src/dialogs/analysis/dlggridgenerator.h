#ifndef DLGGRIDGENERATOR_H
#define DLGGRIDGENERATOR_H

#include "rdialog.h"

#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;

// Writes a grid-coordinate file: the positions of a regular 1-D grid, one
// per line, or the x/y points of a regular 2-D grid, x varying fastest,
// each number as C's "%g" writes it. All the work happens on OK.
class DlgGridGenerator : public RDialog
{
    Q_OBJECT

public:
    // More lines than this are refused: such a file is no grid one means
    // to write by hand.
    static constexpr double MaximumLines = 1e7;

    DlgGridGenerator(QWidget *parent, const QString &startFolder);

    QComboBox *gridBox() const { return cbGrid; }
    QLineEdit *edit(const QString &name) const;

    // The number of intervals from start to end in steps of inc, counted
    // in double: the quotient rounded when it lies within 1e-9 (relative)
    // of a whole number, else truncated toward zero; -1 when it is no
    // finite number.
    static double intervalCount(double start, double inc, double end);
    // The file's text for the grid (1-D when ny < 0).
    static QByteArray gridText(double xStart, double xInc, double nx, double yStart, double yInc,
                               double ny);

    // The file chooser; the default shows the program's save dialog. Tests
    // replace it. Returns the chosen path, empty when cancelled.
    using FileChooser = QString (*)(QWidget *parent, const QString &folder, const QString &name);
    static void setFileChooser(FileChooser chooser);

public slots:
    void accept() override;
    void gridTypeChanged(int newType);

private:
    void buildForm();
    void warn(const QString &text);

    QString startFolder;
    QComboBox *cbGrid = nullptr;
    QLineEdit *leXStart = nullptr, *leXInc = nullptr, *leXEnd = nullptr;
    QLineEdit *leYStart = nullptr, *leYInc = nullptr, *leYEnd = nullptr;
    QPushButton *PushButton1 = nullptr, *PushButton2 = nullptr;
};

#endif
