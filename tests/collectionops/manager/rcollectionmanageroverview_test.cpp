// The overview-image command file and the view documents it loads: pages
// of data windows, the grid, and names and folders that cannot be written
// into a command file.

#include "managerdoubles.h"
#include "opsfixture.h"

#include "fileutils.h"
#include "huxerror.h"
#include "huxvariable.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace managertest;
using binarytest::V;

namespace {

// A set whose data variables are the primary variable at index 0, then
// numeric variables, with text variables at the given indices.
HUXVariableSet makeSet(int dataCount, int dataType, const QList<int> &textIndices = {})
{
    // The name carries the index, so position 3 gives "Var3" and a text index of 31 gives
    // "Note31". Index 0 is numeric unless it is listed as text.
    QList<HUXVariable *> data;
    for (int i = 0; i < dataCount; ++i) {
        if (textIndices.contains(i))
            data << binarytest::dataVariable(QStringLiteral("Note%1").arg(i), V::TEXT, 20);
        else
            data << binarytest::dataVariable(QStringLiteral("Var%1").arg(i), V::FLOAT, 4);
    }
    return HUXVariableSet(binarytest::mandatoryMeta(102), data, 0, {}, 1, dataType, 0, 0);
}

// A file that cannot be opened and an empty file both give an empty list, so callers compare the
// size or the whole list. A blank last line counts: "a", newline, newline yields "a" and "".
QStringList readLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines;
    QTextStream in(&f);
    // Without a codec the stream would decode by the locale, and a folder name outside ASCII could
    // differ from the one given to the writer.
    in.setCodec("UTF-8");
    while (!in.atEnd())
        lines << in.readLine();
    return lines;
}

// A plain reader of command files as the command processor reads them:
// "#" starts a comment, "set_var NAME = VALUE" defines %NAME%, every other
// non-empty line is a command whose arguments are split at ",".
struct ParsedCommands
{
    QMap<QString, QString> vars;
    QList<QStringList> commands; // command word, then arguments
};

// Works through the lines in file order: the comment is cut off, then the variables known so far
// are replaced, then the command is split. A variable can therefore be used only below its set_var
// line. There is no quoting or escaping, so "#", "%", "," or "=" inside a name changes the result;
// the refusal test at the end uses exactly these characters.
ParsedCommands parse(const QStringList &lines)
{
    ParsedCommands p;
    for (QString line : lines) {
        const int hash = line.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            line.truncate(hash);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        // Replacement comes before the set_var branch, so values are stored already expanded. With
        // COLLDIR = /c and COLLNAME = Arctic, the VIEWSDIR line stores /c/Arctic.Data/views, and
        // no second pass is needed.
        for (auto it = p.vars.cbegin(); it != p.vars.cend(); ++it)
            line.replace(QLatin1Char('%') + it.key() + QLatin1Char('%'), it.value());
        const int blank = line.indexOf(QLatin1Char(' '));
        const QString word = blank < 0 ? line : line.left(blank);
        const QString rest = blank < 0 ? QString() : line.mid(blank + 1);
        if (word == QLatin1String("set_var")) {
            // Only the text between the first and the second "=" becomes the value: "COLLNAME =
            // a=b" splits into three parts and stores "a".
            const QStringList parts = rest.split(QLatin1Char('='));
            p.vars.insert(parts.value(0).trimmed(), parts.value(1).trimmed());
            // Definitions are also kept as commands, with their name alone, so they count in the
            // size of the list and shift the index of the commands after them.
            p.commands.append({word, parts.value(0).trimmed()});
            continue;
        }
        QStringList cmd{word};
        if (!rest.isEmpty()) {
            for (const QString &a : rest.split(QLatin1Char(',')))
                cmd << a.trimmed();
        }
        p.commands.append(cmd);
    }
    return p;
}

struct Window
{
    int row;
    int col;
    int var;
    int primary;
    QString geometry;
    QString annotationX;
    QString annotationY;
    QString annotationText;
};

