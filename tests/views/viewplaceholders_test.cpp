// Placeholders of annotation texts expanded by the view.

#include "viewfixture.h"

#include "rannotationex.h"
#include "rcollection.h"
#include "rmapwindow.h"
#include "rsection.h"
#include "sysutils.h"

#include <QDate>
#include <QTime>

namespace viewstest {
namespace {

class Placeholders : public ViewFixture
{
protected:
    // The map lists only these stations, as after a station filter.
    void listStations(int n)
    {
        // The reference edits the map window's own list in place. The collection is not touched,
        // so the two station counts can differ, as in 3 of 8 below.
        RStationPointList &points = view->mapWindow()->stationPoints();
        points.clear();
        // ASSERT_TRUE leaves only this helper, which must therefore return void. The calling test
        // goes on with the shorter list.
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(points.append(10.0 * i, 20.0, i));
    }
};

TEST_F(Placeholders, ReplacesEveryPlaceholderInAnyCase)
{
    listStations(3);
    // Backslashes here and in the section path check that the expanded paths come out with forward
    // slashes.
    view->setViewFilePath(QStringLiteral("C:\\views\\deep\\North Atlantic.xview"));
    view->section()->restoreFileState(QStringLiteral("sections\\A16.sec"), false);
    const QString user = userName() + QLatin1Char('@') + computerName();
    const QString collectionPath = collection->path();
    const QString collectionName = collection->name();

    struct Case
    {
        QString text, expected;
    };
    // Text that is not a complete placeholder must stay: "=date(" lacks its closing bracket, and
    // in "==viewName()=" only the inner "=viewName()" is replaced, which leaves one equals sign on
    // each side.
    const Case cases[] = {
        {"Stations =validStationCount() of =collectionStationCount()", "Stations 3 of 8"},
        {"plain text, a = sign and (brackets)", "plain text, a = sign and (brackets)"},
        {"", ""},
        {"=user() / =USER()", user + " / " + user},
        {"=Collection() | =collectionname()", collectionPath + " | " + collectionName},
        {"=cfg_file()", "C:/views/deep/North Atlantic.xview"},
        {"=view()", "C:/views/deep/North Atlantic.xview"},
        {"=viewName()", "North Atlantic"},
        {"=sec_file() =SECTION()", "sections/A16.sec sections/A16.sec"},
        {"=date(", "=date("},
        {"==viewName()=", "=North Atlantic="},
    };
    for (const Case &c : cases)
        EXPECT_EQ(view->expandPlaceholders(c.text), c.expected) << c.text.toStdString();
}

TEST_F(Placeholders, DateAndTimeInIsoForm)
{
    const QString date = view->expandPlaceholders(QStringLiteral("=DATE()"));
    // The text was expanded before the clock is read here. If midnight passes in between, it holds
    // yesterday's date, which the second comparison accepts.
    EXPECT_TRUE(date == QDate::currentDate().toString(Qt::ISODate)
                || date == QDate::currentDate().addDays(-1).toString(Qt::ISODate));
    EXPECT_TRUE(QDate::fromString(date, QStringLiteral("yyyy-MM-dd")).isValid()) << date.toStdString();
    // Only the form is checked, since the clock may move on between the expansion and a
    // comparison.
    const QString time = view->expandPlaceholders(QStringLiteral("=Time()"));
    EXPECT_TRUE(QTime::fromString(time, QStringLiteral("HH:mm:ss")).isValid()) << time.toStdString();
}

// A value that looks like a placeholder is inserted as it is: the expansion
// ends instead of replacing it again (or for ever).
TEST_F(Placeholders, InsertedValuesAreNotExpandedAgain)
{
    // The path contains the placeholder that yields it, so expanding inserted values again would
    // never end.
    view->setViewFilePath(QStringLiteral("/data/=view().xview"));
    EXPECT_EQ(view->expandPlaceholders(QStringLiteral("=viewName()")), QStringLiteral("=view()"));
    view->setViewFilePath(QStringLiteral("/data/=cfg_file()=date().xview"));
    // The brackets show that the text on both sides of an inserted value is kept.
    EXPECT_EQ(view->expandPlaceholders(QStringLiteral("[=viewName()]")),
              QStringLiteral("[=cfg_file()=date()]"));
    EXPECT_EQ(view->expandPlaceholders(QStringLiteral("=view()")),
              QStringLiteral("/data/=cfg_file()=date().xview"));
}

// Annotations keep the text as stored and draw it through the view.
TEST_F(Placeholders, AnnotationsShowTheExpandedText)
{
    listStations(5);
    // The lambda reads the view through the fixture when the note asks for its text, so the
    // fixture must outlive the note.
    RAnnotationEx note(view->mapWindow(), QStringLiteral("n = =validStationCount()"), 0.0, 0.0,
                       [this](const QString &t) { return view->expandPlaceholders(t); }, 12.0, 0.0,
                       RTextAlignment(), 0, -1, -1, 0, 0, -1, false, false, true);
    // The first equals sign is followed by a space and stays; only the placeholder becomes 5.
    EXPECT_EQ(note.displayText(), QStringLiteral("n = 5"));
    EXPECT_EQ(note.text, QStringLiteral("n = =validStationCount()"));
}

} // namespace
} // namespace viewstest
