#pragma once

#include "settings/config/OptionBlockPage.h"

// The playback page: where recordings are searched, skipping of unfocused windows with the speeds of
// focused and unfocused windows, and the two pre-play values; further fields of the block keep hidden
// widgets. The playback page and the classic playback frame embed it beside their video.
class PlaybackConfig : public OptionBlockPage
{
    Q_OBJECT
public:
    PlaybackConfig(int kind, SysConfig* owner);

    // Defaults in memory, shown, and announced at once (without saving).
    void Restore() override;
    void OptionToUI(JXC::OptionBlock* block) override;
    void UIToOption(JXC::OptionBlock* block) override;

signals:
    void searchLocationChanged(int location);

public slots:
    // Follows the source chosen elsewhere, without saving.
    void setSearchLocation(int location);

protected:
    bool ShownDiffers() override;
};
