#pragma once

#include "Plimsa/PageMainWindow.h"

namespace ZODUD
{
// A page window on another monitor; a locked one is not recalled.
class AuxiliaryWindow : public PageMainWindow
{
    Q_OBJECT
public:
    explicit AuxiliaryWindow(QWidget* parent = nullptr);

    bool IsLocked() const { return m_locked; }
    void SetLocked(bool locked) { m_locked = locked; }
    // Takes the pages out before the window closes (they belong to their owner).
    void OnDeleteAuxiliary(AuxiliaryWindow* window);

public slots:
    void OnRecall() override;
    void on_btnClose_clicked();

private:
    bool m_locked = false;
};
} // namespace ZODUD
