/*
 * Adds an ONVIF and an RTSP device through the add dialog, plays their channels in the live view
 * and follows what happens when first the RTSP device and then the ONVIF stream goes away and
 * returns. RunDeviceStreamFlow reads the connection data and creates the flow, which builds its
 * whole list of steps at once and hands it to FlowSteps. A step is a name, a condition to wait for
 * and an action. The actions pass results on through a few members: whether the form is filled,
 * which window plays which device, and a clock. Log lines start with "streamflow".
 */
#include "DeviceStreamFlow.h"

#include "DeviceAddSteps.h"
#include "LiveChannelStep.h"
#include "PlayingCells.h"
#include "ProgramFlow.h"
#include "StagedFlow.h"

#include "support/PaintedTexts.h"
#include "support/WidgetClicks.h"

#include "base/VMSTableDevDelegate.h"
#include "device/page/DeviceDataModel.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Plimsa/VMSPagedFilterModel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QHeaderView>
#include <QTableWidget>

namespace {
// Milliseconds between two checks of a step's condition.
constexpr int kPollMs = 100;
// The limit handed to the step runner, 60 seconds. EditCell takes a tenth of it, 6 seconds, for a
// cell editor to open.
constexpr int kStepLimitMs = 60000;
// Used as the exact number of stored channels and playing windows, as the least number of rows in
// the group, and as the number of windows to open.
constexpr int kChannels = 3; // the ONVIF device's two, the RTSP device's one
const QString kTag = QStringLiteral("streamflow");

using WidgetClicks::ClickCenter;
using WidgetClicks::Visible;

// Filled from the devices file. A device whose line is absent leaves its strings empty.
struct Setup
{
    QString onvifPort;
    QString onvifPassword;
    QString rtspPort;
    // Typed into the second column of the form's channel table.
    QString rtspPath;
    QString folder; // where custom.ini is
};

// Conditions and actions look the page and the dialog up anew, because the lambdas are built
// before those widgets show.
class DeviceStreamFlow : public ProgramFlow
{
public:
    // The callback given to NewSteps is the way out of a stuck run: it pictures the window and
    // then calls done, so the caller hears of the end in that case too.
    DeviceStreamFlow(VMSMainWindow* window, Setup setup, std::function<void(const QString&)> log,
                     std::function<void()> done, QString shots)
        : ProgramFlow(window, kTag, std::move(log), std::move(done), std::move(shots)),
          m_setup(std::move(setup)), m_steps(NewSteps(kPollMs, kStepLimitMs, [this] {
              SettledShot(QStringLiteral("stream-stuck"), m_window);
              m_done();
          }))
    {
        // Started in the body, when all members are initialised, as the steps read and write those
        // declared after m_steps.
        m_steps->Start(BuildSteps());
    }

protected:
    // Sums the run up in one line, for example rows=[onvif:1 rtsp:0] playing=2.
    QString State() const override
    {
        return QStringLiteral("rows=[%1] playing=%2").arg(Rows(), QString::number(Playing()));
    }

private:
    // Null while the page is hidden, for instance behind the live view; Device searches the
    // window's children instead and so works then too.
    static DevManagerForm* Page() { return Visible<DevManagerForm>(); }

    // The device of that protocol as the device page's model holds it (the page need not show).
    IVMSDataDEV* Device(const QString& protocol) const
    {
        auto* page = m_window->findChild<DevManagerForm*>();
        DeviceDataModel* model = page ? page->GetDeviceModel() : nullptr;
        // A missing page leaves model null, which ends the loop before its first round. The
        // protocol is compared exactly, so callers pass it in lower case as the model gives it.
        for (int row = 0; model && row < model->GetRowCount(); ++row) {
            auto* device = dynamic_cast<IVMSDataDEV*>(model->GetRowData(row));
            if (device && device->GetProtocal() == protocol)
                return device;
        }
        return nullptr;
    }

    // A device not in the table counts as not online, just like one in any state other than 1.
    bool Online(const QString& protocol) const
    {
        const IVMSDataDEV* device = Device(protocol);
        return device && device->IsOnline() == 1;
    }

    // Gives protocol:state pairs, with -1 for a device not in the table: "onvif:1 rtsp:-1" while
    // just the first has been added.
    QString Rows() const
    {
        QStringList rows;
        for (const char* protocol : {"onvif", "rtsp"}) {
            const IVMSDataDEV* device = Device(QLatin1String(protocol));
            rows
                << QStringLiteral("%1:%2").arg(QLatin1String(protocol)).arg(device ? device->IsOnline() : -1);
        }
        return rows.join(QLatin1Char(' '));
    }

    // Zero while the live view is hidden, so a condition on it cannot pass before the page is up.
    static int Playing()
    {
        PagePreview* page = Visible<PagePreview>();
        return page ? PlayingCells(page->GetVideoPanel()) : 0;
    }

