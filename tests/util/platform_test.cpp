#include "platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextCodec>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <thread>

#include <sched.h>
#include <unistd.h>

namespace platform_test {

namespace {

TEST(Platform, SuffixAndFolders)
{
    EXPECT_EQ(Platform::suffix(), "_l64");
    EXPECT_EQ(Platform::programFolderName(), "bin_l64");
    EXPECT_EQ(Platform::programFolder(), QCoreApplication::applicationDirPath());
    QDir parent(QCoreApplication::applicationDirPath());
    parent.cdUp();
    EXPECT_EQ(Platform::installationRoot(), parent.absolutePath());
    EXPECT_EQ(Platform::defaultOpenCommand(), "xdg-open");
}

TEST(Platform, Local8BitIsWindows1252)
{
    // Bytes 0x80..0x9F differ between Windows-1252 and Latin-1.
    const QByteArray bytes("\x80\x89\x96\xE9\xB5", 5);
    const QString text = Platform::fromLocal8Bit(bytes);
    EXPECT_EQ(text, QString::fromUtf8("€‰–éµ"));
    EXPECT_EQ(Platform::toLocal8Bit(text), bytes);
    EXPECT_EQ(Platform::fromLocal8Bit("x\xB0y"), QString::fromUtf8("x°y"));
    EXPECT_EQ(Platform::fromLocal8Bit("abc", 2), "ab");
    EXPECT_EQ(Platform::fromLocal8Bit(static_cast<const char *>(nullptr)), QString());
}

TEST(Platform, CNumericLocale)
{
    Platform::useCNumericLocale();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", 1.5);
    EXPECT_STREQ(buf, "1.50");
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
}

TEST(Platform, RandomMatchesThePortableGenerator)
{
    // The first draws of the portable generator seeded with 1, as the C
    // standard's example implementation gives them.
    Platform::Random r;
    const int expected[] = {16838, 5758, 10113, 17515, 31051};
    for (int e : expected)
        EXPECT_EQ(r.next(), e);
    Platform::Random a(7), b(7);
    for (int i = 0; i < 1000; ++i) {
        const int v = a.next();
        EXPECT_EQ(v, b.next());
        EXPECT_GE(v, 0);
        EXPECT_LE(v, Platform::Random::Max);
    }
}

// The processors a thread may run on follow its affinity: all the system
// has by default, one where it is bound to one (as under taskset -c 0).
TEST(Platform, TheProcessorsAllowedFollowTheAffinity)
{
    const int all = Platform::processorsAllowed();
    ASSERT_GE(all, 1);
    EXPECT_LE(all, int(sysconf(_SC_NPROCESSORS_ONLN)));
    int bound = -1;
    std::thread([&]() {
        cpu_set_t set;
        CPU_ZERO(&set);
        ASSERT_EQ(sched_getaffinity(0, sizeof(set), &set), 0);
        int first = 0;
        while (!CPU_ISSET(first, &set))
            ++first;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
        bound = Platform::processorsAllowed();
    }).join();
    EXPECT_EQ(bound, 1);
    EXPECT_EQ(Platform::processorsAllowed(), all);
}

} // namespace

namespace {

// ASCII texts take a shorter road than the others; both must give what the
// Windows-1252 code page gives (0x80 is the euro sign there, 0xE9 e acute).
TEST(Platform, Windows1252TextsWithAndWithoutAsciiOnly)
{
    struct Case
    {
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {{"", QString()},
                          {"Station 17", QStringLiteral("Station 17")},
                          {"St\xe9 \x80", QString::fromUtf8("St\u00e9 \u20ac")},
                          {QByteArray("a\0b", 3), QString::fromLatin1("a\0b", 3)}};
    for (const Case &c : cases) {
        EXPECT_EQ(Platform::fromLocal8Bit(c.bytes), c.text);
        EXPECT_EQ(Platform::fromLocal8Bit(c.bytes.constData(), c.bytes.size()), c.text);
        EXPECT_EQ(Platform::toLocal8Bit(c.text), c.bytes);
    }
}

} // namespace

} // namespace platform_test
