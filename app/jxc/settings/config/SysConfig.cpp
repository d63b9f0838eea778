/*
 * Builds the settings pages over one form, keeps them by list row, and routes the list, the
 * buttons and configuration signals to them. A list selection or ShowPageByKind ends in
 * OnSwitchPage, which checks rights, records the current row, refills the page and raises its
 * widget. Save, restore and hiding then act on the page of that row. The pages work on the form's
 * widgets, so the form must outlive them, and the stack widgets must be known before the first
 * switch.
 */
#include "settings/config/SysConfig.h"

#include "settings/SettingsText.h"
#include "settings/config/AlarmConfig.h"
#include "settings/config/CommonConfig.h"
#include "settings/config/EmailConfig.h"
#include "settings/config/ExportImportConfig.h"
#include "settings/config/FileConfig.h"
#include "settings/config/PlaybackConfig.h"
#include "settings/config/ToolbarConfig.h"
#include "settings/config/VideoConfig.h"

#include "ui_SysConfig.h"

#include "base/DevicesStatusServices.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/IJXCallback.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSPermWidget.h"

#include <QListWidget>

namespace {
constexpr int kNoticeSuccess = 0;
constexpr int kNoticeFailure = 1;
constexpr char kNoticeExtra[] = "#";
constexpr uint32_t kRowMask = 0xff;
constexpr int kEmbeddedLeftMargin = 18;
constexpr int kFormTopMargin = 26;
constexpr int kFormRightMargin = 18;
constexpr int kUserListFlag = 1;

void Notify(const char* title, const char* text, int level)
{
    ZODUD::NotifierManager::instance().notify(SettingsText(title), SettingsText(text), level,
                                              QString::fromLatin1(kNoticeExtra));
}
} // namespace

SysConfig::SysConfig(QWidget* parent) : QWidget(parent), m_form(new Ui::SysConfig)
{
    m_form->setupUi(this);
    // Listed in row order, because the loop below takes the position as the row. CreatePages
    // already switches to a page and needs this table filled.
    QWidget* const widgets[] = {m_form->CommonOption, m_form->FileSaveOption,    m_form->PreviewOption,
                                m_form->VideoOption,  m_form->AlarmOption,       m_form->ToolbarOption,
                                m_form->EmailOption,  m_form->ExportImportOption};
    for (int row = RowCommon; row <= RowExportImport; ++row)
        m_pageWidgets[row] = widgets[row];
    CreatePages();
    // Created and attached after the pages exist, so a signal that arrives at once finds them in
    // place.
    m_callback = IJXCallback::Create(this, &SysConfig::OnConfigSignal);
    JXCConfiguration::GetJXCConfig()->Attach(m_callback);
}

SysConfig::~SysConfig()
{
    JXCConfiguration::GetJXCConfig()->Detach(m_callback);
    m_callback->Release();
    for (auto& entry : m_pages) {
        // Taken off the live list before the delete, so a page is not listed while its subclass
        // part is being destroyed; the base destructor's own Unregister then changes nothing.
        SysConfigPage::Unregister(entry.second);
        delete entry.second;
    }
    m_pages.clear();
    delete m_form;
}

void SysConfig::CreatePages()
{
    m_form->listWidget->setDragEnabled(false);
    m_pages[RowCommon] = new CommonConfig(SysConfigPage::KindCommon, this);
    m_pages[RowFileSave] = new FileConfig(SysConfigPage::KindFileSave, this);
    m_pages[RowPlayback] = new PlaybackConfig(SysConfigPage::KindPlayback, this);
    m_pages[RowVideo] = new VideoConfig(SysConfigPage::KindVideo, this);
    m_pages[RowAlarmSound] = new AlarmConfig(SysConfigPage::KindAlarmSound, this);
    m_pages[RowToolbar] = new ToolbarConfig(SysConfigPage::KindToolbar, this);
    m_pages[RowEmail] = new EmailConfig(SysConfigPage::KindEmail, this);
    m_pages[RowExportImport] = new ExportImportConfig(SysConfigPage::KindExportImport, this);
    // Keys the form cannot carry as they stand.
    m_form->listWidget->item(RowEmail)->setText(SettingsText("K2300_E-MAIL"));
    m_form->listWidget->item(RowToolbar)->setHidden(true);
    ApplyUserRights();
    for (int row = 0; row < m_form->listWidget->count(); ++row) {
        QListWidgetItem* item = m_form->listWidget->item(row);
        item->setToolTip(item->text());
    }
    connect(m_form->listWidget, &QListWidget::currentRowChanged, this, &SysConfig::OnSwitchPage);
    connect(m_form->btnSave, &QPushButton::clicked, this, &SysConfig::OnSave);
    connect(m_form->btnDefault, &QPushButton::clicked, this, &SysConfig::OnRestore);
    m_form->listWidget->setCurrentRow(RowCommon);
    m_form->btnDefault->setFocusPolicy(Qt::NoFocus);
    // The list does not announce a row that was already current.
    OnSwitchPage(RowCommon);
}

// Both conditions must hold: user type 3 is refused even with the right, and other types are
// refused without it.
bool SysConfig::MayExportImport()
{
    return ZODUD::VMSPermWidget::GetUserType() != kRestrictedUserType &&
           ZODUD::VMSPermWidget::VerifyUserPermission(kRightSystemConfiguration);
}

