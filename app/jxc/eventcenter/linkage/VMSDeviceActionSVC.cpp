/*
 * Switches on a device's alarm output when an alarm starts. OnLinkageEvent filters the events and
 * queues the ones that name an output, and the worker then takes one per OnWork pass and hands it
 * to m_alarmOut. A nonzero code is logged and signalled, and the event is not queued again. The
 * queue's reference travels with the event, so OnWork must release it.
 */
#include "eventcenter/linkage/VMSDeviceActionSVC.h"

#include "Plimsa/Applicatioin.h"
#include "base/DevicesStatusServices.h"
#include "cell/media/DeviceControlWrappers.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSEvent.h"
#include "Dovrel/VMSDBG.h"
#include "JXBase/RefPtr.h"

namespace {
constexpr int kNoDevice = -6;
} // namespace

VMSDeviceActionSVC::VMSDeviceActionSVC(AlarmOutSwitch alarmOut)
    : m_alarmOut(alarmOut ? std::move(alarmOut) : AlarmOutSwitch(SwitchAlarmOutOn))
{
    // Comes last because the worker may call OnWork, and through it m_alarmOut, straight away.
    ThreadStart();
}

VMSDeviceActionSVC::~VMSDeviceActionSVC()
{
    // The worker has to end before m_alarmOut is destroyed, which happens ahead of the base
    // destructor's own stop.
    ThreadStop();
}

int VMSDeviceActionSVC::OnLinkageEvent(IVMSEvent* event, int, bool urgent)
{
    if (event && event->GetCode() == VMS_EVENT_START && event->GetEventACT().alarmOut != 0)
        Enqueue(event, urgent);
    return 0;
}

int VMSDeviceActionSVC::OnWork()
{
    IVMSEvent* event = TakeAt(0);
    if (!event)
        return 0;
    const int output = event->GetEventACT().alarmOut;
    const int code = m_alarmOut(event);
    if (code != 0) {
        VMSDBG_Printf_f(0x7fff, 1, "VMSDeviceActionSVC::OnWork", "alarm output %d of device %u failed: %d",
                        output, event->GetDevID(), code);
        emit SignalActionFailed(event->GetDeviceName(), output, code);
    }
    // Gives back the reference TakeAt passed on, after the failure branch has read the event for
    // the last time.
    event->Release();
    return 0;
}

int VMSDeviceActionSVC::SwitchAlarmOutOn(const IVMSEvent* event)
{
    ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp();
    if (!event || !app)
        return kNoDevice;
    RefPtr<IVMSData> record;
    if (JXCGetVMSObject(app->GetServer(), VMS_OBJ_DEV, event->GetDevID(), record.out()) != 0 || !record)
        return kNoDevice;
    const QByteArray cgi = DevicesStatusServices::CgiUrl(static_cast<IVMSDataDEV*>(record.get())).toUtf8();
    if (cgi.isEmpty())
        return kNoDevice;
    return SetAlarmOutput(cgi, event->GetEventACT().alarmOut, -1, 1);
}
