#pragma once

#include "settings/config/OptionBlockPage.h"

// The common page: log keep time (hidden), start with the last state, start with the system (applied to
// the system at once), full screen at start and confirmation on exit.
class CommonConfig : public OptionBlockPage
{
    Q_OBJECT
public:
    CommonConfig(int kind, SysConfig* owner);

    void OptionToUI(JXC::OptionBlock* block) override;
    void UIToOption(JXC::OptionBlock* block) override;

public slots:
    // Keeps the full-screen choice in memory (no save, no notice).
    void OnFullscreenPreview();

protected:
    bool ShownDiffers() override;
};
