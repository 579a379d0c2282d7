// A single-file spreadsheet import into a new collection with the
// program's own dialogs: after the file layout and the variables, the user
// sees the properties of the collection to be made, and cancelling them
// ends the import of the file.

#include "dlgcollproperties.h"
#include "dlgimportvareditor.h"
#include "dlgspreadsheetproperties.h"
#include "importdialogs.h"

#include "huxvariableset.h"
#include "rmessagelog.h"
#include "rspreadsheetdialogs.h"
#include "rspreadsheetfilereader.h"
#include "testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace spreadsheetnewcollection_test {

namespace {

// Answers the import dialogs as they open: the layout of the WHP bottle
// file (labels on line 2, units on line 3), the variables as offered, and
// the collection's properties accepted or cancelled.
class DialogAnswers
{
public:
    explicit DialogAnswers(bool acceptProperties) : m_acceptProperties(acceptProperties)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start(20);
    }

    QStringList shown;

private:
    void answer()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (auto *d = qobject_cast<DlgSpreadSheetProperties *>(w)) {
                shown << QStringLiteral("layout");
                d->separatorBox()->setCurrentIndex(d->separatorBox()->findText(QStringLiteral(",")));
                d->linesList()->setCurrentRow(1);
                d->unitsLineBox()->setValue(3);
                d->accept();
            } else if (auto *d = qobject_cast<DlgImportVarEditor *>(w)) {
                shown << QStringLiteral("variables");
                d->accept();
            } else if (auto *d = qobject_cast<DlgCollProperties *>(w)) {
                shown << QStringLiteral("collection");
                if (m_acceptProperties)
                    d->accept();
                else
                    d->reject();
            }
        }
    }

    QTimer m_timer;
    bool m_acceptProperties;
};

} // namespace

TEST(SpreadSheetNewCollection, TheCollectionPropertiesFollowTheVariables)
{
    installImportDialogs();
    const QString path =
        testsupport::dataPath(QStringLiteral("formats/whp-exchange/33RR20080204_mini_hy1.csv"));
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "accepted" : "cancelled");
        DialogAnswers answers(accept);
        RSpreadSheetFileReader reader(nullptr, path, QString(), 0.1, 1.0);
        RMessageLog log;
        bool reviewed = false;
        EXPECT_EQ(reader.readHeader(&log, true, true, false, &reviewed), accept)
            << log.lines().join('\n').toStdString();
        EXPECT_EQ(answers.shown, (QStringList{"layout", "variables", "collection"}));
        EXPECT_EQ(reviewed, accept);
    }
    setSpreadSheetDialogs(RSpreadSheetDialogs());
}

} // namespace spreadsheetnewcollection_test
