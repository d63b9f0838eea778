#pragma once

#include "Plimsa/FrameLessDialog.h"

namespace Ui {
class smartplaybacksetting;
}

// The smart playback parameters: skip what lies outside the focus periods, the speeds outside and inside
// them, and the seconds played before and after each. The dialog keeps nothing: the page fills it and
// reads the values back once it was accepted.
class smartplaybacksetting : public ZODUD::FrameLessDialog
{
    Q_OBJECT

public:
    static constexpr int kMaxPrePlaySeconds = 600;
    static constexpr int kDefaultPrePlaySeconds = 5;

    explicit smartplaybacksetting(QWidget* parent = nullptr);
    ~smartplaybacksetting() override;

    void SetValues(bool skip, int nonFocusSpeed, int focusSpeed, int advance, int delay);
    bool IsSkipNonFocus() const;
    int GetNonFocusSpeed() const;
    int GetFocusSpeed() const;
    int GetPrePlayAdvance() const;
    int GetPrePlayDelay() const;

    Ui::smartplaybacksetting* Form() const { return m_ui; }

private:
    void InitControls();

    Ui::smartplaybacksetting* m_ui;
};