    // Null for a hidden page and for index -1, the value WindowOf gives when it finds nothing.
    static PreviewCell* Window(int index)
    {
        PagePreview* page = Visible<PagePreview>();
        return page && index >= 0 ? page->GetVideoPanel()->LiveCell(index) : nullptr;
    }

    // The window that plays a channel of the device of that protocol, -1 when none does.
    int WindowOf(const QString& protocol) const
    {
        const IVMSDataDEV* device = Device(protocol);
        PagePreview* page = Visible<PagePreview>();
        // The lowest matching index wins. For the ONVIF device with its two channels that is the
        // first of its two windows.
        for (int i = 0; device && page && i < page->GetVideoPanel()->GetCellCount(); ++i) {
            const PreviewCell* cell = page->GetVideoPanel()->LiveCell(i);
            if (cell && cell->Channel().deviceId == device->GetID())
                return i;
        }
        return -1;
    }

    // What the window shows at its centre, its lines joined by "|".
    static QString Shown(int index)
    {
        // Empty when there is no such window.
        PreviewCell* cell = Window(index);
        return cell ? PaintedTexts::At(cell, cell->rect().center()).join(QLatin1Char('|')) : QString();
    }

    // A double click opens the cell's editor; the text typed in goes in with Return.
    static void EditCell(QTableWidget* table, int column, const QString& text)
    {
        // Works on row 0, whose item in that column must exist already.
        const QRect cell = table->visualItemRect(table->item(0, column));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        // The editor is recognised by the focus moving from the table to another widget. The wait
        // runs the event loop, so step conditions can be checked meanwhile; that is why the caller
        // clears m_filled first.
        QTest::qWaitFor(
            [table] { return QApplication::focusWidget() && QApplication::focusWidget() != table; },
            kStepLimitMs / 10);
        QWidget* editor = QApplication::focusWidget();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }

    // The steps for one device: open the dialog, fill the form, for RTSP enter the channel, press
    // Add. The opening step waits until no add dialog is visible, so the second device starts
    // after the first one's dialog has gone.
    QList<Step> AddSteps(const QString& protocol)
    {
        using namespace DeviceAddSteps;
        const bool rtsp = protocol == QLatin1String("rtsp");
        QList<Step> steps = {
            {QStringLiteral("open-add-%1").arg(protocol),
             [] { return Page() && !Visible<AddDeviceDialog>() && Page()->IsReady(); },
             [this, rtsp] {
                 // Still true from the device before; without the reset the later steps of this
                 // one would take the new form for filled.
                 m_filled = false;
                 // the RTSP entry shows when custom.ini in the current folder says so: the program's folder
                 // is shared by every test, so the dialog reads the one of this run's data folder
                 const QString current = QDir::currentPath();
                 // The current folder belongs to the whole process, so it is changed around this
                 // one click and put back straight after it.
                 if (rtsp)
                     QDir::setCurrent(m_setup.folder);
                 ClickCenter(Page()->findChild<QPushButton*>(QStringLiteral("m_BtnAdd")));
                 QDir::setCurrent(current);
             }},
            {QStringLiteral("fill-%1").arg(protocol),
             [] { return Visible<AddDeviceDialog>() && Visible<AddDeviceDialog>()->GetCurrentForm(); },
             [this, protocol, rtsp] {
                 QWidget* form = nullptr;
                 ActiveDialog(&form);
                 ChooseType(form, QStringLiteral("NVR"));
                 auto* protocols = form->findChild<QComboBox*>(QStringLiteral("cbxDevicePro"));
                 // The list may spell the protocol in other letter case, such as "ONVIF" for
                 // onvif. The list's own spelling is kept for the click. Without a match it stays
                 // empty, and the log shows empty brackets.
                 QString entry;
                 for (int i = 0; i < protocols->count(); ++i)
                     if (protocols->itemText(i).compare(protocol, Qt::CaseInsensitive) == 0)
                         entry = protocols->itemText(i);
                 m_log(QStringLiteral("%1 protocol-entry %2=[%3]").arg(kTag, protocol, entry));
                 WidgetClicks::ClickComboEntry(protocols, entry);
                 // The device is named after its protocol, and the RTSP one is given no password.
                 TypeDevice(form, {protocol, rtsp ? m_setup.rtspPort : m_setup.onvifPort,
                                   rtsp ? QString() : m_setup.onvifPassword});
                 // Adds a row to the channel table; the rtsp-path step waits for exactly one.
                 if (rtsp)
                     ClickCenter(form->findChild<QPushButton*>(QStringLiteral("btnAddRtspChn")));
                 // the clicks above wait in event loops of their own: the next step waits for them
                 m_filled = true;
             }},
        };
        if (rtsp) {
            // Put in for RTSP alone, whose channel is entered by hand as a name and a path.
            steps += Step{QStringLiteral("rtsp-path"),
                          [this] {
                              auto* table = Visible<QTableWidget>();
                              return m_filled && table && table->rowCount() == 1;
                          },
                          [this] {
                              // Cleared while the two cells are edited, because EditCell runs the
                              // event loop and the add step could otherwise go ahead with a
                              // half-typed row.
                              m_filled = false;
                              auto* table = Visible<QTableWidget>();
                              EditCell(table, 0, QStringLiteral("Door"));
                              EditCell(table, 1, m_setup.rtspPath);
                              m_filled = true;
                          }};
        }
        // For ONVIF a filled form is enough. For RTSP both texts must also have reached the
        // table's items, which shows that the cell editors have handed them over.
        steps += Step{QStringLiteral("add-%1").arg(protocol),
                      [rtsp, this] {
                          if (!m_filled)
                              return false;
                          if (!rtsp)
                              return true;
                          auto* table = Visible<QTableWidget>();
                          return table && table->item(0, 0) && table->item(0, 1) &&
                                 table->item(0, 0)->text() == QLatin1String("Door") &&
                                 table->item(0, 1)->text() == m_setup.rtspPath;
                      },
                      [this] {
                          // Pictured before the press, as the dialog closes after a successful
                          // add.
                          SettledShot(QStringLiteral("stream-form"), Visible<AddDeviceDialog>());
                          ClickCenter(Visible<AddDeviceDialog>()->GetAddButton());
                      }};
        return steps;
    }

