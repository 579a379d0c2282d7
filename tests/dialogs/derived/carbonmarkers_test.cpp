// Typed pressures and temperatures of the carbon parameter settings keep
// clear of the values that stand for the list's choices (1e10 "from a
// variable", 2e10, 3e10): a typed 1e10 is refused with a message instead of
// being stored as the choice of a variable, and the choices themselves are
// still stored as their markers.

#include "derivedfixture.h"

#include "dlgcarbonproperties.h"
#include "modaldriver.h"

#include <QComboBox>
#include <QMessageBox>

namespace carbonmarkers_test {

using namespace derivedtest;
using namespace DRVDVART;

namespace {

struct Settings
{
    int constants = 3, pair = 2, inputPhScale = 0, phScale = 0;
    double inputPressure = 10, inputTemperature = -1e10, pressure = -1e10, temperature = 4;
};

class CarbonMarkers : public DerivedTest
{
protected:
    void SetUp() override { open(); }
    std::unique_ptr<DlgCarbonProperties> make(Settings *s)
    {
        return std::unique_ptr<DlgCarbonProperties>(new DlgCarbonProperties(
            nullptr, QStringLiteral("Settings - test"), collection.get(), CO2_ANYP, &s->constants,
            &s->pair, &s->inputPressure, &s->inputTemperature, &s->pressure, &s->temperature,
            &s->inputPhScale, &s->phScale));
    }
};

} // namespace

TEST_F(CarbonMarkers, ATypedValueAtAMarkerIsRefusedWithAMessage)
{
    const struct
    {
        const char *box;
        int item;          // the box's entry for a typed value, or a choice
        const char *text;  // typed (empty for a choice)
        bool accepted;
        double value;      // stored when accepted
    } cases[] = {
        {"cbPressIn", 2, "1e10", false, 0},
        {"cbPressIn", 2, "2e10", false, 0},
        {"cbPressIn", 2, "3.5e10", false, 0},
        {"cbTemp", 3, "2e10", false, 0},
        {"cbTemp", 3, "10000000000", false, 0},
        {"cbPressIn", 2, "9999999999", true, 9999999999.0},
        {"cbTemp", 3, "-2.5", true, -2.5},
        // The list's own choices keep their markers.
        {"cbPressIn", 1, "", true, 1e10},
        {"cbTemp", 2, "", true, 2e10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.text);
        Settings s;
        const Settings before = s;
        auto d = make(&s);
        QComboBox *box = d->combo(c.box);
        box->setCurrentIndex(c.item);
        if (*c.text)
            box->setEditText(QLatin1String(c.text));
        modaltest::ModalDriver driver;
        QString message;
        if (!c.accepted) {
            driver.expect<QMessageBox>([&](QMessageBox *m) {
                message = m->text();
                m->accept();
            });
        }
        d->accept();
        EXPECT_EQ(driver.pending(), 0) << "a refusal is explained";
        EXPECT_EQ(driver.unexpected(), 0);
        EXPECT_EQ(d->result(), c.accepted ? QDialog::Accepted : QDialog::Rejected);
        const bool pressure = QByteArray(c.box) == "cbPressIn";
        const double stored = pressure ? s.inputPressure : s.temperature;
        const double old = pressure ? before.inputPressure : before.temperature;
        EXPECT_EQ(stored, c.accepted ? c.value : old);
        if (!c.accepted) {
            EXPECT_TRUE(message.contains(QLatin1String(c.text))) << qPrintable(message);
            EXPECT_TRUE(message.contains(QLatin1String("1e10"))) << qPrintable(message);
        }
    }
}

} // namespace carbonmarkers_test
