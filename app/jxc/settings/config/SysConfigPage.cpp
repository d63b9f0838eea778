/*
 * Keeps a process-wide list of live pages and carries a save through to the rest of the client. A
 * page enters the list when constructed and leaves it when destroyed at the latest. SaveSequence
 * writes the widgets into the block, saves it, lets SyncSiblings refill the other pages of the
 * same kind, and commits the signal last, so listeners run after those pages were refilled.
 */
#include "settings/config/SysConfigPage.h"

#include "settings/SettingsText.h"
#include "settings/config/SysConfig.h"

#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/JXCOptions.h"
#include "Plimsa/NotifierManager.h"

namespace {
constexpr int kNoticeWarning = 1;
constexpr char kNoticeExtra[] = "#";

QList<SysConfigPage*>& Live()
{
    static QList<SysConfigPage*> pages;
    return pages;
}
} // namespace

SysConfigPage::SysConfigPage(int kind, SysConfig* owner) : QObject(nullptr), m_kind(kind), m_owner(owner)
{
    Live().append(this);
}

SysConfigPage::~SysConfigPage()
{
    Unregister(this);
}

Ui::SysConfig* SysConfigPage::Form() const
{
    return m_owner ? m_owner->GetForm() : nullptr;
}

int SysConfigPage::Attach(IJXCallback* listener)
{
    return ConfigChangedSignal().Attach(listener);
}

int SysConfigPage::Detach(IJXCallback* listener)
{
    return ConfigChangedSignal().Detach(listener);
}

void SysConfigPage::Unregister(SysConfigPage* page)
{
    Live().removeOne(page);
}

QList<SysConfigPage*> SysConfigPage::LivePages()
{
    return Live();
}

void SysConfigPage::OnConfigChanged(int code)
{
    OptionToUI(nullptr);
}

void SysConfigPage::SyncSiblings()
{
    // A copy, so a page added or removed while the others refill does not disturb the loop.
    const QList<SysConfigPage*> pages = Live();
    for (SysConfigPage* page : pages) {
        if (page != this && page->GetKind() == m_kind)
            page->OptionToUI(m_option);
    }
}

void SysConfigPage::NotifyChanged()
{
    ConfigChangedSignal().Commit(nullptr, uint32_t(m_kind));
}

int SysConfigPage::SaveSequence()
{
    UIToOption(nullptr);
    const int result = m_option ? m_option->save() : kSaveFailed;
    // Siblings and listeners are updated even when the save failed, because the block in memory
    // already holds the new values.
    SyncSiblings();
    NotifyChanged();
    return result;
}

void SysConfigPage::NotifyUnsaved(const char* titleKey)
{
    ZODUD::NotifierManager::instance().notify(
        SettingsText("K2352_Unsaved"),
        QStringLiteral("%1 %2").arg(SettingsText("K2353_ChangesLost"), SettingsText(titleKey)),
        kNoticeWarning, QString::fromLatin1(kNoticeExtra));
}
