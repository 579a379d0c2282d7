// The collection's side folders, view files, link paths, file sizes and
// source texts, and the linked files of its stations.

#include "opsfixture.h"

#include "rcollection.h"
#include "rsettingsfile.h"
#include "rstation.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace opstest;

namespace {

// Each test has its own temporary folder. It is a member and so outlives the collections a test
// body holds, which are gone before the folder is removed.
class CollectionFilesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Creates the collection for a format on the first call and reuses it afterwards. A null
    // pointer means that creating or opening failed, so callers assert the result before use.
    std::unique_ptr<RCollection> open(int format, int mode = 3)
    {
        const QString path = pathOf(dir.path(), format, QStringLiteral("F%1").arg(format));
        if (!QFileInfo::exists(path) && !makeCollection(path, format, 6))
            return nullptr;
        std::unique_ptr<RCollection> c(new RCollection(path, QString()));
        const HUX::Status s = c->open(mode, QString());
        // CollReadOnly is a successful open without write access. std::move is needed because the
        // conditional expression would otherwise copy the unique_ptr.
        return s == HUX::NoErr || s == HUX::CollReadOnly ? std::move(c) : nullptr;
    }

    QTemporaryDir dir;
};

TEST_F(CollectionFilesTest, SideFolders)
{
    auto cf6 = open(102);
    auto generic = open(100);
    ASSERT_TRUE(cf6 && generic);
    // Format 102 keeps its side folders in a tree of its own beside the collection file; format
    // 100 has none and answers with the folder of the file for all four.
    const QString side = dir.filePath(QStringLiteral("F102.Data/"));
    EXPECT_EQ(cf6->gobjectsDir(), side + "gobjects/");
    EXPECT_EQ(cf6->miscDir(), side + "misc/");
    EXPECT_EQ(cf6->patchesDir(), side + "patches/");
    EXPECT_EQ(cf6->viewsDir(), side + "views/");
    EXPECT_EQ(cf6->commentsDir(), side + "misc/comments/");
    const QString folder = dir.path() + QLatin1Char('/');
    for (const QString &d : {generic->gobjectsDir(), generic->miscDir(), generic->patchesDir(),
                             generic->viewsDir()})
        EXPECT_EQ(d, folder);
    EXPECT_FALSE(cf6->infoFilePath().isEmpty());
    EXPECT_EQ(cf6->infoFilePath(), QDir::toNativeSeparators(cf6->backEnd()->infoFilePath()));
}

TEST_F(CollectionFilesTest, RecentViewFileReadBackThroughTheSettingsFile)
{
    auto c = open(102);
    ASSERT_TRUE(c);
    const QString views = c->viewsDir();
    auto stored = [&] {
        const RSettingsFile settings(c->settingsFilePath(), nullptr, QStringLiteral("Recent"));
        return settings.stringValue(QStringLiteral("View"), QStringLiteral("<none>"));
    };
    // A view inside the views folder is stored by its path below that folder and comes back with
    // the folder in front.
    c->setRecentViewFile(views + QStringLiteral("sub/Main View.xview"));
    EXPECT_EQ(stored(), QStringLiteral("sub/Main View.xview"));
    EXPECT_EQ(c->recentViewFile(), views + QStringLiteral("sub/Main View.xview"));
    // File names differ by case: a folder spelt otherwise is another folder.
    const QString other = views.toUpper() + QStringLiteral("a.xview");
    c->setRecentViewFile(other);
    EXPECT_EQ(stored(), other);
    c->setRecentViewFile(QStringLiteral("/elsewhere/b.xview"));
    EXPECT_EQ(stored(), QStringLiteral("/elsewhere/b.xview"));
    c->setRecentViewFile(QString());
    EXPECT_EQ(stored(), QString());
    // A doubled separator after the folder still gives a name inside it; a
    // stored "/name" would point at the root folder instead.
    c->setRecentViewFile(views + QStringLiteral("/Map.xview"));
    EXPECT_EQ(stored(), QStringLiteral("Map.xview"));
    EXPECT_EQ(c->recentViewFile(), views + QStringLiteral("Map.xview"));
    // Saved at once: the file holds it before the collection closes.
    c->setRecentViewFile(views + QStringLiteral("last.xview"));
    EXPECT_TRUE(testsupport::readBytes(c->settingsFilePath()).contains("View = last.xview"));
}

TEST_F(CollectionFilesTest, ViewFiles)
{
    auto c = open(102);
    ASSERT_TRUE(c);
    const QString views = c->viewsDir();
    // Written with b before a, the names must come back sorted. D.XVIEW is left out because the
    // suffix is compared with its case, c.xview.bak because the end of the name counts.
    for (const char *name : {"b.xview", "a.cfg", "c.xview.bak", "notes.txt", "D.XVIEW"})
        ASSERT_TRUE(testsupport::writeBytes(views + QString::fromUtf8(name), "x"));
    // A folder is no view file, whatever its name ends in.
    ASSERT_TRUE(QDir().mkpath(views + QStringLiteral("folder.xview")));
    EXPECT_EQ(c->viewFiles(), (QStringList{"a.cfg", "b.xview"}));
}

