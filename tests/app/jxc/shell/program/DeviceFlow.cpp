/*
 * Drives the device page with synthetic mouse and key events and logs what it sees as "devflow"
 * lines. Run opens the page and hands over to a Flow object, whose stages follow one another
 * through signals, zero timers and polling timers: search, add, wait for online, the branch the
 * options choose, wait for offline, delete, import, close. A click that opens a dialog may not
 * return until that dialog ends, so whatever has to work on the dialog is put on a timer before
 * the click. The stages count on row 0 of each table being the device under test.
 */
#include "DeviceFlow.h"

#include "base/VMSTableDevDelegate.h"
#include "base/VMSTableSrhDelegate.h"
#include "device/adding/AddDeviceDialog.h"
#include "device/adding/AddDeviceWidgetBase.h"
#include "device/adding/DeviceLanSearch.h"
#include "device/page/DevManagerForm.h"
#include "device/page/DeviceDataModel.h"
#include "device/page/SearchDataModel.h"
#include "shell/VMSMainWindow.h"
#include "shell/controlpanel/PageControlPanel.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Plimsa/FrameLessDialog.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSDelegate.h"
#include "Plimsa/VMSPagedFilterModel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace DeviceFlow {
namespace {
// Milliseconds between two looks of the polling timers. It turns the poll counts below into time:
// 100 polls are about 10 seconds, 5 polls about half a second.
constexpr int kPollMs = 100;
// A dialog not up within this many polls did not open.
constexpr int kDialogPolls = 100;
// Polls a dialog stays up before it is closed, so that it loads and paints.
constexpr int kDialogShownPolls = 5;
// The online and offline waits are bounded by the test; the delete by this.
constexpr int kDeletePolls = 100;
// The window gets this size once the device is online, before the picture is taken and before any
// action icon is clicked.
constexpr int kShotWidth = 1600;
constexpr int kShotHeight = 900;

// Compared with the slot numbers the table delegates report in ClickIcon, so the values must stay
// equal to those numbers. Both the search table and the device table are addressed with them.
enum RowAction {
    kActionPreview = 0,
    kActionEdit = 1,
    kActionConfig = 2,
    kActionUpgrade = 3,
    kActionDelete = 4
};

// One icon to click and the dialog expected from it. RunIconStep walks through these, ClickIcon
// finds the icon and CloseWhenShown waits for the dialog.
struct IconStep
{
    // Goes into the log lines alone; no widget is looked up by it.
    const char* name;
    // True for the found row in the search table, false for the added device's row. It picks the
    // table and its action column together, as the two tables number that column separately.
    bool searchTable;
    int action;
    // The class of the dialog the icon opens.
    const char* dialogClass;
};

// Run from first to last. HoldPreview takes entry 1 as the device row's preview, so that entry
// must keep its place when steps are added or moved.
const IconStep kIconSteps[] = {
    {"search-preview", true, kActionPreview, "PreviewForm"},
    {"preview", false, kActionPreview, "PreviewForm"},
    {"edit", false, kActionEdit, "AddDeviceDialog"},
    {"config", false, kActionConfig, "RemoteConfigurationDialog"},
    {"upgrade", false, kActionUpgrade, "UpgradeDialog"},
};

// A child of the page, and parent of its polling timers, so all of them go when the page is
// destroyed. The object is also the context of its connections and single shots, which end with
// it.
class Flow : public QObject
{
public:
    // Takes the options over by value; page becomes the QObject parent and thereby the owner.
    Flow(VMSMainWindow* window, DevManagerForm* page, Options options)
        : QObject(page), m_window(window), m_page(page), m_options(std::move(options))
    {
        // Connected for the whole life of the flow, so a notice raised at any stage lands in the
        // log between that stage's lines. Title and text are filled in by one arg call, so a "%3"
        // inside a title is not taken for a placeholder.
        connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified, this,
                [this](const QString& title, const QString& text, int level) {
                    Log(QStringLiteral("devflow notice level=%1 title=[%2] text=[%3]")
                            .arg(level)
                            .arg(title, text));
                });
    }

