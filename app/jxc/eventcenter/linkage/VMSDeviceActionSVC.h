#pragma once

#include "eventcenter/linkage/VMSLinkAgeSVCImpl.h"

#include <functional>

// Carries out the device actions of an alarm (the device's alarm output) on its worker, one event a pass,
// so that a slow or absent device holds up neither the GUI thread nor the other actions.
class VMSDeviceActionSVC : public VMSLinkAgeSVCImpl
{
    Q_OBJECT
public:
    // Switches the event's alarm output on; 0 or the device call's code.
    using AlarmOutSwitch = std::function<int(const IVMSEvent* event)>;

    explicit VMSDeviceActionSVC(AlarmOutSwitch alarmOut = nullptr);
    ~VMSDeviceActionSVC() override;

    int OnLinkageEvent(IVMSEvent* event, int flags, bool urgent) override;
    int GetKind() override { return LINKAGE_SVC_DEVICE; }
    int OnWork() override;

    // The device call behind the default switch: the event device's CGI, alarm output on.
    static int SwitchAlarmOutOn(const IVMSEvent* event);

signals:
    // An action that failed, with the device call's code.
    void SignalActionFailed(QString deviceName, int output, int code);

private:
    AlarmOutSwitch m_alarmOut;
};
