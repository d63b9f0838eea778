#include "device/page/DeviceWebPageOpener.h"

#include "base/DevicesStatusServices.h"
#include "device/page/DevicePageRules.h"

#include "Dovrel/DeviceWebPage.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Plimsa/Customization.h"
#include "Plimsa/DesktopOpener.h"
#include "Plimsa/MultiMessageBox.h"

#include <QCoreApplication>

using namespace DevicePageRules;

namespace {
void ShowDeviceError(uint32_t code)
{
    ZODUD::MultiMessageBox::Notify(QCoreApplication::translate("DevManagerForm", "K4505_Fail"),
                                   DeviceErrorText(code), 1);
}
} // namespace

void OpenDeviceWebPage(IVMSData* record)
{
    auto* device = dynamic_cast<IVMSDataDEV*>(record);
    if (!device)
        return;
    if (const uint32_t refusal = RefuseWebPage(device); refusal != kAllowed)
        return ShowDeviceError(refusal);
    QUrl address;
    if (device->IsCloudTunnel()) {
        if (device->GetUser().isEmpty() || device->GetPwd().isEmpty())
            return ShowDeviceError(kErrNotSupported);
        if (device->IsFromShare() && device->GetShareState() == 0)
            return ShowDeviceError(kErrShared);
        const QString web = ZODUD::Customization().GetCloudWebAddr();
        if (web.isEmpty())
            return ShowDeviceError(kErrNotSupported);
        // The cloud page's automatic log-in would carry the credentials in its query: the operator logs in
        // on the page instead.
        address = QUrl(web);
    } else {
        // The device's automatic log-in page takes a recoverable password in its address: open the plain
        // page.
        address = DeviceWebPageAddress(device, DevicesStatusServices::CgiUrl(device));
    }
    address.setUserInfo(QString());
    DesktopOpener::Open(address);
}
