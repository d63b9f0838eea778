/*
 * Opens the device dialogs when a page asks for them through the AppRequests signals.
 * AnswerDeviceDialogs connects one free function to each signal, with context as the receiver, so
 * the connections end when that object goes. The parent in a request owns the dialog and is also
 * where an open preview is looked up again, so no pointer is kept here. A request with a null
 * parent opens nothing.
 */
#include "shell/DeviceDialogs.h"

#include "base/AppRequests.h"
#include "device/maintenance/RemoteConfigurationDialog.h"
#include "device/tools/DeviceDetailInfo.h"
#include "device/tools/PreviewForm.h"

#include "Dovrel/IVMSDataDEV.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QWidget>

namespace {
// The preview a parent opened before, if any.
PreviewForm* PreviewOf(QWidget* parent)
{
    // Direct children only, so that the preview of a nested page is not taken for this parent's
    // own.
    return parent ? parent->findChild<PreviewForm*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void OpenPreview(QWidget* parent, IVMSData* record)
{
    if (!parent || !record)
        return;
    PreviewForm* preview = PreviewOf(parent);
    // A preview the parent still has is filled again, not doubled, so PreviewChanged has one form
    // to find.
    if (!preview)
        preview = new PreviewForm(parent);
    QElapsedTimer setup;
    setup.start();
    preview->SetPreviewData(record, false, false);
    qDebug() << ">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>setup time==>" << setup.elapsed();
    preview->exec(ZODUD::ShowModalWindow);
}

void PreviewChanged(QWidget* parent, IVMSData* record, bool reload)
{
    // The cast gives null for a null record and for one that is not a device; both end at the
    // check below, as does a preview showing another device.
    auto* device = dynamic_cast<IVMSDataDEV*>(record);
    PreviewForm* preview = PreviewOf(parent);
    if (!device || !preview || preview->GetDeviceID() != device->GetID())
        return;
    if (reload)
        emit preview->SignalSubDevChanged(device->GetID());
    else if (device->GetChanNumber() != 0)
        preview->SetPreviewData(device, true, false);
}

void OpenRemoteConfiguration(QWidget* parent, int deviceId)
{
    // A new dialog on the asking page: closed while it loads, it stays for its worker and shows again on the
    // next request, instead of joining a worker that waits on a silent device.
    if (parent)
        RemoteConfigurationDialog::Run(parent, deviceId);
}
void OpenDetail(QWidget* parent, IVMSData* device)
{
    if (!parent || !device)
        return;
    DeviceDetailInfo detail(parent);
    // Any result but 0 ends the request before a window shows.
    if (detail.SetDevice(device) != 0)
        return;
    detail.OnRefreshBtnClick();
    detail.exec(ZODUD::ShowModalWindow);
}
} // namespace

void AnswerDeviceDialogs(QObject* context)
{
    AppRequests& requests = AppRequests::Instance();
    QObject::connect(&requests, &AppRequests::sigOpenDevicePreview, context, &OpenPreview);
    QObject::connect(&requests, &AppRequests::sigDevicePreviewChanged, context, &PreviewChanged);
    QObject::connect(&requests, &AppRequests::sigOpenRemoteConfiguration, context, &OpenRemoteConfiguration);
    QObject::connect(&requests, &AppRequests::sigOpenDeviceDetail, context, &OpenDetail);
}
