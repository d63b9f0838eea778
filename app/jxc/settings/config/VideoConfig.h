#pragma once

#include "settings/config/SysConfigPage.h"

#include <QString>

// The video page: record file format and length, picture format, snapshot interval and count, display
// scale, decoder, smart rule display and the play mode with its delay. Live view embeds it beside its
// video; its code 3 makes the players re-apply their display settings.
class VideoConfig : public SysConfigPage
{
    Q_OBJECT
public:
    VideoConfig(int kind, SysConfig* owner);

    void Reload() override;
    int Save() override;
    void Restore() override;
    void CheckUnsaved(bool warn) override;
    void OptionToUI(JXC::OptionBlock* block) override;
    void UIToOption(JXC::OptionBlock* block) override;
    // A fisheye window being dewarped keeps its own scale and shows no smart rules.
    void SetFisheyeMode(bool on);

public slots:
    void OnPlayModeChanged(int index);
    void OnPlayDelayChanged(QString text);

private:
    void ShowDelay(bool show);
};
