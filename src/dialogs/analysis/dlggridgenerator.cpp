/*
 * Turns start, increment and end values typed by the user into a text file of grid points. The
 * grid type decides whether the Y fields count; accept reads the fields, has intervalCount find
 * the steps for each axis, checks the size, asks for a path and writes what gridText returns.
 * Between accept and gridText an ny of -1 stands for a 1-D grid. The file chooser is one function
 * pointer shared by all instances, so a replacement stays in force until setFileChooser is called
 * again.
 */
#include "dlggridgenerator.h"

#include "dialoghelpers.h"
#include "fileutils.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>

namespace {

// Relative for quotients above 1 and absolute below, as intervalCount multiplies it by at least 1.
constexpr double Tolerance = 1e-9;

// Proposes the name inside the folder. A result other than 1 gives an empty string, which accept
// takes as cancelled.
QString chooseWithDialog(QWidget *parent, const QString &folder, const QString &name)
{
    QString path = QDir(folder).filePath(name);
    if (runFileDialog(QStringLiteral("Select Output File..."), SaveProposedFileMode,
                      QStringLiteral("All Files (*)"), parent, folder, path, true, QString())
        != 1)
        return QString();
    return path;
}

DlgGridGenerator::FileChooser fileChooser = chooseWithDialog;

// The field as a number, or the fallback when its text is none.
double number(const QLineEdit *edit, double fallback)
{
    bool ok = false;
    // Surrounding blanks are ignored and the decimal separator is a point, whatever the system
    // language: " 0.5 " is a number, "0,5" gives the fallback.
    const double v = edit->text().trimmed().toDouble(&ok);
    return ok ? v : fallback;
}

// "%g" keeps six significant digits, so a third becomes 0.333333. Its longest output is far below
// 64 characters, so n is the full length of the text.
void appendNumber(QByteArray *out, double v)
{
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, "%g", v);
    out->append(buffer, n);
}

} // namespace

DlgGridGenerator::DlgGridGenerator(QWidget *parent, const QString &startFolder)
    : RDialog(parent), startFolder(startFolder)
{
    buildForm();
    // Connected before the box is filled, so that selecting 2D below runs gridTypeChanged and
    // leaves the Y fields enabled without a separate call.
    connect(cbGrid, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DlgGridGenerator::gridTypeChanged);
    cbGrid->addItems({QStringLiteral("1D"), QStringLiteral("2D")});
    cbGrid->setCurrentIndex(1);
    // These values make a valid grid as they stand: one interval on each axis, which gives four
    // points in 2-D and two in 1-D.
    for (QLineEdit *e : {leXStart, leYStart})
        e->setText(QStringLiteral("0"));
    for (QLineEdit *e : {leXInc, leXEnd, leYInc, leYEnd})
        e->setText(QStringLiteral("1"));
    connect(PushButton1, &QPushButton::clicked, this, &DlgGridGenerator::accept);
    connect(PushButton2, &QPushButton::clicked, this, &DlgGridGenerator::reject);
}

