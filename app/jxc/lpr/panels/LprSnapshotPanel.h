#pragma once

#include "lpr/panels/LprPanelBase.h"

namespace Ui {
class LprSnapshotPanel;
}

// The strip under the live video: the four newest plates of every open channel, collapsible to a bar.
// Its height follows its width (0.16 of it plus the header).
class LprSnapshotPanel : public LprPanelBase
{
    Q_OBJECT
public:
    static constexpr double kHeightRatio = 0.16;
    static constexpr int kHeaderHeight = 48;

    explicit LprSnapshotPanel(QWidget* parent = nullptr);
    ~LprSnapshotPanel() override;

    void ToggleContent();
    bool IsExpanded() const { return m_expanded; }
    QSize sizeHint() const override;
    Ui::LprSnapshotPanel* GetForm() const { return m_ui; }

signals:
    void sigMoreClicked(int kind);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Ui::LprSnapshotPanel* m_ui;
    bool m_expanded = true;
};