    QList<Step> BuildSteps()
    {
        // Keeps the first of the two steps, the one that resizes the window and opens the device
        // page. The second would press Add by itself, whereas AddSteps does that with the folder
        // switched.
        QList<Step> steps = DeviceAddSteps::OpenAddDialog(m_window, QSize(1600, 900)).mid(0, 1);
        steps += AddSteps(QStringLiteral("onvif"));
        steps += AddSteps(QStringLiteral("rtsp"));
        steps += {
            {QStringLiteral("online"),
             [this] {
                 // The dialog must be gone, both devices online and exactly 3 channels stored
                 // before the live view is opened.
                 return !Visible<AddDeviceDialog>() && Online(QStringLiteral("onvif")) &&
                        Online(QStringLiteral("rtsp")) && StagedFlow::StoredChannels() == kChannels;
             },
             [this] {
                 m_log(QStringLiteral("%1 online rows=[%2]").arg(kTag, Rows()));
                 ClickLiveViewButton(m_window);
             }},
        };
        // n is captured by value, so the three steps keep 0, 1 and 2 after the loop has ended.
        for (int n = 0; n < kChannels; ++n) {
            steps += Step{QStringLiteral("open-%1").arg(n),
                          [n] {
                              PagePreview* page = Visible<PagePreview>();
                              const QModelIndex group = FirstGroupChannel(page).parent();
                              // Waits for the whole group, at least 3 rows, and for window n to
                              // exist: n = 2 needs 3 cells or more.
                              return page && page->GetPreviewData() && group.isValid() &&
                                     page->GetGroupTree()->GetModel()->rowCount(group) >= kChannels &&
                                     page->GetVideoPanel()->GetCellCount() > n;
                          },
                          [n] {
                              PagePreview* page = Visible<PagePreview>();
                              // Window n is clicked before row n of the group, so that the three
                              // channels go to three different windows.
                              QWidget* cell = page->GetVideoPanel()->GetCellByIndex(n, false);
                              QTest::mouseClick(cell, Qt::LeftButton, Qt::NoModifier, cell->rect().center());
                              JXCGroupTreeView* tree = page->GetGroupTree();
                              const QModelIndex group = FirstGroupChannel(page).parent();
                              WidgetClicks::ClickRow(tree, tree->GetModel()->index(n, 0, group), true);
                          }};
        }
        steps += {
            {QStringLiteral("playing"), [] { return Playing() == kChannels; },
             [this] {
                 SettledShot(QStringLiteral("stream-playing"), m_window);
                 // Noted while the channel plays; the next steps watch this window by its index.
                 // If it were -1, the offline step could not pass.
                 m_rtspWindow = WindowOf(QStringLiteral("rtsp"));
                 m_log(QStringLiteral("%1 playing=%2 rows=[%3]").arg(kTag).arg(Playing()).arg(Rows()));
                 // Measures the time from here until the RTSP device is seen offline.
                 m_clock.start();
             }},
            // the test takes the RTSP server away now; its window closes once the device is off line
            {QStringLiteral("rtsp-offline"),
             [this] {
                 // Two things must both have happened: the device reads as not online, and its
                 // window has left the working state.
                 return !Online(QStringLiteral("rtsp")) && Window(m_rtspWindow) &&
                        !Window(m_rtspWindow)->TestState(CELL_STATE_WORKING);
             },
             [this] {
                 // The ONVIF state and the playing count stand beside the elapsed milliseconds, to
                 // show whether the other device was touched by the loss.
                 m_log(QStringLiteral("%1 rtsp offline after=%2 playing=%3 onvif=%4")
                           .arg(kTag)
                           .arg(m_clock.elapsed())
                           .arg(Playing())
                           .arg(Online(QStringLiteral("onvif")) ? 1 : 0));
                 m_log(QStringLiteral("%1 rtsp window=[%2]").arg(kTag, Shown(m_rtspWindow)));
                 SettledShot(QStringLiteral("stream-offline"), m_window);
                 // Restarted, so the next "after" counts from the offline report and not from the
                 // start of playing.
                 m_clock.start();
             }},
            // ... and brings it back
            {QStringLiteral("rtsp-back"),
             [this] { return Online(QStringLiteral("rtsp")) && Playing() == kChannels; },
             [this] {
                 m_log(QStringLiteral("%1 rtsp back after=%2 playing=%3")
                           .arg(kTag)
                           .arg(m_clock.elapsed())
                           .arg(Playing()));
                 SettledShot(QStringLiteral("stream-back"), m_window);
                 // Looked up now that all three windows play again; the two ONVIF steps are about
                 // this one.
                 m_onvifWindow = WindowOf(QStringLiteral("onvif"));
             }},
            // the test stops the ONVIF camera's RTSP server now; its web services go on answering
            {QStringLiteral("onvif-stream-away"),
             [this] {
                 // The device must still be online while its window has no picture and carries an
                 // error code. That tells a lost stream from a lost device.
                 const PreviewCell* cell = Window(m_onvifWindow);
                 const ZODUD::RenderView* view = cell ? cell->GetRenderView(0) : nullptr;
                 return Online(QStringLiteral("onvif")) && view && !view->HasPicture() &&
                        cell->DisplayInfo().errorCode != 0;
             },
             [this] {
                 m_log(QStringLiteral("%1 onvif stream away online=%2 window=[%3]")
                           .arg(kTag)
                           .arg(Online(QStringLiteral("onvif")) ? 1 : 0)
                           .arg(Shown(m_onvifWindow)));
                 SettledShot(QStringLiteral("stream-onvif-away"), m_window);
             }},
            {QStringLiteral("onvif-stream-back"), [] { return Playing() == kChannels; },
             [this] {
                 m_log(QStringLiteral("%1 onvif stream back playing=%2").arg(kTag).arg(Playing()));
                 // The regular end; a stuck run reaches the same callback from the constructor's
                 // handler.
                 m_done();
             }},
        };
        return steps;
    }