void DlgGridGenerator::buildForm()
{
    resize(442, 306);
    setWindowTitle(QStringLiteral("Grid File Generator"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *tlGrid = new QLabel(QStringLiteral("Grid: "), this);
    tlGrid->setObjectName(QStringLiteral("tlGrid"));
    cbGrid = new QComboBox(this);
    cbGrid->setObjectName(QStringLiteral("cbGrid"));
    top->addWidget(tlGrid);
    top->addWidget(cbGrid);
    top->addStretch();
    layout->addLayout(top);

    auto *gbCoordinates = new QGroupBox(QStringLiteral("Coordinates"), this);
    gbCoordinates->setObjectName(QStringLiteral("gbCoordinates"));
    auto *grid = new QGridLayout(gbCoordinates);
    auto label = [gbCoordinates](const QString &text, const QString &name) {
        auto *l = new QLabel(text, gbCoordinates);
        l->setObjectName(name);
        return l;
    };
    auto edit = [gbCoordinates](const QString &name) {
        auto *e = new QLineEdit(gbCoordinates);
        e->setObjectName(name);
        return e;
    };
    grid->addWidget(label(QStringLiteral("<b>X</b>"), QStringLiteral("tlX")), 0, 1, Qt::AlignCenter);
    grid->addWidget(label(QStringLiteral("<b>Y</b>"), QStringLiteral("tlY")), 0, 2, Qt::AlignCenter);
    grid->addWidget(label(QStringLiteral("Start:"), QStringLiteral("tlStart")), 1, 0);
    grid->addWidget(label(QStringLiteral("Increment:"), QStringLiteral("tlInc")), 2, 0);
    grid->addWidget(label(QStringLiteral("End:"), QStringLiteral("tlEnd")), 3, 0);
    // No tab order is set, so Tab follows creation: down the X column, then down the Y column.
    leXStart = edit(QStringLiteral("leXStart"));
    leXInc = edit(QStringLiteral("leXInc"));
    leXEnd = edit(QStringLiteral("leXEnd"));
    leYStart = edit(QStringLiteral("leYStart"));
    leYInc = edit(QStringLiteral("leYInc"));
    leYEnd = edit(QStringLiteral("leYEnd"));
    grid->addWidget(leXStart, 1, 1);
    grid->addWidget(leXInc, 2, 1);
    grid->addWidget(leXEnd, 3, 1);
    grid->addWidget(leYStart, 1, 2);
    grid->addWidget(leYInc, 2, 2);
    grid->addWidget(leYEnd, 3, 2);
    layout->addWidget(gbCoordinates);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    PushButton1 = new QPushButton(QStringLiteral("OK"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setDefault(true);
    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setAutoDefault(false);
    buttons->addWidget(PushButton1);
    buttons->addWidget(PushButton2);
    layout->addLayout(buttons);
}

// Looks the field up by its object name, for example "leXStart", and returns null for a name that
// no field has.
QLineEdit *DlgGridGenerator::edit(const QString &name) const
{
    return findChild<QLineEdit *>(name);
}

void DlgGridGenerator::setFileChooser(FileChooser chooser)
{
    // A null chooser restores the default dialog, so fileChooser can always be called.
    fileChooser = chooser ? chooser : chooseWithDialog;
}

// Index 1 is 2D. Disabled Y fields keep their text, but accept doesn't read them for a 1-D grid.
void DlgGridGenerator::gridTypeChanged(int newType)
{
    for (QLineEdit *e : {leYStart, leYInc, leYEnd})
        e->setEnabled(newType == 1);
}

double DlgGridGenerator::intervalCount(double start, double inc, double end)
{
    // An increment of zero gives infinity or NaN and ends as -1. A falling grid works when both
    // signs agree: 10 to 0 in steps of -2 gives 5. A step leading away from the end gives a
    // negative count.
    const double q = (end - start) / inc;
    if (!std::isfinite(q))
        return -1.0;
    // A quotient such as 0.3 / 0.1 falls just below the whole number it
    // stands for; truncating it would drop the end of the grid.
    const double whole = std::round(q);
    // For 0.3 / 0.1 the quotient is about 2.9999999999999996; it is within 3e-9 of 3, so 3 is
    // returned. For 2.5 the distance is 0.5, so the result is 2 and the grid stops short of the
    // end.
    if (std::abs(q - whole) <= Tolerance * std::max(1.0, std::abs(whole)))
        return whole;
    return std::trunc(q);
}

QByteArray DlgGridGenerator::gridText(double xStart, double xInc, double nx, double yStart,
                                      double yInc, double ny)
{
    QByteArray out;
    // A grid has one point more than intervals on each axis. At an estimated 24 bytes a line this
    // only sets the starting capacity, and the cap keeps the value within an int.
    const double lines = (nx + 1) * (ny < 0 ? 1 : ny + 1);
    out.reserve(static_cast<int>(std::min(lines * 24.0, 256e6)));
    // A negative ny leaves a single pass of the outer loop, which writes the x values alone.
    const double rows = ny < 0 ? 0 : ny;
    for (double j = 0; j <= rows; ++j) {
        for (double i = 0; i <= nx; ++i) {
            // Computed from the index instead of adding the increment each time, so rounding
            // errors don't build up along the axis. One interval each way from 0 in steps of 1
            // gives 0 0, 1 0, 0 1 and 1 1.
            appendNumber(&out, xStart + i * xInc);
            if (ny >= 0) {
                out.append('\t');
                appendNumber(&out, yStart + j * yInc);
            }
            out.append('\n');
        }
    }
    return out;
}

void DlgGridGenerator::warn(const QString &text)
{
    showMessageBox(this, windowTitle(), text, QString(), QMessageBox::Warning);
}

void DlgGridGenerator::accept()
{
    const int type = cbGrid->currentIndex();
    // The fallbacks make a bad field fail the count check: with an increment of 1 and an end of 1,
    // an unreadable start gives about -1e10 intervals. An unreadable increment counts as 1.
    const double xStart = number(leXStart, 1e10), xInc = number(leXInc, 1.0),
                 xEnd = number(leXEnd, -1e10);
    const double nx = intervalCount(xStart, xInc, xEnd);
    double yStart = 0, yInc = 1, ny = -1;
    if (type == 1) {
        yStart = number(leYStart, 1e10);
        yInc = number(leYInc, 1.0);
        ny = intervalCount(yStart, yInc, number(leYEnd, -1e10));
    }
    // Fewer than one interval on a used axis closes the dialog as rejected, without a message.
    if (nx < 1 || (type == 1 && ny < 1)) {
        QDialog::reject();
        return;
    }
    // Counted in double before any text is built, so huge grids neither overflow nor use memory.
    // With 4000 intervals each way there would be 16008001 lines, which is refused, and the dialog
    // stays open.
    const double lines = (nx + 1) * (type == 1 ? ny + 1 : 1);
    if (lines > MaximumLines) {
        warn(QStringLiteral("The grid would have %1 lines; at most %2 can be written.")
                 .arg(lines, 0, 'g', 6)
                 .arg(MaximumLines, 0, 'g', 6));
        return;
    }

    const QString name = (type == 1 ? QStringLiteral("xy") : QStringLiteral("x"))
                         + QStringLiteral("GridCoordinates.txt");
    const QString path = fileChooser(this, startFolder, name);
    // Cancelling the chooser closes this dialog too, as accepted but with no file written.
    if (path.isEmpty()) {
        QDialog::accept();
        return;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves an existing file as it was.
    QSaveFile file(path);
    const QByteArray text = gridText(xStart, xInc, nx, yStart, yInc, type == 1 ? ny : -1);
    QString why;
    // The tests run in order and stop at the first failure. If opening or writing fails, why is
    // still empty and the message uses the file's own error text.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !commitSaveFile(file, &why)) {
        // The dialog stays open, so that another file can be chosen.
        warn(QStringLiteral("The grid file %1 could not be written: %2")
                 .arg(QDir::toNativeSeparators(path), why.isEmpty() ? file.errorString() : why));
        return;
    }
    QDialog::accept();
}
