/*
 * Drives the PTZ panel with synthetic mouse and key events, as a list of steps that pair a
 * condition to wait for with an action. Steps() builds the list before the live view is open, so
 * the lambdas look widgets up when they run instead of keeping pointers. Results go to the log and
 * to pictures, while later conditions read the panel's models and two shared timers. Order
 * matters: presets are stored before the tour that uses them is built, and the camera is silenced
 * right before the last box.
 */
#include "PtzFlow.h"

#include "LiveChannelStep.h"
#include "ProgramFlow.h"
#include "RowIcons.h"

#include "support/WidgetClicks.h"

#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/panel/CellState.h"
#include "group/JXCGroupTreeView.h"
#include "preview/PagePreview.h"
#include "ptz/AddPresetDlg.h"
#include "ptz/PTZWidget.h"
#include "ptz/PtzDelegates.h"
#include "ptz/PtzModels.h"
#include "shell/CVMSApplication.h"
#include "shell/VMSMainWindow.h"
#include "ui_AddPresetDlg.h"
#include "ui_PTZWidget.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataPRE.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/RenderViewCtrl.h"
#include "Plimsa/VMSTreeModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTcpSocket>
#include <QTest>

namespace {
constexpr int kPollMs = 100;
constexpr int kStepLimitMs = 45000;
// Least time a pad button stays pressed. Polling can add about kPollMs, so the log gives the
// measured time instead of this one.
constexpr int kHoldMs = 1000;
constexpr int kSettleMs = 1000;
// Covers the tour's two stays of one second each, with 1500 ms left for the moves between them.
constexpr int kTourWatchMs = 3500;
// Rows of the preset table for a camera that is not IoT, stored presets or not; the "bound" step
// waits for exactly this number.
constexpr int kPresetRows = 40;
// How long the camera is asked to stay silent; the last box has to be drawn within this time to
// meet a silent camera.
constexpr int kSilentMs = 3000;
constexpr int kControlWaitMs = 3000;

using Step = FlowSteps::Step;
using WidgetClicks::ClickCenter;
using WidgetClicks::ClickRow;
using WidgetClicks::Visible;

// One run of the flow: construction starts it, and it ends with m_done, called by the last step
// or, after the picture "ptz-stuck", by a step that exceeds its limit.
class PtzFlow : public ProgramFlow
{
public:
    PtzFlow(VMSMainWindow* window, std::function<void(const QString&)> log, std::function<void()> done,
            QString shots, bool iot)
        : ProgramFlow(window, QStringLiteral("ptzflow"), std::move(log), std::move(done), std::move(shots),
                      false),
          m_iot(iot), m_steps(NewSteps(kPollMs, kStepLimitMs, QStringLiteral("ptz-stuck")))
    {
        // The base class is told not to log notices because this handler logs and also counts
        // them; with both, a notice would be logged twice. Connecting before Start() keeps notices
        // raised by the first steps in the count.
        connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified, this,
                [this](const QString& title, const QString& text, int) {
                    m_log(QStringLiteral("ptzflow notice [%1] [%2]").arg(title, text));
                    ++m_notices;
                });
        m_steps->Start(Steps());
    }

private:
    PagePreview* Page() const { return Visible<PagePreview>(); }
    PTZWidget* Ptz() const { return Page() ? Page()->GetPtzPanel() : nullptr; }
    // Does not check for a missing panel, so it is for steps that run once the preview page is
    // known to be visible.
    Ui::PTZWidget* Form() const { return Ptz()->GetForm(); }
    // The first cell of the video panel, or null while there is no page or no panel. The whole
    // flow works with this one window.
    PreviewCell* Window() const
    {
        PreviewCellPanel* panel = Page() ? Page()->GetVideoPanel() : nullptr;
        return panel ? panel->LiveCell(0) : nullptr;
    }
    bool Playing() const
    {
        PreviewCell* cell = Window();
        const ZODUD::RenderView* view = cell ? cell->GetRenderView(0) : nullptr;
        // The working state alone is not enough: the view must also hold a decoded picture, since
        // later steps draw on the video.
        return cell && cell->TestState(CELL_STATE_WORKING) && view && view->HasPicture();
    }
    QModelIndex ChannelRow() const { return FirstGroupChannel(Page()); }
    bool Configured(PTZDataModel* model, int row) const { return model && model->IsConfiguredRow(row); }
    QString State() const override
    {
        // A step can get stuck before the live view is open, and the lines below would then
        // dereference a null panel.
        if (!Ptz())
            return QStringLiteral("no panel");
        return QStringLiteral("enabled=%1 presets=%2 stored=[%3] tours=%4 tourpresets=%5 state=%6")
            .arg(Ptz()->isEnabled() ? 1 : 0)
            .arg(Ptz()->PresetModel()->GetRowCount())
            .arg(StoredPresets())
            .arg(Ptz()->TourModel()->GetRowCount())
            .arg(Ptz()->TourPresetModel()->GetRowCount())
            .arg(Ptz()->CurrentState().state);
    }
    // Joins column 1 of the configured rows in table order, so two stored presets named a and b
    // give "a,b" and none gives an empty text.
    QString StoredPresets() const
    {
        QStringList stored;
        for (int row = 0; row < Ptz()->PresetModel()->GetRowCount(); ++row)
            if (Ptz()->PresetModel()->IsConfiguredRow(row))
                stored << Ptz()->PresetModel()->index(row, 1).data().toString();
        return stored.join(QLatin1Char(','));
    }
    // A row clicked first (actions act only on the row clicked last), then one of its icons.
    static void RowAction(QTableView* table, int row, int listIndex)
    {
        // The icons are in column 2, and listIndex counts those the row shows at that moment.
        // Index 0 therefore stores an empty preset but calls a stored one, and it edits an empty
        // tour but runs a configured one.
        ClickRow(table, table->model()->index(row, 0));
        ClickCellAction(table, row, 2, listIndex);
    }
    // Holding a pad button: the press now, the release by a later step.
    QList<Step> Hold(const QString& name, QPushButton* (PtzFlow::*button)() const)
    {
        // Both waits count from the press, as m_held is not restarted at the release. A release at
        // 1100 ms leaves 900 ms of rest before "-seen" is ready at 2000 ms. Splitting the hold
        // into steps leaves the client free to handle events while the button is down.
        return {
            {name + QStringLiteral("-press"), [] { return true; },
             [this, button] {
                 QPushButton* pressed = (this->*button)();
                 QTest::mousePress(pressed, Qt::LeftButton, Qt::NoModifier, pressed->rect().center());
                 m_held.start();
             }},
            {name + QStringLiteral("-release"), [this] { return m_held.elapsed() >= kHoldMs; },
             [this, button, name] {
                 // Must be the button that was pressed, otherwise the pad button would stay down
                 // and the camera would keep its move command.
                 QPushButton* pressed = (this->*button)();
                 QTest::mouseRelease(pressed, Qt::LeftButton, Qt::NoModifier, pressed->rect().center());
                 m_log(QStringLiteral("ptzflow held %1 ms=%2").arg(name).arg(m_held.elapsed()));
                 Shot(QStringLiteral("ptz-") + name);
             }},
            // the head stays where the release left it for a while: the test reads it from the camera
            {name + QStringLiteral("-seen"), [this] { return m_held.elapsed() >= kHoldMs + kSettleMs; },
             [] {}},
        };
    }
    // The three pad buttons are passed to Hold() as member functions, because the form may not
    // exist yet when the steps are built.
    QPushButton* Right() const { return Form()->m_btnPTZRight; }
    QPushButton* Left() const { return Form()->m_btnPTZLeft; }
    QPushButton* Down() const { return Form()->m_btnPTZDown; }
    // Stores the preset of a row (from 0) from its "set" icon; the row turns stored once read again.
    QList<Step> StorePreset(int row)
    {
        // The second step waits for the model to report the row as configured, so what follows can
        // rely on the preset. A row of 2 gives the steps "store-3" and "stored-3".
        return {
            {QStringLiteral("store-%1").arg(row + 1), [] { return true; },
             [this, row] { RowAction(Form()->m_tablePreset, row, 0); }},
            {QStringLiteral("stored-%1").arg(row + 1),
             [this, row] { return Configured(Ptz()->PresetModel(), row); },
             [this, row] { m_log(QStringLiteral("ptzflow stored %1 %2").arg(row + 1).arg(State())); }},
        };
    }
    // Adds the preset of the add dialog's item to the open tour with a stay time of one second.
    QList<Step> AddTourPreset(int item, int expected)
    {
        // item is the position in the dialog's preset box, and expected is the number of tour rows
        // once it is added. The first step wants expected - 1 rows and no open dialog, so a second
        // preset is not started while the first is still being confirmed.
        return {
            {QStringLiteral("add-%1").arg(item),
             [this, expected] {
                 return Ptz()->TourPresetModel()->GetRowCount() == expected - 1 && !Visible<AddPresetDlg>();
             },
             [this] { ClickCenter(Form()->m_btnPresetAdd); }},
            {QStringLiteral("dialog-%1").arg(item), [] { return Visible<AddPresetDlg>() != nullptr; },
             [this, item] {
                 AddPresetDlg* dialog = Visible<AddPresetDlg>();
                 Ui::AddPresetDlg* form = dialog->GetForm();
                 // the presets are listed in their order: the second is one key down
                 for (int i = 0; i < item; ++i)
                     QTest::keyClick(form->comboBoxPreset, Qt::Key_Down);
                 // Selecting the whole text first makes the typed 1 replace the preset value;
                 // without it the digit would be added to what is there.
                 form->lineEditTime->selectAll();
                 QTest::keyClicks(form->lineEditTime, QStringLiteral("1"));
                 if (item == 0)
                     Shot(QStringLiteral("ptz-add-preset"));
                 ClickCenter(dialog->GetButton(ZODUD::FrameLessDialog::ConfirmButton));
             }},
            {QStringLiteral("added-%1").arg(item),
             [this, expected] { return Ptz()->TourPresetModel()->GetRowCount() == expected; },
             [this] { m_log(QStringLiteral("ptzflow tour-preset %1").arg(State())); }},
        };
    }
    QList<Step> Steps();
    // Takes the camera off line for a few seconds through the simulator's control page (the stored
    // device's address and log-in): it then takes requests and answers none.
    static bool SilenceCamera()
    {
        CVMSApplication* app = CVMSApplication::GetApp();
        RefPtr<IVMSList> devices(IVMSList::CreateObject());
        // At least one stored device is needed, as entry 0 is read next; the flow takes that first
        // device for the camera.
        if (!app || JXCGetVMSObjectAll(app->GetServer(), VMS_OBJ_DEV, devices.get()) < 1)
            return false;
        const auto* device = dynamic_cast<IVMSDataDEV*>(devices->At(0));
        QTcpSocket socket;
        socket.connectToHost(device->GetAddress(), device->GetIPPort());
        if (!socket.waitForConnected(kControlWaitMs))
            return false;
        // HTTP Basic log-in: user and password joined by a colon, as UTF-8 bytes in Base64.
        const QByteArray credentials =
            (device->GetUser() + QLatin1Char(':') + device->GetPwd()).toUtf8().toBase64();
        // "Connection: close" matters for timing. If the socket stayed open, the last wait of the
        // read loop would take kControlWaitMs, 3000 ms, which is as long as the silence asked for.
        socket.write("POST /wmkctl/offline?ms=" + QByteArray::number(kSilentMs) +
                     " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Basic " + credentials +
                     "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        QByteArray answer;
        // The answer may come in several parts, so reading goes on until the peer closes or
        // nothing arrives in time.
        while (socket.waitForReadyRead(kControlWaitMs))
            answer += socket.readAll();
        // A reply by itself does not count as success; it has to state that the camera is now off
        // line.
        return answer.contains("online=0");
    }

    // Read while the list is built, to end it after the first hold, and again by the "bound"
    // condition.
    bool m_iot = false;
    FlowSteps* m_steps;
    // Started by the press in Hold() and once more by the release of the first box; the steps that
    // follow measure from the latest start.
    QElapsedTimer m_held;
    // Runs from the moment the panel reports the tour as running, so the time to start the tour is
    // not part of the watch.
    QElapsedTimer m_tour;
    int m_notices = 0;
    bool m_boxShown = false;
};

QList<Step> PtzFlow::Steps()
{
    QList<Step> steps = {
        LiveViewStep(),
        {QStringLiteral("tree"),
         [this] { return Page() && Page()->GetPreviewData() && ChannelRow().isValid(); },
         [this] { ClickRow(Page()->GetGroupTree(), ChannelRow(), true); }},
        // the double-click selected the next window: the operator clicks the playing one
        {QStringLiteral("playing"), [this] { return Playing(); }, [this] { ClickCenter(Window()); }},
        // an IoT camera's panel lists its own presets
        {QStringLiteral("bound"),
         [this] {
             // The panel is enabled and, except for an IoT camera, its table is filled; clicking
             // earlier could hit a row that does not exist yet.
             return Ptz()->isEnabled() && (m_iot || Ptz()->PresetModel()->GetRowCount() == kPresetRows);
         },
         [this] {
             m_log(QStringLiteral("ptzflow bound %1").arg(State()));
             Shot(QStringLiteral("ptz-bound"));
         }},
    };
    // the panel maximised over the tree shows its lists
    steps << Step{QStringLiteral("maximise"), [] { return true; },
                  [this] { ClickCenter(Page()->findChild<QPushButton*>(QStringLiteral("btn_ptz_up"))); }};
    // A step with an empty action is a pure wait: the list moves on once the maximised panel shows
    // the preset table.
    steps << Step{QStringLiteral("lists"), [this] { return Form()->m_tablePreset->isVisible(); }, [] {}};
    steps << Hold(QStringLiteral("right"), &PtzFlow::Right);
    if (m_iot) {
        // an IoT camera's moves travel over the window's stream: the held move is what this run shows
        steps << Step{QStringLiteral("iot-done"), [] { return true; },
                      [this] {
                          // The list ends here for an IoT camera, so presets, tours and boxes are
                          // not even built as steps.
                          m_log(QStringLiteral("ptzflow done"));
                          m_done();
                      }};
        return steps;
    }
    // Rows count from 0, so row 2 is preset 3. The move to the left afterwards takes the head away
    // from it, which makes the later call visible.
    steps << StorePreset(2);
    steps << Hold(QStringLiteral("left"), &PtzFlow::Left);
    // Same row and icon index as when storing, but the row is configured now and its first icon
    // calls the preset.
    steps << Step{QStringLiteral("call-3"), [] { return true; },
                  [this] { RowAction(Form()->m_tablePreset, 2, 0); }};
    steps << Step{QStringLiteral("called-3"), [] { return true; },
                  [this] {
                      m_log(QStringLiteral("ptzflow called 3"));
                      Shot(QStringLiteral("ptz-called-3"));
                  }};
    steps << Hold(QStringLiteral("down"), &PtzFlow::Down);
    steps << StorePreset(3);
    // the tour tab: tour 1 opened in the editor from its "set" icon
    steps << Step{QStringLiteral("tour-tab"), [] { return true; },
                  [this] {
                      // A tab is not a widget of its own, so the click goes to the tab bar, at the
                      // centre of the rectangle of tab 1, the second tab.
                      QTabBar* tabs = Form()->tabWidget->tabBar();
                      QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
                  }};
    steps << Step{
        QStringLiteral("open-tour"),
        [this] { return Form()->m_tableCruise->isVisible() && Ptz()->TourModel()->GetRowCount() > 0; },
        [this] { RowAction(Form()->m_tableCruise, 0, 0); }};
    steps << Step{QStringLiteral("editor"), [this] { return Form()->m_tableCruiseInfo->isVisible(); }, [] {}};
    // The dialog's list starts with the stored presets: position 0 is preset 3 and position 1 is
    // preset 4. The second argument is the row count to reach, 1 and then 2.
    steps << AddTourPreset(0, 1);
    steps << AddTourPreset(1, 2);
    steps << Step{QStringLiteral("return"), [] { return true; },
                  [this] {
                      Shot(QStringLiteral("ptz-tour-editor"));
                      ClickCenter(Form()->m_btnCruiseReturn);
                  }};
    // Waits for the tour list to be back and for tour 1 to be configured; before that, icon 0
    // would open the editor again instead of running the tour.
    steps << Step{QStringLiteral("run-tour"),
                  [this] { return Form()->m_tableCruise->isVisible() && Configured(Ptz()->TourModel(), 0); },
                  [this] { RowAction(Form()->m_tableCruise, 0, 0); }};
    // The panel's state is 1 while a tour runs and 0 once it has stopped, as the "tour-stopped"
    // step expects.
    steps << Step{QStringLiteral("tour-running"), [this] { return Ptz()->CurrentState().state == 1; },
                  [this] {
                      m_log(QStringLiteral("ptzflow tour-running %1").arg(State()));
                      m_tour.start();
                  }};
    steps << Step{QStringLiteral("watched"), [this] { return m_tour.elapsed() >= kTourWatchMs; },
                  [this] {
                      Shot(QStringLiteral("ptz-tour"));
                      // Icon 1 of the running tour's row stops it.
                      RowAction(Form()->m_tableCruise, 0, 1);
                  }};
    steps << Step{QStringLiteral("tour-stopped"), [this] { return Ptz()->CurrentState().state == 0; },
                  [this] { m_log(QStringLiteral("ptzflow tour-stopped")); }};
    // positioning by a box drawn on the video: the button offered for this camera, a box from the centre
    // towards the lower right
    steps << Step{QStringLiteral("box-button"), [this] { return Form()->m_btn3DPTZ->isVisible(); },
                  [this] { ClickCenter(Form()->m_btn3DPTZ); }};
    // The drag waits until the cell has box positioning switched on, as the button's click may
    // take effect later.
    steps << Step{QStringLiteral("box"), [this] { return Window()->GetEnable3DPTZ(); },
                  [this] {
                      ZODUD::RenderView* view = Window()->GetRenderView(0);
                      // In a view of 800 by 600 the box goes from (400, 300) to (600, 450), with
                      // one move in between at (500, 375).
                      const QPoint from(view->width() / 2, view->height() / 2);
                      const QPoint to(view->width() * 3 / 4, view->height() * 3 / 4);
                      QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
                      // moves with the button held, as the mouse sends them
                      for (const QPoint& at : {(from + to) / 2, to}) {
                          // In a move event the button that caused it is NoButton, while the held
                          // buttons carry LeftButton; the latter tells a drag from plain hovering.
                          QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton,
                                           Qt::LeftButton, Qt::NoModifier);
                          QApplication::sendEvent(view, &move);
                      }
                      // Read before the release, while the box is still being drawn. QRect
                      // includes both corners, so the example box is 201 by 151 pixels.
                      m_boxShown = view->GetViewCtrl()->PTZ3DBox() == QRect(from, to);
                      Shot(QStringLiteral("ptz-box"));
                      QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
                      m_log(QStringLiteral("ptzflow box drawn=%1").arg(m_boxShown ? 1 : 0));
                      m_held.start();
                  }};
    steps << Step{QStringLiteral("box-seen"), [this] { return m_held.elapsed() >= kSettleMs; },
                  [this] {
                      Shot(QStringLiteral("ptz-box-located"));
                      // Last action before the silent box, because the camera's silent time starts
                      // running with this request.
                      m_log(QStringLiteral("ptzflow silenced=%1").arg(SilenceCamera() ? 1 : 0));
                  }};
    // a box drawn while the camera does not answer: the window goes on at once, the camera's answer is
    // not waited for
    steps << Step{QStringLiteral("silent-box"), [] { return true; },
                  [this] {
                      ZODUD::RenderView* view = Window()->GetRenderView(0);
                      const QPoint from(view->width() / 2, view->height() / 2);
                      const QPoint to(view->width() * 5 / 8, view->height() * 5 / 8);
                      // Times the press, move and release as they are handled on this thread. A
                      // handler that waited for the camera would show up as a large ms value.
                      QElapsedTimer drawn;
                      drawn.start();
                      QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
                      QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton,
                                       Qt::LeftButton, Qt::NoModifier);
                      QApplication::sendEvent(view, &move);
                      QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
                      m_log(QStringLiteral("ptzflow silent-box ms=%1").arg(drawn.elapsed()));
                      // The final state and notice count are logged before m_done, which ends the
                      // run.
                      m_log(QStringLiteral("ptzflow done %1 notices=%2").arg(State()).arg(m_notices));
                      m_done();
                  }};
    return steps;
}
} // namespace

void RunPtzFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                const std::function<void()>& done, const QString& shots, bool iot)
{
    // Not kept here: the flow is a child of the window, which deletes it.
    new PtzFlow(window, log, done, shots, iot);
}
