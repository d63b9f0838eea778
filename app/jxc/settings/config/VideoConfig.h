#pragma once

#include "settings/config/OptionBlockPage.h"

#include <QString>

// The video page: record file format and length, picture format, snapshot interval and count, display
// scale, decoder, smart rule display and the play mode with its delay. Live view embeds it beside its
// video; its code 3 makes the players re-apply their display settings.
class VideoConfig : public OptionBlockPage
{
    Q_OBJECT
public:
    VideoConfig(int kind, SysConfig* owner);

    int Save() override;
    void OptionToUI(JXC::OptionBlock* block) override;
    void UIToOption(JXC::OptionBlock* block) override;
    // A fisheye window being dewarped keeps its own scale and shows no smart rules (SetFisheyeLock: the live
    // view's name).
    void SetFisheyeMode(bool on);
    void SetFisheyeLock(bool on) { SetFisheyeMode(on); }

public slots:
    void OnPlayModeChanged(int index);
    void OnPlayDelayChanged(QString text);

private:
    void ShowDelay(bool show);

protected:
    bool ShownDiffers() override;
};
