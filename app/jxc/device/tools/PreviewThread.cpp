/*
 * Builds a stream address from a device's credentials, address, port and TLS flag and plays it in
 * one view of the panel player. The thread body makes a single pass and returns; OpenView can also
 * be called directly with another device or stream. The destructor stops the thread before the
 * members its body reads are destroyed.
 */
#include "device/tools/PreviewThread.h"

#include "base/DevicesStatusServices.h"
#include "device/tools/DeviceStreamUrl.h"

#include "Dovrel/IVMSDataDEV.h"

namespace {
constexpr int kStopWaitS = 30;
constexpr int kNoDevice = -4;
} // namespace

PreviewThread::PreviewThread(IVMSDataDEV* device, JXPANELVIEW panelView)
    : CJXThread(nullptr, 0, kStopWaitS), m_panelView(panelView), m_device(RefPtr<IVMSDataDEV>::Share(device))
{
}

PreviewThread::~PreviewThread()
{
    // the body uses the members below
    ThreadStop();
}

int PreviewThread::OnThreadRun()
{
    CloseView();
    OpenView(m_device.get(), m_stream);
    return 0;
}

void PreviewThread::CloseView()
{
    if (!m_panelView)
        return;
    JXPanelViewStop(m_panelView, kView);
    JXPanelViewClose(m_panelView, kView);
}

int PreviewThread::OpenView(IVMSDataDEV* device, int stream)
{
    // Tested before CloseView below, so a null device returns -4 without this method touching the
    // view.
    if (!device)
        return kNoDevice;
    const QString url = DeviceStreamUrl(device->GetUser(), device->GetPwd(), device->GetAddress(),
                                        device->GetIPPort(), kChannel, stream, device->IsTls())
                            .ToString();
    CloseView();
    JXPLAYER player = JXPanelViewGetPlayer(m_panelView, kView);
    const QByteArray key = DevicesStatusServices::DefaultAccessKey().toUtf8();
    JXPlayerSetKey(player, key.constData(), key.constData(), key.constData());
    JXPanelViewOpen(m_panelView, kView, url.toUtf8().constData());
    return JXPanelViewStart(m_panelView, kView);
}
