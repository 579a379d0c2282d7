// View documents that nest without end or hold megabytes in one attribute
// are refused at once with what was wrong and where; the default view takes
// their place and the file stays as it was.
#include "viewtemplateshost.h"

#include "../collectionops/managerdoubles.h"

#include "rcollection.h"
#include "rview.h"
#include "rviewdoc.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <memory>

namespace viewbounds_test {

using namespace viewstemplatetest;

namespace {

// Gives both tests a small collection and an existing folder for its view documents, so that a
// document written there can be loaded by path into a view on that collection. The base SetUp runs
// first. A failed assertion in SetUp keeps the test body from running, so the tests use both
// members unchecked.
class ViewBoundsTest : public ViewLoadingFixture
{
protected:
    void SetUp() override
    {
        ViewLoadingFixture::SetUp();
        collection = makeLayoutCollection(3, 4, HUXCollection::Profiles);
        ASSERT_TRUE(collection);
        folder = collection->viewsDir();
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    std::unique_ptr<RCollection> collection;
    // File names are appended to it directly, so the path has to end in a separator already.
    QString folder;
};

// The closing tag is fixed, so outer may only be empty or the GraphicsObjects start tag. The depth
// counts the inner elements alone; View and outer come on top of it.
QByteArray nested(const QByteArray &outer, int depth)
{
    QByteArray b = "<?xml version=\"1.0\"?>\n<View xview=\"0.20\">" + outer;
    for (int i = 0; i < depth; ++i)
        b += "<a>";
    for (int i = 0; i < depth; ++i)
        b += "</a>";
    return b + (outer.isEmpty() ? "" : "</GraphicsObjects>") + "</View>\n";
}

} // namespace

TEST_F(ViewBoundsTest, DeepNestingAndHugeAttributesAreRefusedAtOnce)
{
    // The name also becomes the file name, and why is a part of the expected message. The shift 8
    // << 20 gives 8388608 characters, the count quoted in the third case.
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *why;
    } cases[] = {
        {"Deep", nested("", 100000), "elements nested more than 256 deep at line 2"},
        {"DeepObjects", nested("<GraphicsObjects>", 100000), "nested more than 256 deep"},
        {"Attribute",
         "<?xml version=\"1.0\"?>\n<View xview=\"0.20\" name=\"" + QByteArray(8 << 20, 'x')
             + "\"/>\n",
         "attribute name of 8388608 characters, more than 65536 at line 2"},
        {"ObjectAttribute",
         "<View xview=\"0.20\"><GraphicsObjects><GObject text=\"" + QByteArray(8 << 20, 'x')
             + "\"/></GraphicsObjects></View>",
         "with an attribute of more than 65536 characters"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + QLatin1String(c.name) + QStringLiteral(".xview");
        writeFile(path, c.bytes);
        // Cleared for each document, so that the first entry below belongs to this load and not to
        // the case before.
        host.log.clear();
        RView view(&host, collection.get());
        QElapsedTimer clock;
        clock.start();
        // Loading succeeds even for a refused document because the default view steps in. The
        // refusal shows only in the log and in the view's file path.
        ASSERT_TRUE(RViewDoc::loadView(&view, path, true));
        EXPECT_LT(clock.elapsed(), 10000);
        // Has to be fatal, as first() must not be called on an empty list.
        ASSERT_FALSE(host.log.isEmpty());
        EXPECT_TRUE(host.log.first().startsWith(QStringLiteral("FAILURE\tview file ") + path + ": "))
            << qPrintable(host.log.first());
        EXPECT_TRUE(host.log.first().contains(QLatin1String(c.why))) << qPrintable(host.log.first());
        EXPECT_EQ(view.viewFilePath(), folder + QStringLiteral("Default.xview"));
        EXPECT_EQ(QFileInfo(path).size(), c.bytes.size());
    }
}

// Nesting and attributes within the bounds read as before.
TEST_F(ViewBoundsTest, DocumentsWithinTheBoundsAreRead)
{
    // Both values stay just below the bounds: 60000 characters against 65536, and 200 inner
    // elements plus View, 201 levels, against 256.
    const QString path = folder + QStringLiteral("Within.xview");
    writeFile(path, "<View collection=\"" + collection->name().toUtf8() + "\" xview=\"0.20\" note=\""
                        + QByteArray(60000, 'x') + "\">" + QByteArray("<a>").repeated(200)
                        + QByteArray("</a>").repeated(200) + "</View>\n");
    host.log.clear();
    RView view(&host, collection.get());
    ASSERT_TRUE(RViewDoc::loadView(&view, path, true));
    // A refused document would also load with true but leave the path of the default view, so the
    // path is what tells the two apart.
    EXPECT_EQ(view.viewFilePath(), path) << qPrintable(host.log.join('\n'));
}

} // namespace viewbounds_test
