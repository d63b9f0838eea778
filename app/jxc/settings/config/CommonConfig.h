#pragma once

#include "settings/config/SysConfigPage.h"

// The common page: log keep time (hidden), start with the last state, start with the system (applied to
// the system at once), full screen at start and confirmation on exit.
class CommonConfig : public SysConfigPage
{
    Q_OBJECT
public:
    CommonConfig(int kind, SysConfig* owner);

    void Reload() override;
    int Save() override;
    void Restore() override;
    void CheckUnsaved(bool warn) override;
    void OptionToUI(JXC::OptionBlock* block) override;
    void UIToOption(JXC::OptionBlock* block) override;

public slots:
    // Keeps the full-screen choice in memory (no save, no notice).
    void OnFullscreenPreview();
};
