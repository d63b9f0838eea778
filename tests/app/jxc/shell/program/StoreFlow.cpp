/*
 * Opens the device page and polls its model on a timer until rows appear or the polls run out,
 * then logs what it found and closes the window. Both ways out log one line and call close once.
 */
#include "StoreFlow.h"

#include "device/page/DevManagerForm.h"
#include "device/page/DeviceDataModel.h"
#include "shell/VMSMainWindow.h"
#include "shell/controlpanel/PageControlPanel.h"

#include "Dovrel/IVMSDataDEV.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>

namespace StoreFlow {
namespace {
constexpr int kPageDevices = 2;
constexpr int kPollMs = 100;
// The rows come with the page's initial data; a page that has none by then has none to show.
constexpr int kRowPolls = 100;
} // namespace

void ListDevices(VMSMainWindow* window, void (*log)(const QString&),
                 std::function<void(VMSMainWindow*)> close)
{
    window->GetControlPanel()->OnOpenPage(kPageDevices, false);
    DevManagerForm* page = nullptr;
    for (QWidget* widget : QApplication::allWidgets()) {
        if ((page = qobject_cast<DevManagerForm*>(widget)))
            break;
    }
    if (!page) {
        log(QStringLiteral("devlist page=0"));
        return close(window);
    }
    // The page owns the timer and is the connection's context, so polling ends if the page is
    // destroyed. The counter is shared because the lambda cannot change its own captures.
    auto* poll = new QTimer(page);
    auto polls = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, page, [window, page, poll, polls, log, close]() {
        DeviceDataModel* model = page->GetDeviceModel();
        // An empty model is given 100 polls of 100 ms, about 10 seconds; the hundredth falls
        // through and logs rows=0.
        if (model->GetRowCount() == 0 && ++*polls < kRowPolls)
            return;
        poll->stop();
        QStringList names;
        QStringList addresses;
        for (int row = 0; row < model->GetRowCount(); ++row) {
            // Rows of another type are skipped, so rows= can exceed the number of names.
            if (auto* device = dynamic_cast<IVMSDataDEV*>(model->GetRowData(row))) {
                names << device->GetName();
                addresses << device->GetAddress();
            }
        }
        log(QStringLiteral("devlist rows=%1 names=[%2] addresses=[%3]")
                .arg(model->GetRowCount())
                .arg(names.join(QLatin1Char(' ')), addresses.join(QLatin1Char(' '))));
        close(window);
    });
    poll->start(kPollMs);
}
} // namespace StoreFlow
