/*
 * Drives the real main window through a cloud session with simulated clicks and typing: the owner
 * logs in, adds a device, watches it live, reads its status, previews it and shares two channels,
 * then a friend logs in and accepts them. RunCloudFlow reads the credentials from a JSON file and
 * creates a CloudFlow, whose constructor builds the step list and starts it. A step is a name, a
 * condition to wait for and an action, so an action relies on what its condition has just
 * established. The steps pass results to one another through the screens, which the helper methods
 * look up afresh. Order matters: later steps need the account, device and open dialogs that
 * earlier ones left behind.
 */
#include "CloudFlow.h"

#include "LiveChannelStep.h"
#include "ProgramFlow.h"
#include "RowIcons.h"
#include "PlayingCells.h"

#include "support/WidgetClicks.h"

#include "cloud/CloudAccountDialog.h"
#include "cloud/account/AddCloudDlg.h"
#include "cloud/account/CloudAccoundModel.h"
#include "cloud/account/CloudAccountManager.h"
#include "cloud/devices/AddCloudDevice.h"
#include "cloud/devices/CloudDeviceDetails.h"
#include "cloud/devices/CloudDeviceModels.h"
#include "cloud/share/DeviceShareDlg.h"
#include "cloud/share/ShareChannelItem.h"
#include "device/page/DevManagerForm.h"
#include "device/page/DeviceDataModel.h"
#include "device/page/DevicePageRules.h"
#include "device/tools/DeviceDetailInfo.h"
#include "device/tools/PreviewForm.h"
#include "group/JXCGroupTreeView.h"
#include "preview/PagePreview.h"
#include "shell/VMSMainWindow.h"

#include "Dovrel/IVMSDataCloudDev.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/PageMainWindow.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/VideoGrid.h"
#include "Plimsa/TableView.h"
#include "base/VMSTableDevDelegate.h"
#include "Plimsa/VMSDelegate.h"
#include "Plimsa/VMSPagedFilterModel.h"
#include "Plimsa/VMSTreeModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {
constexpr int kPollMs = 100;
constexpr int kStepLimitMs = 60000;
// The share dialog counts as filled when it lists exactly this many channels, which also bounds
// the index used to pick their boxes.
constexpr int kChannels = 4;
// Channels 0 and 1 stay as they are in the share dialog; the boxes from this index up to kChannels
// - 1, here 2 and 3, are clicked.
constexpr int kSharedChannels = 2;

using Step = FlowSteps::Step;
using WidgetClicks::ClickCenter;
using WidgetClicks::ClickRow;
using WidgetClicks::Visible;

