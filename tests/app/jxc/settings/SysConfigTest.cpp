// The system configuration frame: its rows, buttons, save reports, the configuration object's requests,
// frames kept in step, embedded frames and unsaved edits dropped on hiding.
#include "SettingsFixture.h"

#include "settings/SettingsText.h"
#include "settings/config/CommonConfig.h"
#include "settings/config/PreviewPageConfigure.h"
#include "settings/config/SysConfigPage.h"
#include "settings/config/VideoConfig.h"

#include "ui_SysConfig.h"

#include "support/LocalServer.h"

#include "Dovrel/IVMSDataUSR.h"
#include "JXBase/IJXCallback.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/JXCOptions.h"

#include <QDir>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

namespace {
using Frame = SysConfig;
} // namespace

using SysConfigTest = SettingsFixture;

TEST_F(SysConfigTest, RowsButtonsAndTheRestrictedUser)
{
    Frame* frame = NewFrame();
    Ui::SysConfig* form = frame->GetForm();
    // A hidden row still counts: the list keeps 8 items with the toolbar row out of sight, so the
    // later rows keep their numbers and one index serves the list, the stack and GetPage.
    ASSERT_EQ(form->listWidget->count(), 8);
    EXPECT_TRUE(form->listWidget->item(SysConfig::RowToolbar)->isHidden());
    EXPECT_FALSE(form->listWidget->item(SysConfig::RowExportImport)->isHidden());
    EXPECT_EQ(form->listWidget->item(SysConfig::RowEmail)->text(), SettingsText("K2300_E-MAIL"));
    // Rows and page kinds are two numberings that agree only in part: rows 1, 2, 3, 5 and 7 hold
    // the kind of the same number, but rows 0, 4 and 6 hold kinds 4, 6 and 0. A caller with a kind
    // in hand must not use it as a row.
    const int kinds[] = {4, 1, 2, 3, 6, 5, 0, 7};
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(frame->GetPage(row)->GetKind(), kinds[row]) << row;
    EXPECT_EQ(frame->GetCurrentRow(), 0);
    EXPECT_EQ(form->stackWidgetSysConfig->currentIndex(), 0);

    frame->resize(1190, 740);
    // isVisible() is true only when the parents are shown too, so without this the button checks
    // below would say nothing about the selected row.
    frame->show();
    form->listWidget->setCurrentRow(SysConfig::RowExportImport);
    EXPECT_FALSE(form->btnSave->isVisible());
    EXPECT_FALSE(form->btnDefault->isVisible());
    form->listWidget->setCurrentRow(SysConfig::RowVideo);
    EXPECT_TRUE(form->btnSave->isVisible());
    EXPECT_EQ(form->stackWidgetSysConfig->currentIndex(), SysConfig::RowVideo);

    // A user of type 3, logged in and so found in the user list, does not see the export and import row,
    // nor reaches it by a request.
    std::unique_ptr<TempDataDir> store;
    JXCHandle server = nullptr;
    ASSERT_EQ(OpenLocalServer(store, server, false), 0);
    RefPtr<IVMSDataUSR> clerk(IVMSDataUSR::CreateObject());
    clerk->SetName(QStringLiteral("clerk"));
    clerk->SetType(SysConfig::kRestrictedUserType);
    clerk->SetPwd(QStringLiteral("Clerk-Pass-42"));
    ASSERT_EQ(JXCAddUser(server, clerk.get()), 0);
    // The provider is set through a static call and is not tied to a frame, so it is taken back at
    // the end. An ASSERT added before that reset would return early and leave the clerk in force
    // for later tests.
    DAVIrovude::SetUserProvider([] { return QStringLiteral("clerk"); });
    SetUser({10}, SysConfig::kRestrictedUserType);
    // Made only after the provider and the user type are in place, so that the row is judged for
    // the clerk; the first frame was built before that.
    Frame* restricted = NewFrame();
    EXPECT_TRUE(restricted->GetForm()->listWidget->item(SysConfig::RowExportImport)->isHidden());
    JXCConfiguration::GetJXCConfig()->OnSwitchConfig(SysConfig::RowExportImport);
    EXPECT_NE(restricted->GetCurrentRow(), SysConfig::RowExportImport);
    EXPECT_TRUE(Noticed(SettingsText("K4755_ErrNoPri")));
    DAVIrovude::SetUserProvider(nullptr);
    CloseLocalServer(store, server, false);
}

