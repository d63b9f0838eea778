/*
 * Runs the reload, save, restore and leave steps on the block given to SetOption, which a subclass
 * must call before any of these runs.
 */
#include "settings/config/OptionBlockPage.h"

#include "Plimsa/JXCOptions.h"

OptionBlockPage::OptionBlockPage(int kind, SysConfig* owner, const char* titleKey)
    : SysConfigPage(kind, owner), m_titleKey(titleKey)
{
}

void OptionBlockPage::Reload()
{
    OptionToUI(nullptr);
}

int OptionBlockPage::Save()
{
    return SaveSequence();
}

void OptionBlockPage::Restore()
{
    Option()->reset(true);
    OptionToUI(nullptr);
}

void OptionBlockPage::CheckUnsaved(bool warn)
{
    if (warn && ShownDiffers())
        NotifyUnsaved(m_titleKey);
}