// Types text into an edit as the keyboard does.
void Type(QLineEdit* edit, const QString& text)
{
    // The click comes first to give the edit the focus, and selecting its content makes the first
    // typed character replace old text instead of adding to it. The edit must not be null.
    ClickCenter(edit);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Clicks the dialog's btnClose and returns without waiting for it to go. A null dialog, or one
// without that button, is left alone, so the steps that follow check for themselves that the
// dialog has gone.
void CloseDialog(QWidget* dialog)
{
    if (auto* close = dialog ? dialog->findChild<QPushButton*>(QStringLiteral("btnClose")) : nullptr)
        ClickCenter(close);
}

// One run of the session. The step lambdas capture this, so the object has to stay alive until the
// last step has called m_done.
class CloudFlow : public ProgramFlow
{
public:
    CloudFlow(VMSMainWindow* window, const QJsonObject& secrets, std::function<void(const QString&)> log,
              std::function<void()> done, QString shots)
        : ProgramFlow(window, QStringLiteral("cloudflow"), std::move(log), std::move(done), std::move(shots)),
          m_secrets(secrets), m_steps(NewSteps(kPollMs, kStepLimitMs, QStringLiteral("cloud-stuck")))
    {
        // Steps() already reads user names and passwords from m_secrets while it builds the list,
        // so this must come after the members are initialised.
        m_steps->Start(Steps());
    }

private:
    // A key that is absent or holds something other than a string gives an empty string, with no
    // error raised.
    QString Secret(const char* key) const { return m_secrets.value(QLatin1String(key)).toString(); }
    // Null while no account dialog is visible. The lookup is repeated on each call, so no step
    // holds a pointer to a dialog that has since been closed and reopened.
    CloudAccountManager* Manager() const
    {
        CloudAccountDialog* dialog = Visible<CloudAccountDialog>();
        return dialog ? dialog->GetManager() : nullptr;
    }
    // Finds the account by its user name, so callers need not know the order of the list. Gives -1
    // when the dialog is not visible or the user is not listed.
    int AccountRow(const QString& user) const
    {
        // With a null manager the loop condition fails at once and the result is -1.
        CloudAccountManager* manager = Manager();
        for (int row = 0; manager && row < manager->GetModel()->GetRowCount(); ++row) {
            const auto* account = dynamic_cast<const IVMSDataCloud*>(manager->GetModel()->GetRowData(row));
            if (account && account->GetUser() == user)
                return row;
        }
        return -1;
    }
    // Needs both status 1 and an idle manager, so a step waiting on this does not click into the
    // list while it is still busy.
    bool LoggedIn(const QString& user) const
    {
        const int row = AccountRow(user);
        // A row of 0 or more proves that Manager() was not null a moment ago, which is why it is
        // used here without another check.
        const auto* account =
            row < 0 ? nullptr : dynamic_cast<const IVMSDataCloud*>(Manager()->GetModel()->GetRowData(row));
        return account && account->GetStatus() == 1 && !ZODUD::BusyLoading::IsBusy(Manager());
    }
    CloudDeviceDetails* Details() const { return Visible<CloudDeviceDetails>(); }
    // Comparing the user keeps a details dialog of the other account from passing, which matters
    // because both owner and friend open the same kind of dialog.
    bool DetailsOf(const QString& user) const
    {
        CloudDeviceDetails* details = Details();
        return details && details->GetAccount() && details->GetAccount()->GetUser() == user &&
               !ZODUD::BusyLoading::IsBusy(details);
    }
    PagePreview* Page() const { return Visible<PagePreview>(); }
    PreviewCell* Window() const
    {
        PreviewCellPanel* panel = Page() ? Page()->GetVideoPanel() : nullptr;
        return panel ? panel->LiveCell(0) : nullptr;
    }
    QModelIndex ChannelRow() const { return FirstGroupChannel(Page()); }
    DevManagerForm* DevicePage() const { return Visible<DevManagerForm>(); }
    // The device page's row of the cloud device once it is on line; -1 before.
    int CloudDeviceRow() const
    {
        // The result is a row of the proxy, the numbering ClickDeviceIcon expects. The first row
        // named "Yard" decides: if that device is off line the answer is -1 and later rows are not
        // looked at.
        DevManagerForm* page = DevicePage();
        QAbstractItemModel* rows = page ? page->GetDeviceProxy() : nullptr;
        for (int row = 0; rows && row < rows->rowCount(); ++row) {
            if (rows->index(row, DeviceDataModel::ColName).data().toString() == QLatin1String("Yard")) {
                // The device model counts rows in its own order, so the proxy row is mapped first.
                // If the proxy shows source row 3 at row 0, GetRowData must be given 3.
                const auto* device = dynamic_cast<const IVMSDataDEV*>(page->GetDeviceModel()->GetRowData(
                    page->GetDeviceProxy()->mapToSource(rows->index(row, 0)).row()));
                return device && device->IsOnline() != 0 ? row : -1;
            }
        }
        return -1;
    }
    // Clicks the icon of that action in a device row, where the delegate paints it.
    bool ClickDeviceIcon(int row, int action)
    {
        // The device page must be visible. The result tells whether the delegate has a slot for
        // the action, not whether the click had an effect; callers log it and the next step waits
        // for the effect.
        QTableView* table = DevicePage()->GetDeviceTable();
        const QModelIndex cell = table->model()->index(row, VMSTableDevDelegate::kColAction);
        // Scrolling has to come before visualRect, which measures the cell at the current scroll
        // position; a row out of view would give no place to click.
        table->scrollTo(cell);
        auto* delegate = qobject_cast<VMSDelegate*>(table->itemDelegate());
        // The delegate is asked for its icon rectangles with the viewport's font, palette and
        // direction and the cell's own rectangle. They come out in viewport coordinates, so the
        // click goes to the viewport and not to the table.
        QStyleOptionViewItem option;
        option.initFrom(table->viewport());
        option.rect = table->visualRect(cell);
        for (const VMSDelegate::ActionSlot& slot : delegate->ActionRects(option, cell)) {
            if (slot.number == action) {
                QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, slot.rect.center());
                return true;
            }
        }
        return false;
    }
    // The rows of a table as it shows them: each row's cells, "|" between cells, " " between rows.
    static QString Shown(QAbstractItemView* table)
    {
        // Two rows of two cells come out as "a|b c|d". Headers are left out, and an empty table
        // gives an empty string.
        QStringList rows;
        QAbstractItemModel* model = table->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells << model->index(row, column).data().toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows.join(QLatin1Char(' '));
    }
    // The device page's preview of the cloud device shows a picture, and no error.
    static ZODUD::VideoGrid* PreviewWindow()
    {
        // Null while no preview form is visible. Whether there is a picture or an error is asked
        // by the device-preview step, not here.
        PreviewForm* form = Visible<PreviewForm>();
        return form ? form->VideoWindow() : nullptr;
    }
    QString State() const override
    {
        // Sums up what is open as text: one account with status 1, plus details with one own
        // device and no shared one, gives "name:1 own=1 shared=0". A dialog that is not visible
        // adds nothing, so the text can be empty.
        QStringList state;
        if (CloudAccountManager* manager = Manager()) {
            for (int row = 0; row < manager->GetModel()->GetRowCount(); ++row) {
                const auto* account =
                    dynamic_cast<const IVMSDataCloud*>(manager->GetModel()->GetRowData(row));
                if (account)
                    state << QStringLiteral("%1:%2").arg(account->GetUser()).arg(account->GetStatus());
            }
        }
        if (CloudDeviceDetails* details = Details())
            state << QStringLiteral("own=%1 shared=%2")
                         .arg(details->OwnModel()->GetRowCount())
                         .arg(details->SharedModel()->GetRowCount());
        return state.join(QLatin1Char(' '));
    }
    // Pictures the given window, else the modal one on top, else the main window.
    QWidget* ShotTarget() const override { return ModalOrWindow(); }
    QList<Step> OpenAccounts(const QString& name)
    {
        // The first step waits until no account dialog is left from before, so the one found next
        // was opened by this click. The second has no action and just holds the flow until the
        // manager can be reached.
        return {{name, [] { return !Visible<CloudAccountDialog>(); },
                 [this] { ClickCenter(m_window->GetBtnCloud()); }},
                {name + QStringLiteral("-shown"), [this] { return Manager() != nullptr; }, [] {}}};
    }
    QList<Step> AddAccount(const QString& name, const QString& user, const QString& password)
    {
        // Expects the account dialog to be open already; it does not open it. The lambdas run
        // after this method has returned, so they take the user and password by value.
        return {
            {name + QStringLiteral("-add"), [this] { return Manager() && Manager()->isEnabled(); },
             [this] { ClickCenter(Manager()->findChild<QPushButton*>(QStringLiteral("btnadd"))); }},
            {name + QStringLiteral("-form"), [] { return Visible<AddCloudDlg>() != nullptr; },
             [this, user, password] {
                 AddCloudDlg* form = Visible<AddCloudDlg>();
                 Type(form->findChild<QLineEdit*>(QStringLiteral("edtusr")), user);
                 Type(form->findChild<QLineEdit*>(QStringLiteral("edtpwd")), password);
                 // Pictured before the confirm click, while the filled form is still on screen.
                 Shot(QStringLiteral("cloud-login-form"));
                 ClickCenter(form->GetButton(ZODUD::FrameLessDialog::ConfirmButton));
             }},
            {name + QStringLiteral("-logged-in"), [this, user] { return LoggedIn(user); },
             [this, user] {
                 CloudAccountManager* manager = Manager();
                 const int row = AccountRow(user);
                 // The user and state go into one arg call, which fills both places in a single
                 // pass, so a percent sign with a digit in the user name is not taken for a place
                 // to fill.
                 m_log(QStringLiteral("cloudflow logged-in user=[%1] state=[%2]")
                           .arg(user, manager->GetModel()
                                          ->index(row, CloudAccoundModel::kColumnState)
                                          .data()
                                          .toString()));
                 Shot(QStringLiteral("cloud-accounts"));
             }},
        };
    }
    Step OpenDevices(const QString& name, const QString& user)
    {
        // Waits until no details dialog is open, so the one that appears after the click belongs
        // to this user. The row is looked up again at the click in case the list changed.
        return {name, [this, user] { return AccountRow(user) >= 0 && !Details(); },
                [this, user] {
                    const bool clicked = ClickCellAction(Manager()->GetTable(), AccountRow(user),
                                                         CloudAccoundModel::kColumnActions, 0);
                    // A click that found no icon does not stop the flow here; it is logged as
                    // clicked=0, and the following step then waits for details that did not open.
                    m_log(QStringLiteral("cloudflow devices-icon user=[%1] clicked=%2")
                              .arg(user)
                              .arg(clicked ? 1 : 0));
                }};
    }
    QList<Step> Steps();

    QJsonObject m_secrets;
    FlowSteps* m_steps;
};