TEST_F(SysConfigTest, ConfigurationRequestsSelectAndReload)
{
    Frame* frame = NewFrame();
    Frame* embedded = NewFrame();
    // With its list hidden the frame stands for one fixed page, which is what makes it ignore the
    // row request sent below, while the frame with a list follows it.
    embedded->HidePageList();
    embedded->ShowPageByKind(SysConfigPage::KindVideo);
    JXCConfiguration* config = JXCConfiguration::GetJXCConfig();

    config->OnSwitchConfig(SysConfig::RowAlarmSound); // code 0x10004
    EXPECT_EQ(frame->GetCurrentRow(), SysConfig::RowAlarmSound);
    EXPECT_EQ(frame->GetForm()->listWidget->currentRow(), SysConfig::RowAlarmSound);
    // A frame beside video keeps its single page.
    EXPECT_EQ(embedded->GetCurrentRow(), SysConfig::RowVideo);

    // The low part of the code picks the row. Here it is 9, past the last row, 7, so the selection
    // stays where the request before left it.
    frame->OnConfigSignal(0x10009, 0, nullptr, nullptr); // no such row
    EXPECT_EQ(frame->GetCurrentRow(), SysConfig::RowAlarmSound);

    // Code 2 shows the stored blocks again on every page, hidden ones included.
    config->GetVideoOption().displayScale = 4;
    // Both blocks are changed in memory without a save, so the widgets can only follow through the
    // reload. With 1 alone in the list, PLocate has to come out checked and PPause clear.
    config->GetToolBarOption().liveButtons = {1};
    frame->OnConfigSignal(0x10002, 0, nullptr, nullptr);
    EXPECT_EQ(frame->GetForm()->videoratio->currentIndex(), 4);
    EXPECT_TRUE(frame->GetForm()->PLocate->isChecked());
    EXPECT_FALSE(frame->GetForm()->PPause->isChecked());
    // The same code does two things: it reloads the pages and also selects the row it names.
    EXPECT_EQ(frame->GetCurrentRow(), SysConfig::RowPlayback);
}

TEST_F(SysConfigTest, SaveReportsAfterTheSignalAndTellsListeners)
{
    Frame* frame = NewFrame();
    QStringList order;
    QObject::connect(frame, &SysConfig::sigSave, [&order] { order << QStringLiteral("sigSave"); });
    frame->GetForm()->listWidget->setCurrentRow(SysConfig::RowCommon);
    frame->GetForm()->restorelast->setChecked(true);
    // Notices are counted from here, so that earlier ones do not blur the result. The click is
    // handled before mouseClick returns, and the entry added after it tells how many notices this
    // one save raised.
    const int notices = m_notices.size();
    QTest::mouseClick(frame->GetForm()->btnSave, Qt::LeftButton);
    order << QStringLiteral("notices=%1").arg(m_notices.size() - notices);
    EXPECT_EQ(order, (QStringList{QStringLiteral("sigSave"), QStringLiteral("notices=1")}));
    EXPECT_EQ(m_notices.last().text, SettingsText("K2355_SaveSuccessfully"));
    EXPECT_EQ(m_notices.last().level, 0);
    EXPECT_EQ(Codes(), (QList<uint32_t>{SysConfigPage::KindCommon}));
    EXPECT_TRUE(JXCConfiguration::GetJXCConfig()->GetCommonOption().restoreLast);

    // The stored file cannot be written: the frame reports it, the listeners still hear the kind.
    ASSERT_TRUE(QFile::remove(JXCConfiguration::GetJXCConfig()->FilePath()));
    // A folder in the file's place makes the write fail whatever the access rights of the user
    // running the test. The file has to be removed first, since mkpath cannot create a folder over
    // it.
    ASSERT_TRUE(QDir().mkpath(JXCConfiguration::GetJXCConfig()->FilePath()));
    frame->GetForm()->listWidget->setCurrentRow(SysConfig::RowVideo);
    ClickSave(frame);
    EXPECT_EQ(m_notices.last().text, SettingsText("K2357_SaveFailed"));
    EXPECT_EQ(m_notices.last().level, 1);
    // Listeners are told the kind even when the write failed, so hearing a kind does not prove
    // that the file holds the new values.
    EXPECT_EQ(Codes().last(), uint32_t(SysConfigPage::KindVideo));
}