    Setup m_setup;
    FlowSteps* m_steps;
    QElapsedTimer m_clock;
    // True once the clicks and keys of the current form are through. The fill and path actions set
    // it as their last act, and the later steps of the same device wait for it.
    bool m_filled = false;
    // Cell indexes in the live view, -1 until WindowOf has found one.
    int m_rtspWindow = -1;
    int m_onvifWindow = -1;
};
} // namespace

// Reads lines of the form onvif:PORT:PASSWORD and rtsp:PORT:PATH, removes the file and starts the
// flow. If the file cannot be opened, the flow still starts, with empty ports.
void RunDeviceStreamFlow(VMSMainWindow* window, const QString& devicesFile,
                         const std::function<void(const QString&)>& log, const std::function<void()>& done,
                         const QString& shots)
{
    QFile file(devicesFile);
    Setup setup;
    // The folder that holds the devices file is also taken as the place of custom.ini.
    setup.folder = QFileInfo(devicesFile).absolutePath();
    if (file.open(QIODevice::ReadOnly)) {
        for (const QString& line :
             QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList parts = line.trimmed().split(QLatin1Char(':'));
            // Lines with fewer than three parts are passed over: "rtsp:8554" gives two and is
            // ignored. trimmed() has already taken off a carriage return at the end.
            if (parts.size() < 3)
                continue;
            if (parts.at(0) == QLatin1String("onvif")) {
                setup.onvifPort = parts.at(1);
                // A password may contain colons: "onvif:8000:a:b" splits into four parts, and
                // joining from the third on gives "a:b" back.
                setup.onvifPassword = parts.mid(2).join(QLatin1Char(':'));
            } else if (parts.at(0) == QLatin1String("rtsp")) {
                setup.rtspPort = parts.at(1);
                // Just the third part is taken, so the path must not contain a colon.
                setup.rtspPath = parts.at(2);
            }
        }
        file.close();
    }
    // the password is typed, never kept
    file.remove();
    // Gets its own copy of the setup and starts its steps from the constructor, so the call
    // returns while the flow goes on; its end is reported through done.
    new DeviceStreamFlow(window, setup, log, done, shots);
}