TEST_F(CollectionFilesTest, LinkFilePaths)
{
    const QString base = QStringLiteral("/c/misc/");
    const int comments = HUXVariable::METACOMMENTSLINK;
    // Names are split at the bar and trimmed, then put below the folder that belongs to the
    // variable type, comments/ here. The last flag but one drops the base from the result.
    EXPECT_EQ(RCollection::linkFilePaths(QStringLiteral("a.txt | b.pdf"), comments, base, false, false),
              (QStringList{"/c/misc/comments/a.txt", "/c/misc/comments/b.pdf"}));
    EXPECT_EQ(RCollection::linkFilePaths(QStringLiteral("a.txt | b.pdf"), comments, base, true, false),
              (QStringList{"comments/a.txt", "comments/b.pdf"}));
    // The prefix lf: marks a file path that is taken from the base itself, without a folder of the
    // type. The web address names no local file and is dropped.
    EXPECT_EQ(RCollection::linkFilePaths(QStringLiteral("lf:docs/x.pdf | https://example.org"),
                                         HUXVariable::METAREFERENCE, base, true, false),
              QStringList{"docs/x.pdf"});
    // An absolute path or one that climbs out gives no entry at all. In a/../../b the first step
    // goes down one level and the next two go up two, which ends above the starting folder.
    for (const char *bad : {"../x", "/etc/passwd", "a/../../b"})
        EXPECT_TRUE(RCollection::linkFilePaths(QString::fromUtf8(bad), comments, base, true, false)
                        .isEmpty())
            << bad;
    // The relative flag removes the base as it is spelt.
    EXPECT_EQ(RCollection::linkFilePaths(QStringLiteral("lf:A.txt"), HUXVariable::METABASIC,
                                         QStringLiteral("/c/Misc/"), true, false),
              QStringList{"A.txt"});
}

TEST_F(CollectionFilesTest, FileSizesAndSourceInfo)
{
    auto cf6 = open(102);
    auto generic = open(100);
    ASSERT_TRUE(cf6 && generic);
    const QString meta = cf6->dataDirectory() + QStringLiteral("metadata");
    const QString data = cf6->dataDirectory() + QStringLiteral("data");
    const qint64 m = QFileInfo(meta).size();
    const qint64 d = QFileInfo(data).size();
    ASSERT_GT(m, 0);
    ASSERT_GT(d, 0);
    EXPECT_EQ(cf6->fileSizes(true, true), m + d);
    EXPECT_EQ(cf6->fileSizes(true, false), m);
    EXPECT_EQ(cf6->fileSizes(false, true), d);
    EXPECT_EQ(cf6->fileSizes(false, false), 0);
    const qint64 hob = QFileInfo(generic->basePath() + QStringLiteral(".hob")).size();
    const qint64 dob = QFileInfo(generic->basePath() + QStringLiteral(".dob")).size();
    ASSERT_GT(hob + dob, 0);
    EXPECT_EQ(generic->fileSizes(true, true), hob + dob);

    auto md5 = [](const QString &path) {
        return QString::fromLatin1(
            QCryptographicHash::hash(testsupport::readBytes(path), QCryptographicHash::Md5).toHex());
    };
    const QString info = cf6->sourceInfo(false, true, true);
    // The modification time is not known beforehand, so just the text around it is compared: the
    // start, the part from the metadata size to the data entry, and the end.
    EXPECT_TRUE(info.startsWith(QStringLiteral("F102 metadata (last modified: "))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("| byte size: %1 | MD5: %2) data (").arg(m).arg(md5(meta))))
        << info.toStdString();
    EXPECT_TRUE(info.endsWith(QStringLiteral("| byte size: %1 | MD5: %2)").arg(d).arg(md5(data))))
        << info.toStdString();
    EXPECT_EQ(cf6->sourceInfo(true, false, false), cf6->path());
    // For format 100 the two detail flags change nothing: the first argument alone picks path or
    // name.
    EXPECT_EQ(generic->sourceInfo(true, true, true), generic->path());
    EXPECT_EQ(generic->sourceInfo(false, true, true), generic->name());
}

