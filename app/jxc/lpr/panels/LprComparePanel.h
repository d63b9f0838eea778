#pragma once

#include "lpr/panels/LprPanelBase.h"

namespace Ui {
class LprComparePanel;
}

// The column beside the live video: the four newest plates that are on an allow or block list or that a
// recorder classified, each with its coloured list names.
class LprComparePanel : public LprPanelBase
{
    Q_OBJECT
public:
    explicit LprComparePanel(QWidget* parent = nullptr);
    ~LprComparePanel() override;

    bool IsComparePanel() const override { return true; }
    Ui::LprComparePanel* GetForm() const { return m_ui; }

signals:
    void sigMoreClicked(int kind);

private:
    Ui::LprComparePanel* m_ui;
};
