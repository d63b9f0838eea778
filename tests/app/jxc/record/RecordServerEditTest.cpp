// The record-server list dialog: the record servers of the local server, marked by channel record settings.
#include "record/server/RecordServerEdit.h"

#include "base/DevicesStatusServices.h"
#include "record/server/PageRecordServerConfig.h"
#include "support/TempDataDir.h"
#include "ui_RecordServerEdit.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHNRec.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/TableHeaderView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {
class RecordServerEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        JXCInitialize();
        ASSERT_EQ(JXCCreateServer(&m_server, m_dir.path()), 0);
        for (int i = 0; i < 3; ++i)
            m_ids[i] = Store(QStringLiteral("Recorder %1").arg(i + 1), VMS_DEV_RECORD_SERVER, 10 + i);
        Store(QStringLiteral("Camera"), VMS_DEV_IPC, 20);
    }
    void TearDown() override
    {
        // A fatal failure in SetUp skips the test body but still runs TearDown, so the handle can
        // still be null here.
        if (m_server)
            JXCDeleteServer(m_server);
        JXCInvalidate();
    }

    // Returns the ID read back from the same object after it was created on the server. The check
    // is an EXPECT because ASSERT macros can't be used in a function that returns a value.
    uint32_t Store(const QString& name, int type, int host)
    {
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        device->SetName(name);
        device->SetType(static_cast<uint16_t>(type));
        device->SetAddress(QStringLiteral("127.0.0.%1").arg(host));
        device->SetIPPort(8431);
        EXPECT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, device.get()), 0);
        return device->GetID();
    }

    // Clicks a row's configure icon where the table paints it.
    static void ClickConfigure(RecordServerEdit& dialog, int row)
    {
        QTableView* table = dialog.Form()->m_tableServerList;
        const QModelIndex index = dialog.Model()->index(row, RecordServerModel::ColAction);
        // Scrolling has to come before visualRect, which gives the cell's place in the viewport as
        // it is currently scrolled.
        table->scrollTo(index);
        QStyleOptionViewItem option;
        option.initFrom(table->viewport());
        option.rect = table->visualRect(index);
        // The delegate is asked for the icon's rectangle, so the click follows its layout rather
        // than fixed pixel offsets. A wrong icon count leaves only this helper; the calling test
        // runs on.
        const QList<VMSDelegate::ActionSlot> icons = dialog.Delegate()->ActionRects(option, index);
        ASSERT_EQ(icons.size(), 1);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, icons.first().rect.center());
    }

    static bool Checked(RecordServerEdit& dialog, int row)
    {
        return dialog.Model()->index(row, 0).data(kVMSCheckRole).toBool();
    }

    TempDataDir m_dir;
    JXCHandle m_server = nullptr;
    // IDs in creation order; the tests expect m_ids[i] to be shown in row i.
    uint32_t m_ids[3] = {};
};
} // namespace

TEST_F(RecordServerEditTest, ListsOnlyRecordServersWithNameAndAddress)
{
    RecordServerEdit dialog(nullptr, m_server);
    // The rows are expected straight after construction, without a press of the search button.
    ASSERT_EQ(dialog.Model()->GetRowCount(), 3);
    EXPECT_EQ(dialog.Model()->index(0, RecordServerModel::ColName).data().toString(),
              QStringLiteral("Recorder 1"));
    EXPECT_EQ(dialog.Model()->index(0, RecordServerModel::ColAddress).data().toString(),
              QStringLiteral("127.0.0.10"));
    EXPECT_FALSE(dialog.Model()->index(0, RecordServerModel::ColAction).data().isValid());
    EXPECT_EQ(dialog.size(), QSize(600, 400));
}

TEST_F(RecordServerEditTest, ChannelSettingsMarkTheirServersAgainAfterARefresh)
{
    RecordServerEdit dialog(nullptr, m_server);
    EXPECT_EQ(dialog.SetRecordChannels(nullptr), -1);
    RefPtr<IVMSList> settings(IVMSList::CreateObject());
    // 999 stands for a server that isn't in the list: it must neither fail the call nor mark a
    // row.
    for (uint32_t id : {m_ids[0], m_ids[2], 999u}) {
        RefPtr<IVMSDataCHNRec> setting(IVMSDataCHNRec::CreateObject());
        setting->SetRecID(id);
        settings->Add(setting.get());
    }
    ASSERT_EQ(dialog.SetRecordChannels(settings.get()), 0);
    EXPECT_TRUE(Checked(dialog, 0));
    EXPECT_FALSE(Checked(dialog, 1));
    EXPECT_TRUE(Checked(dialog, 2));
    // The header state is 0 for no rows checked, 1 for some and 2 for all; here two of three are
    // checked.
    EXPECT_EQ(dialog.Header()->checkedState(), 1);

    // The search button refreshes the list, and the marks must come back without another
    // SetRecordChannels call.
    QTest::mouseClick(dialog.Form()->m_buttonSearch, Qt::LeftButton);
    EXPECT_TRUE(Checked(dialog, 0));
    EXPECT_FALSE(Checked(dialog, 1));
    EXPECT_TRUE(Checked(dialog, 2));

    // The handlers are called directly: the first sets every row, the second brings the header
    // state in line with the rows.
    dialog.OnListHeaderCheckChange(true);
    dialog.OnItemCheckStateChange(dialog.Form()->m_tableServerList, QModelIndex());
    EXPECT_EQ(dialog.Header()->checkedState(), 2);
    dialog.OnListHeaderCheckChange(false);
    dialog.OnItemCheckStateChange(dialog.Form()->m_tableServerList, QModelIndex());
    EXPECT_EQ(dialog.Header()->checkedState(), 0);

    RefPtr<IVMSList> rows(IVMSList::CreateObject());
    EXPECT_EQ(dialog.GetServerList(nullptr), -1);
    ASSERT_EQ(dialog.GetServerList(rows.get()), 0);
    // All rows were unchecked just above, so a count of 3 shows that the list holds every row, not
    // just the checked ones.
    EXPECT_EQ(rows->GetCount(), 3);
}

TEST_F(RecordServerEditTest, TheConfigureIconOpensTheDialogOfAnOnlineServerOnly)
{
    RecordServerEdit dialog(nullptr, m_server);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // the device page knows the second server online; the others are not reached
    DevicesStatusServices::SetOnlineResolver([this](uint32_t id) { return id == m_ids[1] ? 1 : 0; });
    QString opened;
    // The timer is armed before the click because a modal dialog may keep the click from
    // returning; its event loop still fires the timer, which notes the title and closes the
    // dialog. With no such dialog open, the cast gives null and the title stays empty.
    const auto watch = [&opened] {
        QTimer::singleShot(300, [&opened] {
            if (auto* config = qobject_cast<PageRecordServerConfig*>(QApplication::activeModalWidget())) {
                opened = config->GetTitle();
                config->reject();
            }
        });
    };
    watch();
    ClickConfigure(dialog, 0);
    // 400 ms outlasts the 300 ms timer, so the watch has fired before its result is read.
    QTest::qWait(400);
    EXPECT_TRUE(opened.isEmpty());
    watch();
    ClickConfigure(dialog, 1);
    QTest::qWait(400);
    // The resolver captures this fixture, so it must be cleared before the fixture is destroyed.
    DevicesStatusServices::SetOnlineResolver(nullptr);
    EXPECT_EQ(opened, QStringLiteral("K3737_RecordServer : 127.0.0.11"));
}