void SysConfig::ApplyUserRights()
{
    // the logged-in user's own record in the user list: a user of the restricted type does not see the row
    const QString name = DAVIrovude::GetUser();
    // Without a server, a user name or a matching entry this stays false and the row stays
    // visible; OnSwitchPage still checks MayExportImport when the row is chosen.
    bool restricted = false;
    JXCServer* server = DevicesStatusServices::Server();
    if (server && !name.isEmpty()) {
        RefPtr<IVMSList> users(IVMSList::CreateObject());
        JXCGetUserList(server, users.get(), kUserListFlag);
        for (int i = 0; i < users->GetCount() && !restricted; ++i) {
            const auto* user = dynamic_cast<const IVMSDataUSR*>(users->At(i));
            restricted = user && user->GetName() == name && user->GetType() == kRestrictedUserType;
        }
    }
    m_form->listWidget->item(RowExportImport)->setHidden(restricted);
}

SysConfigPage* SysConfig::GetPage(int row) const
{
    const auto it = m_pages.find(row);
    return it == m_pages.end() ? nullptr : it->second;
}

// A row without a page, such as the -1 a list reports when nothing is selected, is ignored.
// Choosing the current row again skips CheckUnsaved but still calls Reload.
void SysConfig::OnSwitchPage(int row)
{
    SysConfigPage* page = GetPage(row);
    if (!page)
        return;
    if (row == RowExportImport && !MayExportImport()) {
        Notify("K2356_Fail", "K4755_ErrNoPri", kNoticeFailure);
        // Signals are blocked so that putting the selection back does not call this slot again.
        // From row 1, a refused click on row 7 returns the list to row 1 with m_current unchanged.
        const bool blocked = m_form->listWidget->blockSignals(true);
        m_form->listWidget->setCurrentRow(m_current);
        m_form->listWidget->blockSignals(blocked);
        return;
    }
    if (row != m_current) {
        if (SysConfigPage* left = GetCurrentPage())
            left->CheckUnsaved(false);
    }
    const bool noButtons = row == RowExportImport;
    m_form->btnDefault->setVisible(!noButtons);
    m_form->btnSave->setVisible(!noButtons);
    m_current = row;
    page->Reload();
    // the row is the stack index while the frame holds every page; a reduced frame holds fewer widgets
    m_form->stackWidgetSysConfig->setCurrentWidget(m_pageWidgets[row]);
}

// The list keeps its rows, so the numbers of the other rows stay valid. m_current is not changed
// here; if its row is removed, GetCurrentPage returns null until OnSwitchPage picks a remaining
// one, as PreviewPageConfigure does.
void SysConfig::RemovePages(std::initializer_list<int> rows)
{
    for (int row : rows) {
        const auto it = m_pages.find(row);
        if (it != m_pages.end()) {
            // The page goes before its widgets, so SyncSiblings does not refill a page whose
            // widgets are gone.
            SysConfigPage::Unregister(it->second);
            delete it->second;
            m_pages.erase(it);
        }
        if (QWidget* widget = m_pageWidgets[row]) {
            m_form->stackWidgetSysConfig->removeWidget(widget);
            delete widget;
        }
    }
}

void SysConfig::OnSave()
{
    SysConfigPage* page = GetCurrentPage();
    if (!page)
        return;
    const int result = page->Save();
    emit sigSave();
    if (result == SysConfigPage::kSaved)
        Notify("K2354_Success", "K2355_SaveSuccessfully", kNoticeSuccess);
    else if (result == SysConfigPage::kSaveFailed)
        Notify("K2356_Fail", "K2357_SaveFailed", kNoticeFailure);
}

void SysConfig::OnRestore()
{
    if (SysConfigPage* page = GetCurrentPage())
        page->Restore();
}

void SysConfig::OnHidden()
{
    if (SysConfigPage* page = GetCurrentPage()) {
        // The comparison has to come before Reload, which overwrites the edited widgets.
        page->CheckUnsaved(true);
        page->Reload();
    }
}

void SysConfig::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    OnHidden();
}

long SysConfig::OnConfigSignal(uint32_t code, intptr_t param, IJXRef* data, IJXRef* object)
{
    if (code & JXCConfiguration::kCodeReloaded)
        OnConfigSwitched();
    // A frame that shows a single page beside video keeps it; only the full frame follows such requests.
    const int row = int(code & kRowMask);
    // The low eight bits carry the row: 0x10001 gives 1. Moving the list selection goes through
    // OnSwitchPage and its rights check; if that row is already current, nothing is emitted and
    // the page is not reloaded.
    if ((code & JXCConfiguration::kCodeShowRow) && !m_embedded && GetPage(row))
        m_form->listWidget->setCurrentRow(row);
    return 0;
}

void SysConfig::OnConfigSwitched()
{
    for (auto& entry : m_pages)
        entry.second->OnConfigChanged(int(JXCConfiguration::kCodeReloaded));
}

void SysConfig::HidePageList()
{
    m_embedded = true;
    m_form->listWidget->hide();
}

void SysConfig::ShowPageList()
{
    m_embedded = false;
    m_form->listWidget->show();
}

// Kinds and rows are numbered apart, so the pages are searched: kind 4, KindCommon, is found in
// row 0. OnSwitchPage is called directly, which also works with the list hidden.
void SysConfig::ShowPageByKind(int kind)
{
    for (const auto& entry : m_pages) {
        if (entry.second->GetKind() == kind) {
            OnSwitchPage(entry.first);
            return;
        }
    }
}

void SysConfig::SetEmbeddedMargins()
{
    m_form->formLayoutPreview->setContentsMargins(kEmbeddedLeftMargin, kFormTopMargin, kFormRightMargin, 0);
}

// The cast relies on CreatePages putting a PlaybackConfig in this row; the result is null once the
// row is removed.
PlaybackConfig* SysConfig::GetPlaybackConfig() const
{
    return static_cast<PlaybackConfig*>(GetPage(RowPlayback));
}

VideoConfig* SysConfig::GetVideoConfig() const
{
    return static_cast<VideoConfig*>(GetPage(RowVideo));
}