TEST_F(SysConfigTest, FramesOpenAtOnceStayInStep)
{
    Frame* settings = NewFrame();
    Frame* playback = NewFrame();
    settings->GetForm()->listWidget->setCurrentRow(SysConfig::RowVideo);
    playback->HidePageList();
    playback->ShowPageByKind(SysConfigPage::KindVideo);
    // An edit in the other frame's common page that nobody saved.
    playback->GetForm()->verifypwd->setChecked(!playback->GetForm()->verifypwd->isChecked());
    const bool otherEdit = playback->GetForm()->verifypwd->isChecked();

    settings->GetForm()->videoratio->setCurrentIndex(2);
    ClickSave(settings);
    EXPECT_EQ(playback->GetForm()->videoratio->currentIndex(), 2);
    // Only the page of the saved kind is refreshed in the other frame. Reloading all its pages
    // would throw away the unsaved edit made above.
    EXPECT_EQ(playback->GetForm()->verifypwd->isChecked(), otherEdit);

    // Unregistering a page that is out of the list already changes nothing.
    SysConfigPage* page = settings->GetPage(SysConfig::RowVideo);
    // Taken before both calls: the first removes one entry and the second finds none, so the size
    // drops by 1 and not by 2.
    const int live = SysConfigPage::LivePages().size();
    SysConfigPage::Unregister(page);
    SysConfigPage::Unregister(page);
    EXPECT_EQ(SysConfigPage::LivePages().size(), live - 1);
}

TEST_F(SysConfigTest, EmbeddedFrameShowsOnePageByKind)
{
    Frame* frame = NewFrame();
    frame->HidePageList();
    frame->SetEmbeddedMargins();
    frame->ShowPageByKind(SysConfigPage::KindVideo);
    EXPECT_EQ(frame->GetForm()->stackWidgetSysConfig->currentIndex(), SysConfig::RowVideo);
    // ShowPageByKind turns the stack but leaves the hidden list on its old row. In an embedded
    // frame the page shown is therefore told by GetCurrentRow, not by the list's current row.
    EXPECT_EQ(frame->GetForm()->listWidget->currentRow(), SysConfig::RowCommon);
    // The kinds run from 0 to 7, so 8 matches no page and the one shown before stays.
    frame->ShowPageByKind(8);
    EXPECT_EQ(frame->GetCurrentRow(), SysConfig::RowVideo);
    int left = 0;
    frame->GetForm()->formLayoutPreview->getContentsMargins(&left, nullptr, nullptr, nullptr);
    EXPECT_EQ(left, 18);
    EXPECT_EQ(frame->GetVideoConfig(), frame->GetPage(SysConfig::RowVideo));
}

TEST_F(SysConfigTest, HidingDropsUnsavedEditsWithANotice)
{
    Frame* frame = NewFrame();
    frame->show();
    frame->GetForm()->listWidget->setCurrentRow(SysConfig::RowVideo);
    const int stored = JXCConfiguration::GetJXCConfig()->GetVideoOption().displayScale;
    // Picks an index that differs from the stored one, or there would be no edit to drop: a stored
    // 1 gives 2, a stored 4 gives 1.
    frame->GetForm()->videoratio->setCurrentIndex(stored == 1 ? 2 : 1);
    frame->hide();
    ASSERT_FALSE(m_notices.isEmpty());
    EXPECT_EQ(m_notices.last().title, SettingsText("K2352_Unsaved"));
    EXPECT_TRUE(m_notices.last().text.contains(SettingsText("K6860_VideoSetting")));
    EXPECT_EQ(frame->GetForm()->videoratio->currentIndex(), stored);

    // Nothing changed: no notice.
    const int notices = m_notices.size();
    // The first hide put the stored value back, so this round starts without edits and must stay
    // silent.
    frame->show();
    frame->hide();
    EXPECT_EQ(m_notices.size(), notices);
}

TEST_F(SysConfigTest, ThePreviewFrameHoldsThePlaybackPageAlone)
{
    PreviewPageConfigure frame;
    Ui::SysConfig* form = frame.GetForm();
    EXPECT_TRUE(form->listWidget->isHidden());
    EXPECT_EQ(frame.GetCurrentRow(), SysConfig::RowPlayback);
    EXPECT_EQ(form->stackWidgetSysConfig->currentWidget(), form->PreviewOption);
    for (int row : {SysConfig::RowCommon, SysConfig::RowFileSave, SysConfig::RowVideo,
                    SysConfig::RowAlarmSound, SysConfig::RowToolbar, SysConfig::RowEmail})
        EXPECT_EQ(frame.GetPage(row), nullptr) << row;
    EXPECT_EQ(form->stackWidgetSysConfig->count(), 2);

    // Its save writes the playback block and tells only that kind.
    form->leditDelay->setText(QStringLiteral("23"));
    ClickSave(&frame);
    EXPECT_EQ(JXCConfiguration::GetJXCConfig()->GetPlaybackOption().playDelay, 23);
    EXPECT_EQ(Codes(), (QList<uint32_t>{SysConfigPage::KindPlayback}));
}