    // Fixes the protocol boxes, listens for the end of the search and then presses Search;
    // everything after that hangs on the finished signal.
    void Start()
    {
        // Both boxes are set outright instead of clicked, so the result does not depend on how the
        // page had them before.
        m_page->findChild<QCheckBox*>(QStringLiteral("chkprotovi"))->setChecked(true);
        m_page->findChild<QCheckBox*>(QStringLiteral("chkpronvif"))->setChecked(false);
        // Holds the connection so that the lambda can cut it from inside. The shared pointer is
        // copied into the lambda while still empty and filled when connect returns, before the
        // search is started.
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(m_page->GetLanSearch(), &DeviceLanSearch::SigSearchFinished, this, [this, once]() {
            // A later search on the page must not start the add a second time.
            disconnect(*once);
            const int found = m_page->GetSearchModel()->GetRowCount();
            Log(QStringLiteral("devflow found=%1").arg(found));
            // With no row found there is nothing to tick, and the flow ends here.
            if (found < 1)
                return Close();
            // Leaves the signal handler first: the add runs from the event loop, after the search
            // object has finished emitting.
            QTimer::singleShot(0, this, [this]() { AddFound(); });
        });
        // Pressed last, once the handler is connected, so that even a search ending at once is
        // noticed.
        QTest::mouseClick(m_page->findChild<QPushButton*>(QStringLiteral("m_BtnSearch")), Qt::LeftButton);
    }

private:
    // Both callbacks are called without a check, so the caller of Run must have set log and close.
    void Log(const QString& line) const { m_options.log(line); }
    void Close() { m_options.close(m_window); }

