#pragma once

#include "settings/config/OptionBlockPage.h"

#include <QList>

class QCheckBox;

// The tool-bar page: whether the window tool bar shows from the start, and which buttons the tool bars
// of live-view and playback windows carry (button codes, one number space for both).
class ToolbarConfig : public OptionBlockPage
{
    Q_OBJECT
public:
    ToolbarConfig(int kind, SysConfig* owner);

    int Save() override;
    void OptionToUI(JXC::OptionBlock* block) override;
    void UIToOption(JXC::OptionBlock* block) override;

    // The boxes in box order (the order codes are written in).
    QList<QCheckBox*> LiveBoxes() const;
    QList<QCheckBox*> PlaybackBoxes() const;

protected:
    bool ShownDiffers() override;
};
