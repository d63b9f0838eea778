#pragma once

#include "Plimsa/FrameLessDialog.h"

#include <cstdint>
#include <memory>

namespace Ui {
class PageRecordServerDiskStatus;
}

// Shows the state flag word of one record-server disk as twelve named flags, each 1 (set) or 0.
class PageRecordServerDiskStatus : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    static constexpr uint32_t kInitialState = 0x100;
    static constexpr int kMinWidth = 220;
    static constexpr int kMaxWidth = 450;

    explicit PageRecordServerDiskStatus(QWidget* parent = nullptr);
    ~PageRecordServerDiskStatus() override;

    void SetDiskState(uint32_t flags) { m_state = flags; }
    void RefreshDiskState();
    Ui::PageRecordServerDiskStatus* Form() const { return m_ui.get(); }

private:
    std::unique_ptr<Ui::PageRecordServerDiskStatus> m_ui;
    uint32_t m_state = kInitialState;
};