    // Ticks the found row's box, then presses Add; the add dialog gets the password and its Add button.
    void AddFound()
    {
        // The box sits in column 0. Scrolling comes before visualRect, which gives coordinates in
        // the viewport for the current scroll position.
        QTableView* table = m_page->GetSearchTable();
        const QModelIndex box = table->model()->index(0, 0);
        table->scrollTo(box);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          VMSDelegate::CheckRect(table->visualRect(box)).center());
        // Read back from the model, not from the click: ticked=0 tells that the click missed the
        // box.
        Log(QStringLiteral("devflow ticked=%1").arg(m_page->GetSearchModel()->IsRowChecked(0) ? 1 : 0));
        const QString secret = m_options.secret;
        // Queued before the Add press below. If that press runs the dialog in an event loop of its
        // own, a timer already pending still fires there, while code after the press would wait
        // for the dialog to end.
        QTimer::singleShot(0, this, [this, secret]() {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<AddDeviceDialog*>(top);
                if (!dialog || !dialog->isVisible())
                    continue;
                // The field is looked up in the form the dialog shows at present, and the password
                // must be in before the dialog's Add button is pressed.
                QTest::keyClicks(
                    dialog->GetCurrentForm()->findChild<QLineEdit*>(QStringLiteral("m_EdtDevPwd")), secret);
                Log(QStringLiteral("devflow add-dialog mode=%1").arg(dialog->GetMode()));
                QTest::mouseClick(dialog->GetAddButton(), Qt::LeftButton);
            }
        });
        QTest::mouseClick(m_page->findChild<QPushButton*>(QStringLiteral("m_BtnAddTo")), Qt::LeftButton);
        // Started once the press has returned; 1 is the online state.
        WaitForState(1, [this]() { Online(); });
    }

    // Looks at row 0 of the unfiltered model. Null means an empty table or a row that is not a
    // device, and callers treat both as "not there yet".
    IVMSDataDEV* FirstDevice() const
    {
        DeviceDataModel* model = m_page->GetDeviceModel();
        return model->GetRowCount() > 0 ? dynamic_cast<IVMSDataDEV*>(model->GetRowData(0)) : nullptr;
    }

    // Polls until the first row is in that online state (the test bounds the wait).
    void WaitForState(int online, std::function<void()> then)
    {
        // One timer per wait. It has no limit of its own: a missing row and a row in the other
        // state both just lead to the next poll.
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [this, poll, online, then]() {
            IVMSDataDEV* device = FirstDevice();
            if (!device || device->IsOnline() != online)
                return;
            // The timer is stopped before then() runs, because the next stage can spin nested
            // event loops in which it would fire again. deleteLater keeps the timer alive until
            // this handler is over.
            poll->deleteLater();
            poll->stop();
            // Status comes through the proxy index, the added mark from the first row of the
            // search model, so one line shows what both tables say about the device.
            const QModelIndex status = m_page->GetDeviceProxy()->index(0, DeviceDataModel::ColOnline);
            Log(QStringLiteral("devflow %1 rows=%2 status=[%3] added=[%4]")
                    .arg(online == 1 ? QStringLiteral("online") : QStringLiteral("offline"))
                    .arg(m_page->GetDeviceModel()->GetRowCount())
                    .arg(VMSTableDevDelegate::StatusText(status))
                    .arg(m_page->GetSearchModel()
                             ->index(0, VMSTableSrhDelegate::kColAdded)
                             .data()
                             .toString()));
            then();
        });
        poll->start(kPollMs);
    }

    // Chooses the rest of the run: hold wins over icons, and without either the flow waits for
    // offline and closes. With both set, no icon steps and no delete take place.
    void Online()
    {
        // Wide enough for every column of the device table.
        m_window->resize(kShotWidth, kShotHeight);
        if (!m_options.shot.isEmpty()) {
            m_page->GetDeviceTable()->viewport()->update();
            // Runs the event loop for 300 ms so that the resize and the repaint are done before
            // the window is grabbed.
            QTest::qWait(300);
            Log(QStringLiteral("devflow shot saved=%1").arg(m_window->grab().save(m_options.shot) ? 1 : 0));
        }
        if (m_options.hold)
            return HoldPreview();
        if (m_options.icons)
            return RunIconStep(0);
        WaitForState(0, [this]() { Close(); });
    }

    // Handles one entry of kIconSteps and queues the next. Step 0 clicks in the search table,
    // steps 1 to 4 in the device table; step 5 equals the array size and ends the series.
    void RunIconStep(size_t step)
    {
        if (step >= std::size(kIconSteps)) {
            Log(QStringLiteral("devflow icons-done"));
            // The delete waits until the device is offline, unlike the icons before it.
            return WaitForState(0, [this]() { DeleteRow(); });
        }
        const IconStep& icon = kIconSteps[step];
        // The watcher must be running before the click, since the click does not return while the
        // dialog is open.
        CloseWhenShown(icon);
        QTableView* table = icon.searchTable ? m_page->GetSearchTable() : m_page->GetDeviceTable();
        ClickIcon(table, icon.searchTable ? VMSTableSrhDelegate::kColAction : VMSTableDevDelegate::kColAction,
                  icon.action, icon.name);
        // The dialog ran modally inside the click.
        QTimer::singleShot(0, this, [this, step]() { RunIconStep(step + 1); });
    }

    // The row's preview opened from its icon and left running; the click returns once it is ended.
    void HoldPreview()
    {
        const IconStep& preview = kIconSteps[1];
        // Polls from inside the dialog's own event loop, as CloseWhenShown does, but only logs the
        // dialog and leaves it open. Nothing on this path calls Close; the end has to come from
        // outside.
        auto* poll = new QTimer(this);
        auto polls = std::make_shared<int>(0);
        connect(poll, &QTimer::timeout, this, [this, poll, polls]() {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<ZODUD::FrameLessDialog*>(top);
                if (!dialog || !dialog->isVisible() || !top->inherits(preview.dialogClass))
                    continue;
                poll->stop();
                Log(QStringLiteral("devflow holding %1 modal=%2")
                        .arg(QLatin1String(preview.name))
                        .arg(dialog->IsRunning() ? 1 : 0));
                return;
            }
            // After 100 looks without the dialog, about 10 seconds, the miss is logged and polling
            // ends.
            if (++*polls >= kDialogPolls) {
                poll->stop();
                Log(QStringLiteral("devflow missing %1").arg(QLatin1String(preview.name)));
            }
        });
        poll->start(kPollMs);
        ClickIcon(m_page->GetDeviceTable(), VMSTableDevDelegate::kColAction, preview.action, preview.name);
        Log(QStringLiteral("devflow held dialog ended"));
    }

    // The add button of the page, the dialog's import selector, the list's path typed, Add; the imported
    // rows are logged once they show, then the client closes.
    void ImportList()
    {
        const QString path = m_options.importList;
        // Pending before the Add button is pressed, so it can fire while the dialog is open. The
        // delay of one poll gives the dialog time to show.
        QTimer::singleShot(kPollMs, this, [this, path]() {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<AddDeviceDialog*>(top);
                if (!dialog || !dialog->isVisible())
                    continue;
                QRadioButton* selector = dialog->GetModeFileButton();
                Log(QStringLiteral("devflow import-selector visible=%1").arg(selector->isVisible() ? 1 : 0));
                // Clicks at the left end, where the round indicator is drawn, as the middle of a
                // wide button can lie beyond its label. For a height of 20 the point is (10, 10).
                QTest::mouseClick(selector, Qt::LeftButton, Qt::NoModifier,
                                  QPoint(selector->height() / 2, selector->height() / 2));
                Log(QStringLiteral("devflow import-mode mode=%1").arg(dialog->GetMode()));
                // The form is asked for after the selector click, because the import field belongs
                // to the form of the new mode.
                auto* field =
                    dialog->GetCurrentForm()->findChild<QLineEdit*>(QStringLiteral("edtImportFile"));
                if (field)
                    QTest::keyClicks(field, path);
                QTest::mouseClick(dialog->GetAddButton(), Qt::LeftButton);
                return;
            }
            Log(QStringLiteral("devflow missing add-dialog"));
        });
        QTest::mouseClick(m_page->findChild<QPushButton*>(QStringLiteral("m_BtnAdd")), Qt::LeftButton);
        // Relies on the earlier row being gone: the first device seen here is taken for an
        // imported one.
        auto* poll = new QTimer(this);
        auto polls = std::make_shared<int>(0);
        connect(poll, &QTimer::timeout, this, [this, poll, polls]() {
            IVMSDataDEV* device = FirstDevice();
            // Goes on polling while no device shows, up to 100 polls. At the limit the log says
            // rows=0 with an empty name and the client closes all the same.
            if (!device && ++*polls < kDeletePolls)
                return;
            poll->stop();
            Log(QStringLiteral("devflow imported rows=%1 name=[%2]")
                    .arg(m_page->GetDeviceModel()->GetRowCount())
                    .arg(device ? device->GetName() : QString()));
            Close();
        });
        poll->start(kPollMs);
    }

    // Clicks the centre of the action icon's rectangle in the viewport of the table's first row.
    void ClickIcon(QTableView* table, int column, int action, const char* name)
    {
        // Row 0 is fixed, so the table must have a row, and its item delegate must be a
        // VMSDelegate.
        const QModelIndex cell = table->model()->index(0, column);
        table->scrollTo(cell);
        auto* delegate = qobject_cast<VMSDelegate*>(table->itemDelegate());
        // Built from the viewport and the cell's rectangle, as a view does for painting, so that
        // the delegate works out the icon places for the cell as it lies on screen.
        QStyleOptionViewItem option;
        option.initFrom(table->viewport());
        option.rect = table->visualRect(cell);
        for (const VMSDelegate::ActionSlot& slot : delegate->ActionRects(option, cell)) {
            if (slot.number != action)
                continue;
            const QPoint centre = slot.rect.center();
            // Logged before the click, which may not return until a dialog closes. inside=0 tells
            // that part of the icon lies outside the viewport; the click is sent either way.
            Log(QStringLiteral("devflow click %1 inside=%2")
                    .arg(QLatin1String(name))
                    .arg(table->viewport()->rect().contains(slot.rect) ? 1 : 0));
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
            return;
        }
        // Reached when the delegate offers no slot with that number. Nothing is clicked and the
        // caller carries on.
        Log(QStringLiteral("devflow no-icon %1").arg(QLatin1String(name)));
    }

    // Watches for the step's dialog; once it has been up a moment, logs it and closes it from its title bar.
    void CloseWhenShown(const IconStep& icon)
    {
        // Two counters: polls counts looks without the dialog, shown counts looks with it, so a
        // slow opening does not shorten the time it stays up.
        auto* poll = new QTimer(this);
        auto polls = std::make_shared<int>(0);
        auto shown = std::make_shared<int>(0);
        const QString name = QLatin1String(icon.name);
        const char* dialogClass = icon.dialogClass;
        connect(poll, &QTimer::timeout, this, [this, poll, polls, shown, name, dialogClass]() {
            ZODUD::FrameLessDialog* dialog = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                // inherits also accepts a class derived from the named one. If several match, the
                // last one in the list is used.
                if (top->isVisible() && top->inherits(dialogClass))
                    dialog = qobject_cast<ZODUD::FrameLessDialog*>(top);
            }
            if (!dialog) {
                // Gives up at the 100th miss, so that a dialog that did not open leaves a
                // "missing" line and no running timer.
                if (++*polls < kDialogPolls)
                    return;
                Log(QStringLiteral("devflow missing %1").arg(name));
                poll->stop();
                poll->deleteLater();
                return;
            }
            // The dialog is passed over on looks 1 to 4 and closed on the 5th, about 400 ms after
            // it was first seen.
            if (++*shown < kDialogShownPolls)
                return;
            poll->stop();
            poll->deleteLater();
            Log(QStringLiteral("devflow opened %1 class=%2 modal=%3")
                    .arg(name, QLatin1String(dialogClass))
                    .arg(dialog->IsRunning() ? 1 : 0));
            // A dialog without a visible title-bar button is closed with its Cancel button
            // instead.
            auto* close = dialog->findChild<QPushButton*>(QStringLiteral("btnClose"));
            if (close && close->isVisible())
                QTest::mouseClick(close, Qt::LeftButton);
            else
                QTest::mouseClick(dialog->GetButton(ZODUD::FrameLessDialog::CancelButton), Qt::LeftButton);
            Log(QStringLiteral("devflow closed %1 open=%2").arg(name).arg(dialog->isVisible() ? 1 : 0));
        });
        poll->start(kPollMs);
    }

    // The delete icon asks first (the hook's message-box answer is yes), then the row goes.
    void DeleteRow()
    {
        // The answer to the question comes inside this click; the polling below then waits for the
        // row to leave the model.
        ClickIcon(m_page->GetDeviceTable(), VMSTableDevDelegate::kColAction, kActionDelete, "delete");
        auto* poll = new QTimer(this);
        auto polls = std::make_shared<int>(0);
        connect(poll, &QTimer::timeout, this, [this, poll, polls]() {
            const int rows = m_page->GetDeviceModel()->GetRowCount();
            // Ends when the table is empty or after 100 polls. The logged row count tells which: 0
            // for a finished delete, more for one that ran out of time.
            if (rows > 0 && ++*polls < kDeletePolls)
                return;
            poll->stop();
            Log(QStringLiteral("devflow deleted rows=%1").arg(rows));
            // The import comes after the delete, so that a row seen later can be told from the old
            // one.
            if (!m_options.importList.isEmpty())
                return ImportList();
            Close();
        });
        poll->start(kPollMs);
    }

    // Neither the window nor the page is owned here; the page owns the flow.
    VMSMainWindow* m_window;
    DevManagerForm* m_page;
    Options m_options;
};
} // namespace

