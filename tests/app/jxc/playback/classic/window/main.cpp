// The classic playback test window on a simulated NVR of nine channels with yesterday's recordings: for
// looking at the engine, the search panel and the time axis with a real mouse (or X input under Xvfb).
#include "ClassicTestWindow.h"

#include "playback/classic/panel/RecordSearch.h"
#include "playback/classic/engine/CDisplayManager.h"

#include "support/StoredNvr.h"
#include "support/WindowProgram.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/VMSPermWidget.h"

#include <QApplication>
#include <QDateEdit>

#include <cstdio>

#include "ui_RecordSearch.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    WindowProgram program(app, "classicwindow");
    constexpr int kChannels = 9;
    if (!program.StartDevsim({QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
                              QString::number(kChannels), QStringLiteral("--password"),
                              QStringLiteral("Play@sim:1"), QStringLiteral("--smart"),
                              QStringLiteral("all")}) ||
        !program.OpenServer())
        return 1;
    const JXCHandle server = program.Server();
    ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
    RefPtr<IVMSDataDEV> device;
    if (StoreSimDevice(server, program.Devsim(), StoredNvr{QStringLiteral("Hall NVR"), kChannels}, device) !=
        0)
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
    return rc;
}
