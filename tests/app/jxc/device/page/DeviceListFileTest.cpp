// Device-list files from outside: sizes, nesting and field lengths beyond what a list holds are refused
// before they cost the client its stack or its memory; a sealed list opens with its passphrase only.
#include "device/page/DeviceListFile.h"

#include "support/TempDataDir.h"

#include <QFile>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {
QString Write(const TempDataDir& dir, const QString& name, const QByteArray& content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(content), content.size());
    return path;
}

QByteArray XmlDevice(const QString& name, const QString& user)
{
    return QStringLiteral("<DEV devcFac=\"0\" name=\"%1\" host=\"127.0.0.3\" port=\"80\" username=\"%2\"/>")
        .arg(name, user)
        .toUtf8();
}

QByteArray JsonDevice(const QString& name, const QString& address)
{
    return QStringLiteral("{\"type\": 0, \"name\": \"%1\", \"address\": \"%2\", \"port\": 80}")
        .arg(name, address)
        .toUtf8();
}
} // namespace

TEST(DeviceListFile, HostileXmlListsAreRefusedWithoutParsingThem)
{
    TempDataDir dir;
    // 50,000 nested elements (about 350 KB) once overflowed the stack of a recursive parser.
    QByteArray deep;
    const int levels = 50000;
    for (int i = 0; i < levels; ++i)
        deep += "<a>";
    for (int i = 0; i < levels; ++i)
        deep += "</a>";
    QByteArray justTooDeep = "<root><group>";
    for (int i = 2; i < DeviceListFile::kMaxXmlDepth; ++i)
        justTooDeep += "<x>";
    justTooDeep += "<y/>";
    for (int i = 2; i < DeviceListFile::kMaxXmlDepth; ++i)
        justTooDeep += "</x>";
    justTooDeep += "</group></root>";
    const QByteArray entities = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">"
                                "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><root><group>" +
                                XmlDevice(QStringLiteral("&b;"), QStringLiteral("u")) + "</group></root>";
    QByteArray huge =
        "<root><group>" + XmlDevice(QStringLiteral("a"), QStringLiteral("u")) + "</group></root>";
    huge += QByteArray(int(DeviceListFile::kMaxListBytes) - huge.size() + 1, ' ');
    const struct
    {
        const char* what;
        QByteArray content;
    } cases[] = {
        {"deeply nested", deep},
        {"one level too deep", justTooDeep},
        {"document type with entities", entities},
        {"one byte over the size cap", huge},
    };
    for (const auto& c : cases) {
        QList<DeviceImportRecord> records;
        EXPECT_FALSE(
            DeviceListFile::ImportXmlList(Write(dir, QStringLiteral("list.xml"), c.content), records))
            << c.what;
        EXPECT_TRUE(records.isEmpty()) << c.what;
    }

    // At the depth and size a list may have it is read.
    huge.chop(1);
    QList<DeviceImportRecord> records;
    EXPECT_TRUE(DeviceListFile::ImportXmlList(Write(dir, QStringLiteral("list.xml"), huge), records));
    EXPECT_EQ(records.size(), 1);
}

TEST(DeviceListFile, OverlongFieldsLeaveTheirDeviceOut)
{
    TempDataDir dir;
    // The limit is in bytes: a two-byte letter counts twice.
    const QString longText = QString(DeviceListFile::kMaxFieldBytes - 1, QLatin1Char('n')) + QChar(0xE9);
    const QString fitting(DeviceListFile::kMaxFieldBytes, QLatin1Char('n'));

    QList<DeviceImportRecord> xml;
    ASSERT_TRUE(
        DeviceListFile::ImportXmlList(Write(dir, QStringLiteral("list.xml"),
                                            "<root><group>" + XmlDevice(longText, QStringLiteral("u")) +
                                                XmlDevice(QStringLiteral("b"), longText) +
                                                XmlDevice(fitting, QStringLiteral("u")) + "</group></root>"),
                                      xml));
    ASSERT_EQ(xml.size(), 1);
    EXPECT_EQ(xml.at(0).name, fitting);

    QList<DeviceImportRecord> json;
    ASSERT_TRUE(DeviceListFile::ImportJsonList(
        Write(dir, QStringLiteral("list.cfg"),
              "{\"table\": [" + JsonDevice(longText, QStringLiteral("127.0.0.1")) + "," +
                  JsonDevice(QStringLiteral("b"), longText) + "," +
                  JsonDevice(fitting, QStringLiteral("127.0.0.2")) + "]}"),
        json));
    ASSERT_EQ(json.size(), 1);
    EXPECT_EQ(json.at(0).address, QStringLiteral("127.0.0.2"));

    // A JSON list over the size cap is refused before it is parsed.
    QByteArray huge = "{\"table\": [" + JsonDevice(QStringLiteral("a"), QStringLiteral("127.0.0.1")) + "]}";
    huge += QByteArray(int(DeviceListFile::kMaxListBytes) - huge.size() + 1, ' ');
    QList<DeviceImportRecord> refused;
    EXPECT_FALSE(DeviceListFile::ImportJsonList(Write(dir, QStringLiteral("huge.cfg"), huge), refused));
    EXPECT_TRUE(refused.isEmpty());
}

// The seal of a list's secrets opens with its passphrase only; a member changed in the file, a key
// derivation other than the list's own, or rounds beyond any list's open nothing.
TEST(DeviceListSeal, OnlyTheListsPassphraseOpensIt)
{
    EXPECT_FALSE(DeviceListSeal::Make(QStringLiteral("short")).IsSet());
    const DeviceListSeal seal = DeviceListSeal::Make(QStringLiteral("Gate house 7"));
    ASSERT_TRUE(seal.IsSet());
    const QString sealed = seal.Seal(QStringLiteral("Cam@1:x/y"));
    EXPECT_FALSE(sealed.contains(QStringLiteral("Cam@1")));
    EXPECT_TRUE(seal.Seal(QString()).isEmpty());
    const QJsonObject member = seal.Member();
    const DeviceListSeal opened = DeviceListSeal::Open(member, QStringLiteral("Gate house 7"));
    ASSERT_TRUE(opened.IsSet());
    EXPECT_EQ(opened.Unseal(sealed), QStringLiteral("Cam@1:x/y"));

    struct Case
    {
        const char* what;
        const char* field;
        QJsonValue value;
        const char* passphrase;
    };
    const Case cases[] = {
        {"wrong passphrase", nullptr, QJsonValue(), "Gate house 8"},
        {"other salt", "salt", QStringLiteral("AAAAAAAAAAAAAAAAAAAAAA=="), "Gate house 7"},
        {"other rounds", "rounds", member.value(QStringLiteral("rounds")).toInt() + 1, "Gate house 7"},
        {"rounds beyond any list's", "rounds", 2000000000, "Gate house 7"},
        {"unknown derivation", "kdf", QStringLiteral("MD5"), "Gate house 7"},
        {"no check", "check", QString(), "Gate house 7"},
    };
    for (const Case& c : cases) {
        QJsonObject changed = member;
        if (c.field)
            changed.insert(QLatin1String(c.field), c.value);
        EXPECT_FALSE(DeviceListSeal::Open(changed, QLatin1String(c.passphrase)).IsSet()) << c.what;
    }
    // a text sealed under another list's passphrase does not open
    const DeviceListSeal other = DeviceListSeal::Make(QStringLiteral("Gate house 8"));
    EXPECT_TRUE(opened.Unseal(other.Seal(QStringLiteral("Cam@1:x/y"))).isEmpty());
}
