// The classic playback test window on a simulated NVR of nine channels with yesterday's recordings: for
// looking at the engine, the search panel and the time axis with a real mouse (or X input under Xvfb).
#include "ClassicTestWindow.h"

#include "playback/classic/panel/RecordSearch.h"
#include "playback/classic/engine/CDisplayManager.h"

#include "base/DevicesStatusServices.h"
#include "shell/AppStyleSheet.h"
#include "support/DevsimLauncher.h"
#include "support/TempDataDir.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/VMSPermWidget.h"
#include "Plimsa/VMSTranslator.h"

#include <QApplication>
#include <QDateEdit>

#include <cstdio>

#include "ui_RecordSearch.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    AppStyleSheet::Apply(QCoreApplication::applicationDirPath());
    auto* english = new VMSTranslator(&app);
    english->LoadLanguage(QStringLiteral("en"));
    QCoreApplication::installTranslator(english);
    constexpr int kChannels = 9;
    DevsimLauncher devsim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                           QString::number(kChannels), QStringLiteral("--password"),
                           QStringLiteral("Play@sim:1"), QStringLiteral("--smart"), QStringLiteral("all")});
    if (!devsim.Start()) {
        std::fprintf(stderr, "classicwindow: devsim did not start: %s\n", qPrintable(devsim.Error()));
        return 1;
    }
    TempDataDir data;
    JXCInitialize();
    JXCHandle server = nullptr;
    if (JXCCreateServer(&server, data.path()) != 0)
        return 1;
    DevicesStatusServices::SetServer(server);
    ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetName(QStringLiteral("Hall NVR"));
    device->SetType(VMS_DEV_NVR);
    device->SetProtocal(QStringLiteral("tovi"));
    device->SetAddress(QStringLiteral("127.0.0.1"));
    device->SetIPPort(static_cast<uint16_t>(devsim.httpPort()));
    device->SetUser(devsim.user());
    device->SetPwd(devsim.password());
    device->SetOnline(1);
    device->SetChanNumber(kChannels);
    device->UpdateDeviceURL();
    if (JXCCreateData(server, VMS_CAT_DEVICE, device.get()) != 0)
        return 1;
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    for (int i = 1; i <= kChannels; ++i) {
        RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
        channel->SetDeviceId(device->GetID());
        channel->SetChnIndex(i);
        channel->SetChnName(QStringLiteral("Cam %1").arg(i));
        channel->SetStatus(VMS_CHN_ONLINE);
        list->Add(channel.get());
    }
    if (JXCBatchAddChn(server, list.get(), true) != 0)
        return 1;
    int rc = 0;
    {
        ClassicTestWindow window;
        window.Panel()->Form()->m_dateEdit->setDate(QDate::currentDate().addDays(-1));
        if (app.arguments().contains(QStringLiteral("--nine"))) {
            // every channel in its own window, as the nine-window check asks
            RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
            JXCGetGroup(server, IVMSDataGRP::kDefaultGroupId, group.get());
            for (int i = 0; i < group->GetVideoItemCount() && i < ClassicTestWindow::kWindows; ++i)
                window.OpenChannel(group->GetVideoItemByIndex(i)->GetID(), group->GetID(), i);
        }
        QObject::connect(&window, &ClassicTestWindow::sigWindowPlayed, [](int wnd, int result) {
            std::printf("window %d played %d\n", wnd, result);
            std::fflush(stdout);
        });
        window.resize(1400, 860);
        window.show();
        rc = app.exec();
    }
    DevicesStatusServices::SetServer(nullptr);
    JXCDeleteServer(server);
    JXCInvalidate();
    return rc;
}