// Row and column come from the XML comment ahead of a window, everything else from its elements.
// If the file cannot be opened or is not well-formed, the list is empty and *collectionAttr keeps
// its old content, so a caller that reuses one string has to check the size too.
QList<Window> windowsOf(const QString &path, QString *collectionAttr)
{
    QFile f(path);
    QDomDocument doc;
    if (!f.open(QIODevice::ReadOnly) || !doc.setContent(&f))
        return {};
    *collectionAttr = doc.documentElement().attribute(QStringLiteral("collection"));
    QList<Window> list;
    // A window with no position comment before it keeps -1 and cannot pass for one in row 0.
    int row = -1, col = -1;
    for (QDomNode n = doc.documentElement().firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isComment()) {
            // For "row=1, col=3" the sections at the comma are "row=1" and " col=3", and the parts
            // after "=" give 1 and 3.
            const QString t = n.toComment().data(); // "row=%1, col=%2"
            row = t.section(QLatin1Char(','), 0, 0).section(QLatin1Char('='), 1).toInt();
            col = t.section(QLatin1Char(','), 1, 1).section(QLatin1Char('='), 1).toInt();
            continue;
        }
        const QDomElement e = n.toElement();
        if (e.tagName() != QLatin1String("DataWindow"))
            continue;
        Window w;
        w.row = row;
        w.col = col;
        const QDomElement axes = e.firstChildElement(QStringLiteral("AxisVariables"));
        const QDomElement x = axes.firstChildElement(QStringLiteral("xAxis"));
        const QDomElement y = axes.firstChildElement(QStringLiteral("yAxis"));
        // A reversed y axis is taken as the sign of a profile page, with the primary variable on y
        // and the plotted one on x. On other pages the roles are the other way round, so var and
        // primary mean the same for both kinds.
        const bool profile = y.attribute(QStringLiteral("is_reversed")) == QLatin1String("T");
        w.var = (profile ? x : y).attribute(QStringLiteral("var_id")).toInt();
        w.primary = (profile ? y : x).attribute(QStringLiteral("var_id")).toInt();
        const QDomElement win = e.firstChildElement(QStringLiteral("Window"));
        const QDomElement g = win.firstChildElement(QStringLiteral("Geometry"));
        w.geometry = QStringList{g.attribute(QStringLiteral("x_offset_bb")), g.attribute(QStringLiteral("x_length_bb")),
                                 g.attribute(QStringLiteral("y_offset_bb")), g.attribute(QStringLiteral("y_length_bb"))}
                         .join(QLatin1Char(' '));
        const QDomElement a = win.firstChildElement(QStringLiteral("GraphicsObjects"))
                                  .firstChildElement(QStringLiteral("GObject"))
                                  .firstChildElement(QStringLiteral("Annotation"));
        w.annotationX = a.attribute(QStringLiteral("x_coordinate"));
        w.annotationY = a.attribute(QStringLiteral("y_coordinate"));
        w.annotationText = a.attribute(QStringLiteral("text"));
        list.append(w);
    }
    return list;
}

class OverviewTest : public ::testing::Test
{
protected:
    // Only the folders are made. There is no collection file at path, so the writer has to work
    // from the path and the variable set it is given.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + QStringLiteral("/cruises");
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Arctic.Data/views")));
        path = folder + QStringLiteral("/Arctic.hux");
        views = folder + QStringLiteral("/Arctic.Data/views/");
    }

    QTemporaryDir dir;
    QString folder;
    QString path;
    QString views;
    // Declared before the manager, which takes its address, so that the host is built first and
    // destroyed last.
    FakeHost host;
    RCollectionManager manager{&host};
};

