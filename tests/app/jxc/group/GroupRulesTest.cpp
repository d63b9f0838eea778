// Decisions of the group pages without a screen: names, filters, item texts, the two table models.
#include "base/DeviceTypeText.h"
#include "group/DevDlgDataModel.h"
#include "group/GroupDataModel.h"
#include "group/GroupRules.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"

#include <QCoreApplication>
#include <QRegExp>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {
// Ids follow the order of the names from 1 on, duplicates included; the tests below refer to
// groups by these ids.
RefPtr<IVMSList> Groups(const QStringList& names)
{
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    uint32_t id = 1;
    for (const QString& name : names) {
        RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
        group->SetID(id++);
        group->SetName(name);
        list->Add(group.get());
    }
    return list;
}

// The zero channel's text in a language where it differs from the stored name, so that a replacement shows.
class ZeroChannelText : public QTranslator
{
public:
    // A null string tells Qt that this translator has no text for the key, so the lookup goes on
    // to the other installed translators and finally to the key itself.
    QString translate(const char*, const char* source, const char*, int) const override
    {
        return qstrcmp(source, "K6060_ChannelZero") == 0 ? QStringLiteral("Channel 0") : QString();
    }
};
} // namespace

// Gaps are filled first: with 1 and 3 taken the result is 2, not 4. The comparison minds case, so
// "new group 1" leaves "New group 1" free.
TEST(GroupRulesTest, NewGroupNamesTakeTheSmallestFreeNumber)
{
    const struct
    {
        QStringList taken;
        QString expected;
    } cases[] = {
        {{}, QStringLiteral("New group 1")},
        {{QStringLiteral("New group 1"), QStringLiteral("New group 2")}, QStringLiteral("New group 3")},
        {{QStringLiteral("New group 1"), QStringLiteral("New group 3")}, QStringLiteral("New group 2")},
        {{QStringLiteral("new group 1")}, QStringLiteral("New group 1")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GroupRules::NewGroupName(QStringLiteral("New group"), c.taken), c.expected)
            << c.expected.toStdString();
}

// Lobby has id 1 and Gate id 2, and self is the group being renamed. Its own name does not count
// as taken, so "Gate" is refused for group 1 but allowed for group 2. The limit is inclusive: 32
// characters pass, 33 do not.
TEST(GroupRulesTest, RenameChecks)
{
    RefPtr<IVMSList> groups = Groups({QStringLiteral("Lobby"), QStringLiteral("Gate")});
    const struct
    {
        QString name;
        uint32_t self;
        GroupRules::RenameCheck expected;
    } cases[] = {
        {QString(), 1, GroupRules::kRenameEmpty},
        {QString(32, QLatin1Char('x')), 1, GroupRules::kRenameOk},
        {QString(33, QLatin1Char('x')), 1, GroupRules::kRenameTooLong},
        // 32 characters of two bytes each: characters count, not bytes.
        {QString(32, QChar(0x00E9)), 1, GroupRules::kRenameOk},
        {QStringLiteral("Gate"), 1, GroupRules::kRenameTaken},
        {QStringLiteral("gate"), 1, GroupRules::kRenameOk},
        {QStringLiteral("Gate"), 2, GroupRules::kRenameOk},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GroupRules::CheckRename(c.name, groups.get(), c.self), c.expected) << c.name.toStdString();
}

// The text is split at whitespace, each word is wrapped in ".*" and the words are joined with "|",
// so an item passes when one word matches. Blank input gives an empty pattern instead of one made
// from empty words. Case of the words is kept.
TEST(GroupRulesTest, ItemFilterMatchesAnyWordAsAPattern)
{
    EXPECT_EQ(GroupRules::ItemFilterPattern(QStringLiteral("  ")), QString());
    EXPECT_EQ(GroupRules::ItemFilterPattern(QStringLiteral(" Door\t lobby ")),
              QStringLiteral(".*Door.*|.*lobby.*"));
    const QRegExp filter(GroupRules::ItemFilterPattern(QStringLiteral("Door lobby")));
    EXPECT_TRUE(QStringLiteral("Front Door").contains(filter));
    EXPECT_TRUE(QStringLiteral("lobby 2").contains(filter));
    EXPECT_FALSE(QStringLiteral("Gate").contains(filter));
    // Words are patterns: "C.1" matches "CH1" too.
    EXPECT_TRUE(
        QStringLiteral("CH1").contains(QRegExp(GroupRules::ItemFilterPattern(QStringLiteral("C.1")))));
}

// The first number is the channel index. Only at index 0 is "zero channel" inside the name
// replaced, which turns "NVR zero channel" into "NVR Zero"; at index 1 the same name stays. "Zero
// Channel" stays even at index 0 because its case differs.
TEST(GroupRulesTest, ItemTexts)
{
    EXPECT_EQ(GroupRules::ItemDisplayName(QStringLiteral("NVR zero channel"), 0, QStringLiteral("Zero")),
              QStringLiteral("NVR Zero"));
    EXPECT_EQ(GroupRules::ItemDisplayName(QStringLiteral("NVR zero channel"), 1, QStringLiteral("Zero")),
              QStringLiteral("NVR zero channel"));
    EXPECT_EQ(GroupRules::ItemDisplayName(QStringLiteral("Zero Channel"), 0, QStringLiteral("Z")),
              QStringLiteral("Zero Channel"));
    // The underscore is written even when one side is empty, hence "_NVR" and "Gate_" below.
    EXPECT_EQ(GroupRules::RefreshedItemName(QStringLiteral("Door"), QStringLiteral("NVR")),
              QStringLiteral("Door_NVR"));
    EXPECT_EQ(GroupRules::RefreshedItemName(QString(), QStringLiteral("NVR")), QStringLiteral("_NVR"));
    EXPECT_EQ(GroupRules::RefreshedItemName(QStringLiteral("Gate"), QString()), QStringLiteral("Gate_"));
    // The empty third part still keeps its separator, which is why two spaces stand before "Error
    // code".
    EXPECT_EQ(GroupRules::FailureText(QStringLiteral("Lobby"), QStringLiteral("failed"), QString(),
                                      QStringLiteral("Error code"), -6),
              QStringLiteral("Lobby failed  Error code=-6"));
    // A type number without a name of its own falls back to the unknown key, while 50 and 51 must
    // keep separate keys.
    EXPECT_STREQ(DeviceTypeKey(AsDeviceType(7), DeviceTypeWords::Groups), "K0508_DevTypeUNK");
    EXPECT_STREQ(DeviceTypeKey(AsDeviceType(51), DeviceTypeWords::Groups), "K0506_DevTypeJXE");
    EXPECT_STREQ(DeviceTypeKey(AsDeviceType(50), DeviceTypeWords::Groups), "K0506_DevTypeJXR");
}

// Three groups with ids 1, 2 and 3, where the first and last share a name. The lookup minds case,
// so "nvr" finds 2; of the duplicates the earlier one, 1, is returned. A trailing space is not
// trimmed and finds nothing.
TEST(GroupRulesTest, FindingAGroupByNameIsExact)
{
    RefPtr<IVMSList> groups = Groups({QStringLiteral("NVR"), QStringLiteral("nvr"), QStringLiteral("NVR")});
    // Stops the test here if nothing is found, since the next line dereferences the result of the
    // same lookup.
    ASSERT_NE(GroupRules::FindGroupByName(groups.get(), QStringLiteral("nvr")), nullptr);
    EXPECT_EQ(GroupRules::FindGroupByName(groups.get(), QStringLiteral("nvr"))->GetID(), 2u);
    EXPECT_EQ(GroupRules::FindGroupByName(groups.get(), QStringLiteral("NVR"))->GetID(), 1u);
    EXPECT_EQ(GroupRules::FindGroupByName(groups.get(), QStringLiteral("NVR ")), nullptr);
}

// Both rows store the same name and differ in channel index, so a translated text in row 0 alone
// shows that the index decides and not the name by itself.
TEST(GroupModelsTest, ItemTableShowsZeroChannelsTranslatedAndNoToolTipsOutsideNameAndAddress)
{
    RefPtr<IVMSList> rows(IVMSList::CreateObject());
    RefPtr<IVMSDataGRPVideoItem> zero(IVMSDataGRPVideoItem::CreateObject());
    zero->SetID(1);
    zero->SetChnIndex(0);
    zero->SetName(QStringLiteral("zero channel"));
    zero->SetDevIP(QStringLiteral("10.0.0.5"));
    RefPtr<IVMSDataGRPVideoItem> first(IVMSDataGRPVideoItem::CreateObject());
    first->SetID(2);
    first->SetChnIndex(1);
    first->SetName(QStringLiteral("zero channel"));
    rows->Add(zero.get());
    rows->Add(first.get());
    ZeroChannelText zeroText;
    // Installed before the model is filled and removed after the last read, so the text is there
    // whether the model asks for it while filling or when a cell is read. The application keeps
    // only a pointer to this local object, so it must not stay installed beyond the test.
    QCoreApplication::installTranslator(&zeroText);
    GroupDataModel model;
    model.SetupModelData(rows.get());
    ASSERT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(GroupDataModel::ColAddress, Qt::Horizontal).toString(),
              QStringLiteral("IP address/Cloud ID"));
    // only the item of channel index 0 takes the translated text
    EXPECT_EQ(model.index(0, GroupDataModel::ColName).data().toString(), QStringLiteral("Channel 0"));
    EXPECT_EQ(model.index(1, GroupDataModel::ColName).data().toString(), QStringLiteral("zero channel"));
    EXPECT_EQ(model.index(0, GroupDataModel::ColAddress).data().toString(), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(model.index(0, GroupDataModel::ColAddress).data(Qt::ToolTipRole).toString(),
              QStringLiteral("10.0.0.5"));
    // A role without a value gives an invalid variant, whose text is empty, so these checks hold
    // whether the model returns nothing or an empty string.
    EXPECT_TRUE(model.index(0, GroupDataModel::ColCheck).data(Qt::ToolTipRole).toString().isEmpty());
    EXPECT_TRUE(model.index(0, GroupDataModel::ColOperation).data(Qt::ToolTipRole).toString().isEmpty());
    QCoreApplication::removeTranslator(&zeroText);
}

// One row has a type with a name and the other has 7, which has none and must show as "Unknown"
// rather than as a blank cell or a bare number.
TEST(GroupModelsTest, DeviceTableNamesTypes)
{
    RefPtr<IVMSList> rows(IVMSList::CreateObject());
    // The order of this list is the row order the checks below rely on: the NVR in row 0, type 7
    // in row 1.
    for (uint16_t type : {uint16_t(VMS_DEV_NVR), uint16_t(7)}) {
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        // Derived from the type so that the two ids differ; type 7 gets id 8.
        device->SetID(type + 1u);
        device->SetName(QStringLiteral("Device %1").arg(type));
        device->SetType(type);
        rows->Add(device.get());
    }
    DevDlgDataModel model;
    model.SetupModelData(rows.get());
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.index(0, DevDlgDataModel::ColType).data().toString(), QStringLiteral("NVR"));
    EXPECT_EQ(model.index(1, DevDlgDataModel::ColType).data().toString(), QStringLiteral("Unknown"));
    EXPECT_EQ(model.headerData(DevDlgDataModel::ColName, Qt::Horizontal).toString(),
              QStringLiteral("Device name"));
}
