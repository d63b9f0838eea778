#pragma once

#include "cell/live/CoaxialRules.h"

#include "JXBase/RefPtr.h"
#include "Plimsa/FrameLessDialog.h"
#include "VAZavu/JXDevice.h"

#include <cstdint>
#include <memory>

class DeviceCallQueue;
class IVMSDataDEV;
class QToolButton;

namespace Ui {
class CoaxialCtrl;
}

// Steers the analog cameras behind a recorder over their coaxial cable: direction, zoom, focus and iris,
// on one channel or on every listed channel. The live view copies a window's device into the panel's
// record, sets the requested channel and binds it; the panel keeps the device open until it closes. The
// device is opened and steered by a call queue off the GUI thread, in the order of the operator's presses.
class CoaxialCtrl : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    explicit CoaxialCtrl(QWidget* parent = nullptr);
    ~CoaxialCtrl() override;

    // The panel's own device record, which the live view copies a device into.
    IVMSDataDEV* GetCoaxDevice() const { return m_device.get(); }
    // From 0; -1 asks for none.
    void SetRequestedChannel(int channel) { m_requestedChannel = channel; }
    int GetRequestedChannel() const { return m_requestedChannel; }
    // Fills the channel list from the record, selects the requested channel and queues the opening of the
    // record's address (closing an earlier handle). A device that cannot be opened leaves the buttons idle.
    void BindCoaxDevice();
    void SelectRequestedChannel();
    // The last opening answered and succeeded.
    bool IsDeviceOpen() const { return m_open; }
    // Device calls queued and not answered yet (the opening and the commands).
    int PendingCalls() const;
    Ui::CoaxialCtrl* GetForm() const { return m_ui; }

signals:
    // The opening's answer: 0, or the device's code.
    void deviceOpened(int result);

public slots:
    void onBtnClicked();
    void onBtnPressed();
    void onBtnRelease();
    void OnClose() override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Retranslate();
    // Which button sent the signal (none: not one of the panel's tool buttons).
    bool SenderButton(CoaxialRules::CoaxButton* button) const;
    void SendOption(CoaxialRules::CoaxOption option);
    void CloseDevice();

    // The open device, used by the queue's calls only, one at a time; closed with its last call.
    struct Link;

    Ui::CoaxialCtrl* m_ui;
    DeviceCallQueue* m_calls;
    std::shared_ptr<Link> m_link;
    bool m_open = false;
    RefPtr<IVMSDataDEV> m_device;
    int m_requestedChannel = -1;
    uint64_t m_channelMask = 0;
    int m_analogCount = 0;
};