// Thirty numeric variables fill one page of 27 and one of 3. File names count from 1 while
// variables count from 0: variables 1 to 27 are in 0002-0028 and 28 to 30 in 0029-0031. The text
// variable at 31 gets no window.
TEST_F(OverviewTest, ProfilePagesHold27WindowsAndTheCommandFileHoldsExactlyItsLines)
{
    // Primary variable 0, numeric variables 1..30, a text variable at 31.
    ASSERT_TRUE(manager.writeOverviewCommandFile(path, makeSet(32, 1, {31})));
    const QStringList lines = readLines(views + QStringLiteral("create_overview_images.cmd"));
    const QStringList expected = {
        "# Creates full-range overview plots (collection assumed open).",
        "",
        "set_var COLLDIR  = " + folder,
        "set_var COLLNAME = Arctic",
        "set_var VIEWSDIR = %COLLDIR%/%COLLNAME%.Data/views",
        "",
        "load_view %VIEWSDIR%/OVERVIEW_AllStationsMap.xview",
        "export_graphics -1, %COLLDIR%/%COLLNAME%_OVERVIEW_AllStationsMap.gif, 300",
        "",
        "load_view %VIEWSDIR%/OVERVIEW_vars_0002-0028.xview",
        "set_axis_full_ranges -1",
        "set_axis_full_ranges 0",
        "save_view %VIEWSDIR%/OVERVIEW_vars_0002-0028.xview",
        "export_graphics -1, %COLLDIR%/%COLLNAME%_OVERVIEW_vars_0002-0028.gif, 300",
        "",
        "load_view %VIEWSDIR%/OVERVIEW_vars_0029-0031.xview",
        "set_axis_full_ranges -1",
        "set_axis_full_ranges 0",
        "save_view %VIEWSDIR%/OVERVIEW_vars_0029-0031.xview",
        "export_graphics -1, %COLLDIR%/%COLLNAME%_OVERVIEW_vars_0029-0031.gif, 300",
        "",
    };
    // Comparing whole lists also fixes the order: within a page block the full ranges are set
    // before the view is saved and exported.
    EXPECT_EQ(lines, expected);

    // As the command reader sees it: three variables and eleven commands
    // with the intended arguments, nothing else.
    const ParsedCommands p = parse(lines);
    EXPECT_EQ(p.vars.value("COLLDIR"), folder);
    EXPECT_EQ(p.vars.value("COLLNAME"), QStringLiteral("Arctic"));
    EXPECT_EQ(p.vars.value("VIEWSDIR"), folder + QStringLiteral("/Arctic.Data/views"));
    // Three set_var lines, two commands for the map and five for each of the two pages make 15.
    // Index 4 is therefore the export of the map.
    ASSERT_EQ(p.commands.size(), 15);
    EXPECT_EQ(p.commands[4], (QStringList{"export_graphics", "-1",
                                          folder + "/Arctic_OVERVIEW_AllStationsMap.gif", "300"}));

    QString attr;
    const QList<Window> first = windowsOf(views + QStringLiteral("OVERVIEW_vars_0002-0028.xview"), &attr);
    EXPECT_EQ(attr, QStringLiteral("Arctic"));
    // The cells are 4.25 apart from 1 to the right and 5.15 apart from 16.9 downwards. Window 10
    // is in row 1, column 3, so it starts at 1 + 3 x 4.25 = 13.75 and 16.9 - 5.15 = 11.75. Rows 0
    // to 2 take 7 windows each and row 3 takes 6 beside the map, 27 in all.
    ASSERT_EQ(first.size(), 27);
    for (int i = 0; i < 27; ++i) {
        EXPECT_EQ(first[i].var, i + 1);
        EXPECT_EQ(first[i].primary, 0);
    }
    // Row 0 column 0; row 1 column 3; row 3 starts at column 1 (the map's cell).
    EXPECT_EQ(first[0].geometry, QStringLiteral("1 3 16.9 3.75"));
    // The annotation sits at the upper right corner of the window: 1 + 3 = 4 and 16.9 + 3.75 =
    // 20.65. Its text counts variables from 1, as the file names do.
    EXPECT_EQ(first[0].annotationX, QStringLiteral("4"));
    EXPECT_EQ(first[0].annotationY, QStringLiteral("20.65"));
    EXPECT_EQ(first[0].annotationText, QStringLiteral("var=2"));
    EXPECT_EQ(first[10].row, 1);
    EXPECT_EQ(first[10].col, 3);
    EXPECT_EQ(first[10].geometry, QStringLiteral("13.75 3 11.75 3.75"));
    EXPECT_EQ(first[21].row, 3);
    EXPECT_EQ(first[21].col, 1);
    EXPECT_EQ(first[26].col, 6);
    EXPECT_EQ(first[26].geometry, QStringLiteral("26.5 3 1.45 3.75"));

    const QList<Window> second = windowsOf(views + QStringLiteral("OVERVIEW_vars_0029-0031.xview"), &attr);
    ASSERT_EQ(second.size(), 3);
    EXPECT_EQ(second[2].row, 0);
    EXPECT_EQ(second[2].col, 2);
    EXPECT_EQ(second[2].var, 30);

    const QStringList map = readLines(views + QStringLiteral("OVERVIEW_AllStationsMap.xview"));
    ASSERT_EQ(map.size(), 30);
    EXPECT_EQ(map[1], QStringLiteral("<View xview=\"0.18\" collection=\"Arctic\">"));
    EXPECT_EQ(map[19], QStringLiteral("<Canvas>"));
    EXPECT_EQ(map[29], QStringLiteral("</View>"));
}

