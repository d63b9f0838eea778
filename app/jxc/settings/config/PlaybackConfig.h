#pragma once

#include "settings/config/SysConfigPage.h"

// The playback page: where recordings are searched, skipping of unfocused windows with the speeds of
// focused and unfocused windows, and the two pre-play values; further fields of the block keep hidden
// widgets. The playback page and the classic playback frame embed it beside their video.
class PlaybackConfig : public SysConfigPage
{
    Q_OBJECT
public:
    PlaybackConfig(int kind, SysConfig* owner);

    void Reload() override;
    int Save() override;
    // Defaults in memory, shown, and announced at once (without saving).
    void Restore() override;
    void CheckUnsaved(bool warn) override;
    void OptionToUI(JXC::OptionBlock* block) override;
    void UIToOption(JXC::OptionBlock* block) override;

signals:
    void searchLocationChanged(int location);

public slots:
    // Follows the source chosen elsewhere, without saving.
    void setSearchLocation(int location);
};
