// Files the operator names are read only when they are regular files, no further than their limit, and
// never wait on a FIFO; private folders are the owner's alone from the top folder down.
#include "JXBase/JXPrivateFile.h"
#include "JXBase/JXRegularFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(JXFilesTest, OnlyRegularFilesAreReadAndNoFurtherThanTheLimit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto path = [&dir](const char* name) { return dir.filePath(QLatin1String(name)); };
    QFile ten(path("ten"));
    ASSERT_TRUE(ten.open(QIODevice::WriteOnly));
    ten.write("0123456789");
    ten.close();
    QFile empty(path("empty"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("zero")));
    ASSERT_TRUE(QFile::link(path("ten"), path("link")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    const struct
    {
        const char* name;
        qint64 maxBytes;
        JXFileRead result;
        QByteArray bytes;
    } cases[] = {
        {"ten", 10, JXFileRead::Ok, "0123456789"},
        {"ten", 9, JXFileRead::TooLarge, ""},
        {"empty", 0, JXFileRead::Ok, ""},
        {"link", 100, JXFileRead::Ok, "0123456789"},
        {"zero", 1 << 20, JXFileRead::NotRegular, ""},
        {"fifo", 100, JXFileRead::NotRegular, ""},
        {".", 100, JXFileRead::NotRegular, ""},
        {"missing", 100, JXFileRead::Missing, ""},
    };
    for (const auto& c : cases) {
        QElapsedTimer clock;
        clock.start();
        QByteArray bytes = "left over";
        EXPECT_EQ(JXReadRegularFile(path(c.name), c.maxBytes, &bytes), c.result) << c.name;
        EXPECT_EQ(bytes, c.bytes) << c.name;
        EXPECT_LT(clock.elapsed(), 2000) << c.name << ": nothing waits on a FIFO or reads a device";
    }
}

TEST(JXFilesTest, EveryFolderFromTheTopDownIsTheOwnersAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString top = dir.filePath(QStringLiteral("top"));
    // an older client made the top folder open to everyone
    ASSERT_TRUE(QDir().mkpath(top));
    ASSERT_TRUE(QFile::setPermissions(top, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                               QFile::ReadOther | QFile::ExeOther));
    const QString deep = top + QStringLiteral("/a/b/c/");
    ASSERT_TRUE(JXMakePrivateFolders(top, deep));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    for (const QString& folder : {top, top + QStringLiteral("/a"), top + QStringLiteral("/a/b"),
                                  top + QStringLiteral("/a/b/c")}) {
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
        EXPECT_EQ(QFile::permissions(folder) & others, QFile::Permissions()) << folder.toStdString();
    }
    EXPECT_TRUE(JXMakePrivateFolders(top, top));
    EXPECT_FALSE(JXMakePrivateFolders(top, dir.filePath(QStringLiteral("elsewhere")))) << "outside the top";
    EXPECT_FALSE(QFileInfo(dir.filePath(QStringLiteral("elsewhere"))).exists());
}
