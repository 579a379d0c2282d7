#include "ncpaths.h"

#include <gtest/gtest.h>

namespace ncpaths_test {

namespace {

struct PathCase
{
    const char *path;
    const char *base;
    const char *folder;
    const char *name;
    const char *dataFolder;
    bool remote;
};

// Local files keep their side files beside them; URLs under the local base,
// never in a folder named after the URL's scheme or host.
TEST(NcPaths, SideFoldersOfFilesAndUrls)
{
    const PathCase cases[] = {
        {"/data/argo.nc", "/home/u/HUX/", "/data/", "argo", "/data/argo.Data/", false},
        {"/data/grid.v2.nc", "", "/data/", "grid.v2", "/data/grid.v2.Data/", false},
        {"http://server.org/thredds/dodsC/ocean/temp.nc", "/home/u/HUX/",
         "/home/u/HUX/remote/temp/", "temp", "/home/u/HUX/remote/temp/temp.Data/", true},
        {"https://user:secret@server.org/dap/sst", "/home/u/HUX", "/home/u/HUX/remote/sst/", "sst",
         "/home/u/HUX/remote/sst/sst.Data/", true},
        {"http://server.org/", "/b/", "/b/remote/server/", "server", "/b/remote/server/server.Data/", true},
        {"http://server.org/a/..", "/b/", "/b/remote/remote/", "remote", "/b/remote/remote/remote.Data/", true},
    };
    for (const PathCase &c : cases) {
        SCOPED_TRACE(c.path);
        const NcPaths p = netCdfPaths(QString::fromLatin1(c.path), QString::fromLatin1(c.base));
        EXPECT_EQ(p.folder, QString::fromLatin1(c.folder));
        EXPECT_EQ(p.name, QString::fromLatin1(c.name));
        EXPECT_EQ(p.dataFolder, QString::fromLatin1(c.dataFolder));
        EXPECT_EQ(p.remote, c.remote);
        EXPECT_FALSE(p.dataFolder.contains(QLatin1String("http")));
        EXPECT_FALSE(p.dataFolder.contains(QLatin1String("secret")));
    }
}

TEST(NcPaths, CredentialsNeverLeaveTheUrl)
{
    EXPECT_EQ(urlWithoutCredentials(QStringLiteral("https://user:secret@server.org/dap/sst?x=1")),
              QStringLiteral("https://server.org/dap/sst?x=1"));
    EXPECT_EQ(urlWithoutCredentials(QStringLiteral("http://server.org/a.nc")),
              QStringLiteral("http://server.org/a.nc"));
    EXPECT_EQ(urlWithoutCredentials(QStringLiteral("/data/a.nc")), QStringLiteral("/data/a.nc"));
}

} // namespace

} // namespace ncpaths_test
