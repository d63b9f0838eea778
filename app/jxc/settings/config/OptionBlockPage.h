#pragma once

#include "settings/config/SysConfigPage.h"

// A page that edits its option block as a whole: reload shows the stored block, restore puts the defaults
// in memory and shows them, save is the usual sequence, and leaving with changes names the page in a
// notice. Pages with more to do on one of these steps override it.
class OptionBlockPage : public SysConfigPage
{
    Q_OBJECT
public:
    OptionBlockPage(int kind, SysConfig* owner, const char* titleKey);

    void Reload() override;
    int Save() override;
    void Restore() override;
    void CheckUnsaved(bool warn) override;

protected:
    // Whether the widgets hold other values than the stored block, in the fields worth a warning.
    virtual bool ShownDiffers() = 0;

private:
    const char* const m_titleKey;
};