// Four columns give 3 x 4 windows in the upper rows and 3 beside the map, which is 15, exactly the
// number of numeric variables in a set of 16.
TEST_F(OverviewTest, TimeSeriesPageFillsFifteenCellsAroundTheMap)
{
    ASSERT_TRUE(manager.writeOverviewCommandFile(path, makeSet(16, 3)));
    QString attr;
    const QList<Window> w = windowsOf(views + QStringLiteral("OVERVIEW_vars_0002-0016.xview"), &attr);
    ASSERT_EQ(w.size(), 15);
    EXPECT_EQ(w[12].row, 3);
    EXPECT_EQ(w[12].col, 1);
    EXPECT_EQ(w[14].geometry, QStringLiteral("23.3 6 1.45 3.75"));
    // A page that is exactly full must not be followed by an empty one.
    EXPECT_FALSE(QFile::exists(views + QStringLiteral("OVERVIEW_vars_0017-0017.xview")));

    // Without numeric variables only the map remains.
    ASSERT_TRUE(manager.writeOverviewCommandFile(path, makeSet(2, 1, {1})));
    // Nine lines are the title, a blank, three definitions, a blank, the two map commands and a
    // closing blank.
    EXPECT_EQ(readLines(views + QStringLiteral("create_overview_images.cmd")).size(), 9);
}

// The name is written in two forms: escaped in the XML views and unchanged in the command file,
// where none of its characters has a meaning.
TEST_F(OverviewTest, MarkupCharactersOfTheNameStayInsideTheCollectionAttribute)
{
    const QString name = QStringLiteral("R&D \"Ice\" <2024>");
    const QString p = folder + QLatin1Char('/') + name + QStringLiteral(".hux");
    ASSERT_TRUE(QDir().mkpath(folder + QLatin1Char('/') + name + QStringLiteral(".Data/views")));
    ASSERT_TRUE(manager.writeOverviewCommandFile(p, makeSet(3, 1)));
    const QString v = folder + QLatin1Char('/') + name + QStringLiteral(".Data/views/");
    for (const char *file : {"OVERVIEW_AllStationsMap.xview", "OVERVIEW_vars_0002-0003.xview"}) {
        QFile f(v + QLatin1String(file));
        QDomDocument doc;
        ASSERT_TRUE(f.open(QIODevice::ReadOnly) && doc.setContent(&f)) << file;
        // The parser undoes the escaping, so the attribute must equal the plain name. The search
        // for "View" looks below the root only; a hit would mean that the name had broken out of
        // the attribute and opened an element.
        EXPECT_EQ(doc.documentElement().attribute(QStringLiteral("collection")), name);
        EXPECT_EQ(doc.documentElement().elementsByTagName(QStringLiteral("View")).size(), 0);
    }
    EXPECT_EQ(parse(readLines(v + QStringLiteral("create_overview_images.cmd"))).vars.value("COLLNAME"), name);
}

// Each path but the last holds a character that the command format gives a meaning to, in the name
// or in the folder. The last has only plain characters but a folder name of 200 of them, so it is
// refused for its length.
TEST_F(OverviewTest, NamesAndFoldersThatWouldInjectCommandsAreRefused)
{
    host.quiet = false;
    const QString longFolder = dir.path() + QLatin1Char('/') + QString(200, QLatin1Char('d'));
    const QString cases[] = {
        folder + QStringLiteral("/Arc\ntic.hux"),
        folder + QStringLiteral("/Arc\rload_view x.hux"),
        folder + QStringLiteral("/Arc%COLLDIR%tic.hux"),
        folder + QStringLiteral("/Arctic, 300.hux"),
        folder + QStringLiteral("/Arc#tic.hux"),
        folder + QStringLiteral("/a=b.hux"),
        dir.path() + QStringLiteral("/x,y/Arctic.hux"),
        dir.path() + QStringLiteral("/x=y/Arctic.hux"),
        longFolder + QStringLiteral("/Arctic.hux"),
    };
    for (const QString &p : cases) {
        QString f, n, s;
        splitFilePath(p, f, n, s);
        // The views folder is made first, so that a refusal cannot come from a folder that does
        // not exist.
        ASSERT_TRUE(QDir().mkpath(f + n + QStringLiteral(".Data/views")));
        // Clearing the events for each path lets the count below prove one message per refusal,
        // not one for the whole loop.
        host.events.clear();
        EXPECT_FALSE(manager.writeOverviewCommandFile(p, makeSet(5, 1))) << qPrintable(p);
        EXPECT_EQ(host.count("message"), 1) << qPrintable(p);
        EXPECT_FALSE(QFile::exists(f + n + QStringLiteral(".Data/views/create_overview_images.cmd")));
        EXPECT_FALSE(HUX::lastErrorText().isEmpty());
    }
}

} // namespace