TEST_F(CollectionFilesTest, PackingAndDeleting)
{
    auto generic = open(100);
    auto cf6 = open(102);
    ASSERT_TRUE(generic && cf6);
    const QString zip = dir.filePath(QStringLiteral("pack.zip"));
    // The target already exists: a refused format must leave its bytes alone, while a successful
    // pack replaces them with a zip, whose first bytes are PK.
    ASSERT_TRUE(testsupport::writeBytes(zip, "earlier file"));
    EXPECT_EQ(generic->packToZip(zip, nullptr), HUX::CollFormatUnsupported);
    EXPECT_EQ(testsupport::readBytes(zip), QByteArray("earlier file"));
    EXPECT_EQ(cf6->packToZip(zip, nullptr), HUX::NoErr);
    EXPECT_TRUE(testsupport::readBytes(zip).startsWith("PK"));

    const QString path = generic->path();
    generic->close();
    EXPECT_EQ(RCollection::deleteCollection(path, true), HUX::NoErr);
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(CollectionFilesTest, LinkedFilesOfAStation)
{
    const QString path = dir.filePath(QStringLiteral("L.hux"));
    QList<HUXVariable *> meta = binarytest::mandatoryMeta(102);
    meta << new V(QStringLiteral("Comments"), QString(), 0, 0, V::METACOMMENTSLINK, V::INDEXED_TEXT, 4)
         << new V(QStringLiteral("Cruise Report"), QString(), 0, 0, V::METACRUISEREPORTLINK,
                  V::INDEXED_TEXT, 4);
    QList<HUXVariable *> data = {
        binarytest::dataVariable(QStringLiteral("Depth"), V::FLOAT, 4, QStringLiteral("m")),
        binarytest::dataVariable(QStringLiteral("Temperature"), V::FLOAT, 4, QStringLiteral("degC")),
        binarytest::dataVariable(QStringLiteral("Salinity"), V::FLOAT, 4),
        binarytest::dataVariable(QStringLiteral("Bottle"), V::INDEXED_TEXT, 4)};
    {
        auto h = binarytest::createCollection(path, QString(), meta, data);
        ASSERT_TRUE(h);
        HUXStation s(h.get(), 100);
        binarytest::fillProfile(s, *h, QStringLiteral("S0"), 3);
        binarytest::setMetaText(s, *h, V::METACOMMENTSLINK, QStringLiteral("a.txt | b.pdf"));
        // Each source mixes links that count with some that do not: here ../r.pdf climbs out and
        // is refused, while r.pdf becomes cruise_reports/r.pdf.
        binarytest::setMetaText(s, *h, V::METACRUISEREPORTLINK, QStringLiteral("../r.pdf | r.pdf"));
        ASSERT_EQ(s.setSampleInfos(h->variable(1), 3,
                                   {QStringLiteral("lf:docs/x.pdf"), QString(),
                                    QStringLiteral("lf:/etc/passwd")}),
                  HUX::NoErr);
        // Text without lf: is an ordinary value, and a/../../b leaves the base, so the first
        // sample alone gives a link.
        ASSERT_EQ(s.setTextValues(h->variable(3), 3,
                                  {QStringLiteral("lf:bottles/1.txt"), QStringLiteral("plain"),
                                   QStringLiteral("lf:a/../../b")},
                                  nullptr),
                  HUX::NoErr);
        ASSERT_EQ(binarytest::append(s, *h), HUX::NoErr);
    }
    RCollection c(path, QString());
    ASSERT_EQ(c.open(1, QString()), HUX::CollReadOnly);
    RStation s(&c, 1000);
    ASSERT_EQ(s.readData(0), HUX::NoErr);

    // A QHash has no fixed order, so its keys are sorted before the comparison. Each path must
    // carry the value 1.
    auto sorted = [](const QHash<QString, int> &h) {
        QStringList keys = h.keys();
        keys.sort();
        for (int v : h)
            EXPECT_EQ(v, 1);
        return keys;
    };
    QHash<QString, int> all;
    s.collectAllLinkedFiles(all, &c);
    // None of the files exists; they are entered all the same.
    EXPECT_EQ(sorted(all), (QStringList{"bottles/1.txt", "comments/a.txt", "comments/b.pdf",
                                        "cruise_reports/r.pdf", "docs/x.pdf"}));

    const int commentsIndex = c.metaIndexOfType(V::METACOMMENTSLINK);
    QHash<QString, int> some;
    // The two lists hold meta and data variable indices. Naming Comments and Bottle leaves out the
    // cruise report and the sample info of variable 1.
    s.collectLinkedFiles(some, {commentsIndex}, {3});
    EXPECT_EQ(sorted(some), (QStringList{"bottles/1.txt", "comments/a.txt", "comments/b.pdf"}));
    some.clear();
    // Variable 0 has no links and adds nothing, so docs/x.pdf from variable 1 remains alone.
    s.collectLinkedFiles(some, {}, {1, 0});
    EXPECT_EQ(sorted(some), QStringList{"docs/x.pdf"});
}

} // namespace