// Builds the whole list up front without touching the window. Conditions and actions run later, so
// locals are captured by value, and the order of appending is the order of the session.
QList<Step> CloudFlow::Steps()
{
    const QString owner = Secret("owner");
    const QString friendName = Secret("friend");
    const QString cloudId = Secret("device");
    QList<Step> steps;
    // Nothing to wait for. The window gets a fixed size before the first click, so layout and
    // pictures start from the same size in each run.
    steps << Step{QStringLiteral("window"), [] { return true; }, [this] { m_window->resize(1600, 900); }};
    steps << OpenAccounts(QStringLiteral("accounts"));
    steps << AddAccount(QStringLiteral("owner"), owner, Secret("ownerPassword"));
    steps << OpenDevices(QStringLiteral("owner-devices"), owner);
    steps << Step{QStringLiteral("details"), [this, owner] { return DetailsOf(owner); },
                  [this] { ClickCenter(Details()->findChild<QPushButton*>(QStringLiteral("addDevBtn"))); }};
    steps << Step{QStringLiteral("add-device"), [] { return Visible<AddCloudDevice>() != nullptr; },
                  [this, cloudId] {
                      AddCloudDevice* dialog = Visible<AddCloudDevice>();
                      // CloudDeviceRow finds the device by this very name on the device page, so
                      // the two texts must change together.
                      Type(dialog->findChild<QLineEdit*>(QStringLiteral("devNameEdt")),
                           QStringLiteral("Yard"));
                      Type(dialog->findChild<QLineEdit*>(QStringLiteral("cloudIdEdt")), cloudId);
                      Type(dialog->findChild<QLineEdit*>(QStringLiteral("codeEdt")), Secret("code"));
                      Shot(QStringLiteral("cloud-add-device"));
                      ClickCenter(dialog->findChild<QPushButton*>(QStringLiteral("addDeviceBtn")));
                  }};
    steps << Step{
        QStringLiteral("device-added"),
        [this, owner] {
            // Exactly one own device is expected, so the owner's account must have none before the
            // run; with one there already, the count would reach 2 and this would not pass.
            return !Visible<AddCloudDevice>() && DetailsOf(owner) &&
                   Details()->OwnModel()->GetRowCount() == 1;
        },
        [this] {
            CloudDeviceListModel* model = Details()->OwnModel();
            m_log(QStringLiteral("cloudflow own-devices rows=%1 name=[%2] added=[%3]")
                      .arg(model->GetRowCount())
                      .arg(model->index(0, 2).data().toString(), model->index(0, 1).data().toString()));
            // The picture is taken before the close click, because Details() finds visible dialogs
            // and would be null afterwards.
            Shot(QStringLiteral("cloud-details"), Details());
            CloseDialog(Details());
        }};
    // The dialogs are closed from the inside out: the account dialog gets its click once the
    // details opened from it have gone.
    steps << Step{QStringLiteral("close-accounts"), [this] { return !Details(); },
                  [] { CloseDialog(Visible<CloudAccountDialog>()); }};
    // Watched live: the live view, the device's first channel double-clicked into a window.
    steps << Step{QStringLiteral("live-view-button"), [] { return !Visible<CloudAccountDialog>(); },
                  [this] { ClickLiveViewButton(m_window); }};
    // The page can be visible before its data and tree are filled, so the step also waits for the
    // preview data and a valid channel row to double-click.
    steps << Step{QStringLiteral("tree"),
                  [this] { return Page() && Page()->GetPreviewData() && ChannelRow().isValid(); },
                  [this] { ClickRow(Page()->GetGroupTree(), ChannelRow(), true); }};
    steps << Step{QStringLiteral("playing"), [this] { return PlayingCells(Page()->GetVideoPanel()) > 0; },
                  [this] {
                      m_log(QStringLiteral("cloudflow live playing=%1 channel=[%2]")
                                .arg(PlayingCells(Page()->GetVideoPanel()))
                                .arg(ChannelRow().data().toString()));
                      Shot(QStringLiteral("cloud-live"));
                      // the device page: the cloud device's status from its row's menu
                      ZODUD::PageTabBar* tabs = m_window->GetTabBar();
                      // tabRect gives the first tab's place within the bar, so the click is sent
                      // to the bar at that point.
                      QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
                      ClickCenter(
                          m_window->findChild<QAbstractButton*>(QStringLiteral("pageDevicemanageButton")));
                  }};
    // Waits for the device to be on line as well as listed, since its status and preview are asked
    // for next.
    steps << Step{QStringLiteral("device-page"), [this] { return CloudDeviceRow() >= 0; },
                  [this] {
                      const bool clicked = ClickDeviceIcon(CloudDeviceRow(), DevicePageRules::kRowMore);
                      m_log(QStringLiteral("cloudflow more-icon clicked=%1").arg(clicked ? 1 : 0));
                  }};
    // The cast makes a popup of another kind, such as a combo box list, count as no menu yet.
    steps << Step{QStringLiteral("row-menu"),
                  [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
                  [] {
                      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                      // The entry is found by its visible English text, so the flow needs the
                      // program to run in English. Without a match nothing is clicked and the
                      // status dialog does not open.
                      for (QAction* action : menu->actions()) {
                          if (action->text() == QLatin1String("Device status"))
                              QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                                                menu->actionGeometry(action).center());
                      }
                  }};
    // the status lists the channels' record states and the users logged in to the device
    steps << Step{
        QStringLiteral("device-status"),
        [] {
            // Both tables must have rows and the dialog must be idle, since the action logs their
            // content and reads the first user.
            DeviceDetailInfo* status = Visible<DeviceDetailInfo>();
            return status && !ZODUD::BusyLoading::IsBusy(status) &&
                   status->RecordStatusTable()->model()->rowCount() > 0 &&
                   status->OnlineUserTable()->model()->rowCount() > 0;
        },
        [this] {
            DeviceDetailInfo* status = Visible<DeviceDetailInfo>();
            // Shown puts a space between rows, so the section up to the first space is the first
            // user's row, as long as its cells hold no space themselves.
            m_log(QStringLiteral("cloudflow device-status records=%1 users=%2 first-user=[%3]")
                      .arg(status->RecordStatusTable()->model()->rowCount())
                      .arg(status->OnlineUserTable()->model()->rowCount())
                      .arg(Shown(status->OnlineUserTable()).section(QLatin1Char(' '), 0, 0)));
            m_log(QStringLiteral("cloudflow device-status-records [%1]")
                      .arg(Shown(status->RecordStatusTable())));
            m_log(QStringLiteral("cloudflow device-status-info [%1]").arg(Shown(status->DeviceInfoTable())));
            SettledShot(QStringLiteral("cloud-device-status"), status);
            // This dialog is left by its own cancel button, so CloseDialog, which looks for
            // btnClose, is not used.
            ClickCenter(status->findChild<QPushButton*>(QStringLiteral("m_cancel_btn")));
        }};
    // the row's preview plays the device through its tunnel
    steps << Step{QStringLiteral("device-status-closed"), [] { return !Visible<DeviceDetailInfo>(); },
                  [this] {
                      // The row is looked up again instead of being kept from the earlier step, as
                      // the list may have changed order while the status was open.
                      const bool clicked = ClickDeviceIcon(CloudDeviceRow(), DevicePageRules::kRowPreview);
                      m_log(QStringLiteral("cloudflow preview-icon clicked=%1").arg(clicked ? 1 : 0));
                  }};
    steps << Step{QStringLiteral("device-preview"),
                  [] {
                      // An error ends the wait just as a picture does. A failed preview is then
                      // logged with its code, as in "picture=0 error=5" for code 5, instead of
                      // holding the step until its limit.
                      ZODUD::VideoGrid* window = PreviewWindow();
                      return window && ((window->GetRenderView() && window->GetRenderView()->HasPicture()) ||
                                        window->GetErr() != 0);
                  },
                  [this] {
                      ZODUD::VideoGrid* window = PreviewWindow();
                      m_log(QStringLiteral("cloudflow device-preview picture=%1 error=%2")
                                .arg(window->GetRenderView() && window->GetRenderView()->HasPicture() ? 1 : 0)
                                .arg(window->GetErr()));
                      SettledShot(QStringLiteral("cloud-device-preview"), Visible<PreviewForm>());
                      CloseDialog(Visible<PreviewForm>());
                  }};
    // Has no action; it keeps the next click on the main window back until the preview form has
    // gone.
    steps << Step{QStringLiteral("device-preview-closed"), [] { return !Visible<PreviewForm>(); }, [] {}};
    // Shared: two of its channels with the friend.
    steps << OpenAccounts(QStringLiteral("accounts-again"));
    steps << OpenDevices(QStringLiteral("owner-devices-again"), owner);
    // With exactly one own device, row 0 in the action is certain to be the one added earlier.
    steps << Step{QStringLiteral("share-icon"),
                  [this, owner] { return DetailsOf(owner) && Details()->OwnModel()->GetRowCount() == 1; },
                  [this] {
                      const bool clicked =
                          ClickCellAction(Details()->OwnTable(), 0, CloudDeviceListModel::kColumnActions, 1);
                      m_log(QStringLiteral("cloudflow share-icon clicked=%1").arg(clicked ? 1 : 0));
                  }};
    steps << Step{
        QStringLiteral("share-dialog"),
        [] {
            // Waits for the channel list to finish loading; the full count also guarantees that
            // the indices 2 and 3 used below exist.
            DeviceShareDlg* dialog = Visible<DeviceShareDlg>();
            return dialog && !dialog->IsWaiting() && dialog->ChannelItems().size() == kChannels;
        },
        [this, friendName] {
            DeviceShareDlg* dialog = Visible<DeviceShareDlg>();
            ClickCenter(dialog->findChild<QRadioButton*>(QStringLiteral("byChnRbt")));
            // Clicking toggles a box, so this clears channels 2 and 3 if they start out ticked.
            // With four ticked boxes the log then reads channels=[1,1,0,0].
            for (int i = kSharedChannels; i < kChannels; ++i)
                WidgetClicks::ClickBox(dialog->ChannelItems().at(i)->ChannelBox());
            Type(dialog->findChild<QLineEdit*>(QStringLiteral("shareToEdt")), friendName);
            QStringList checked;
            // The states are read back from the dialog after the clicks, so the log shows what is
            // about to be shared and not what was intended.
            for (ShareChannelItem* item : dialog->ChannelItems())
                checked << QString::number(item->IsChecked() ? 1 : 0);
            m_log(QStringLiteral("cloudflow share channels=[%1]").arg(checked.join(QLatin1Char(','))));
            Shot(QStringLiteral("cloud-share"));
            ClickCenter(dialog->ConfirmButton());
        }};
    // The share dialog going away is taken as the sign that the share went through. The details
    // are closed but the account dialog stays open for the friend's login.
    steps << Step{QStringLiteral("shared"), [] { return !Visible<DeviceShareDlg>(); },
                  [this] { CloseDialog(Details()); }};
    // No OpenAccounts is needed here, because the account dialog is still open from the owner's
    // part; the friend becomes a second account in the same list.
    steps << AddAccount(QStringLiteral("friend"), friendName, Secret("friendPassword"));
    steps << OpenDevices(QStringLiteral("friend-devices"), friendName);
    // The offer shows up as the one row of the friend's shared table while it is still to be
    // accepted, so this account must have no other shares.
    steps << Step{
        QStringLiteral("offered"),
        [this, friendName] { return DetailsOf(friendName) && Details()->SharedModel()->GetRowCount() == 1; },
        [this] {
            Shot(QStringLiteral("cloud-offered"), Details());
            // Action 0 here belongs to the shared table's own column of icons; its numbers are
            // separate from those of the own table, where the share icon was 1.
            const bool clicked =
                ClickCellAction(Details()->SharedTable(), 0, CloudDeviceShareListModel::kColumnActions, 0);
            m_log(QStringLiteral("cloudflow accept-icon clicked=%1").arg(clicked ? 1 : 0));
        }};
    steps << Step{
        QStringLiteral("accepted"),
        [this, friendName] {
            // The accepted device stays in the same row and is told from the offer by share state
            // 1. The row count is tested first, so Device(0) is asked for when there is a row.
            return DetailsOf(friendName) && Details()->SharedModel()->GetRowCount() == 1 &&
                   Details()->SharedModel()->Device(0)->GetShareState() == 1;
        },
        [this] {
            CloudDeviceShareListModel* model = Details()->SharedModel();
            const IVMSDataCloudDev* device = model->Device(0);
            // The two numbered columns are read as display text, so the log holds the owner and
            // state as the friend sees them, next to the id and channel count from the device
            // itself.
            m_log(QStringLiteral("cloudflow friend-sees device=[%1] channels=%2 owner=[%3] state=[%4]")
                      .arg(device->GetCloudId())
                      .arg(device->GetChannelNum())
                      .arg(model->index(0, 6).data().toString(), model->index(0, 7).data().toString()));
            Shot(QStringLiteral("cloud-friend"), Details());
            CloseDialog(Details());
        }};
    // m_done comes last, after the closing click and the final log line, because it hands control
    // back to the caller.
    steps << Step{QStringLiteral("done"), [this] { return !Details(); },
                  [this] {
                      CloseDialog(Visible<CloudAccountDialog>());
                      m_log(QStringLiteral("cloudflow done"));
                      m_done();
                  }};
    return steps;
}
} // namespace

// Calls done in both outcomes: here when the secrets cannot be opened, otherwise from the last
// step. It returns no result, so callers learn the outcome from the log.
void RunCloudFlow(VMSMainWindow* window, const QString& secrets,
                  const std::function<void(const QString&)>& log, const std::function<void()>& done,
                  const QString& shots)
{
    QFile file(secrets);
    if (!file.open(QIODevice::ReadOnly)) {
        // Logged and ended at once, so a caller waiting for done is not left hanging when there
        // are no credentials to log in with.
        log(QStringLiteral("cloudflow stuck at secrets"));
        done();
        return;
    }
    // The constructor starts the flow, so nothing further is called on the object. Content that is
    // not a JSON object turns into an empty one here and is not reported.
    new CloudFlow(window, QJsonDocument::fromJson(file.readAll()).object(), log, done, shots);
}