// Opens the page by its tile, finds it and starts the flow. If no page turns up, the client is
// closed at once and no Flow is made.
void Run(VMSMainWindow* window, Options options)
{
    // The device tile of the control panel, as the operator opens the page.
    auto* tile =
        window->GetControlPanel()->findChild<QAbstractButton*>(QStringLiteral("pageDevicemanageButton"));
    // A missing tile is logged as visible=0 enabled=0, and the page is still looked for, as it may
    // exist already.
    options.log(QStringLiteral("devflow tile visible=%1 enabled=%2")
                    .arg(tile && tile->isVisible() ? 1 : 0)
                    .arg(tile && tile->isEnabled() ? 1 : 0));
    if (tile)
        QTest::mouseClick(tile, Qt::LeftButton);
    DevManagerForm* page = nullptr;
    // Searched after the click, so a page created by it is included. All widgets are checked
    // because the page need not be a top-level window. The cast leaves page null when the loop
    // finds no match.
    for (QWidget* widget : QApplication::allWidgets()) {
        if ((page = qobject_cast<DevManagerForm*>(widget)))
            break;
    }
    options.log(QStringLiteral("devflow page=%1").arg(page ? 1 : 0));
    if (!page)
        return options.close(window);
    // The options are moved away here and must not be used afterwards. The raw pointer is enough,
    // since the page is the parent.
    auto* flow = new Flow(window, page, std::move(options));
    flow->Start();
}
} // namespace DeviceFlow
