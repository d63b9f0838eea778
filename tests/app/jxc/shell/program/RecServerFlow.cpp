/*
 * Adds a record server to the client by mouse and keyboard, draws and saves a recording week for
 * two channels, then walks through the server's configuration dialog up to playing a recorded
 * file. BuildSteps() makes the list, in which a step's condition looks for what the action before
 * it should have changed: a visible window, model rows, a page number or the count of save
 * notices. Log-in data must be read and the notice handler connected before the steps start. The
 * last steps compare CUIDs to tell the recordings of the two channels apart.
 */
#include "RecServerFlow.h"

#include "DeviceAddSteps.h"
#include "ProgramFlow.h"
#include "StagedFlow.h"
#include "RowIcons.h"

#include "device/adding/AddDeviceDialog.h"
#include "device/adding/AddDeviceWidgetBase.h"
#include "device/page/DevManagerForm.h"
#include "device/page/DeviceDataModel.h"
#include "download/player/JXCPlayer.h"
#include "download/player/PlayerWidget.h"
#include "record/RecordManager.h"
#include "record/RecordSchedule.h"
#include "record/server/PageRecordServerConfig.h"
#include "record/server/VMRModels.h"
#include "shell/VMSMainWindow.h"

#include "ui_PageRecordServerConfig.h"
#include "ui_RecordManager.h"

#include "support/WidgetClicks.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Plimsa/FrameLessTitleBar.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/RenderView.h"
#include "VAZavu/JXPlayerRecord.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

using namespace WidgetClicks;

namespace {
constexpr int kPollMs = 100;
constexpr int kStepLimitMs = 40000;
// Typed as the new device's name, then used to find it again in the device table and in the record
// page's server box.
const QString kServerName = QStringLiteral("Recorder");

// Gives the client's own text for a key, so comparisons hold in whatever language is loaded.
// Without a translation Qt returns the key itself.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

class RecServerFlow : public ProgramFlow
{
public:
    RecServerFlow(VMSMainWindow* window, std::function<void(const QString&)> log, std::function<void()> done,
                  const QString& secretFile, QString shots)
        : ProgramFlow(window, QStringLiteral("recserverflow"), std::move(log), std::move(done),
                      std::move(shots), false)
    {
        QFile file(secretFile);
        if (file.open(QIODevice::ReadOnly)) {
            // The file holds the port, one space and the password. The split keeps empty parts, so
            // "9000 abc" gives both values while two spaces in between would give an empty
            // password. The password itself must not contain a space.
            const QStringList parts = QString::fromUtf8(file.readAll()).trimmed().split(QLatin1Char(' '));
            m_port = parts.value(0);
            m_password = parts.value(1);
        }
        BuildSteps();
        // Connected before the steps run, because Saved() counts the texts collected here. The
        // base class does not log notices for this flow, which avoids double lines.
        connect(
            &ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified, this,
            [this](const QString& title, const QString& text, int level) {
                m_notices << text;
                m_log(QStringLiteral("recserverflow notice [%1] [%2] level=%3").arg(title, text).arg(level));
            });
        // The picture shows the dialog in front if there is one, since that is usually what holds
        // up a step.
        RunSteps(m_steps, kPollMs, kStepLimitMs, [this] {
            SettledShot(QStringLiteral("recserver-stuck"), ModalOrWindow());
            m_done();
        });
    }

private:
    DevManagerForm* Devices() const { return Visible<DevManagerForm>(); }
    RecordManager* Page() const { return Visible<RecordManager>(); }
    PageRecordServerConfig* Dialog() const { return Visible<PageRecordServerConfig>(); }
    GroupTreeView* Tree() const { return Page()->Form()->m_GroupTreeView; }

    // The first device row with the flow's name, or null when the device page is not visible or
    // has no such row. Rows holding another kind of object are passed over by the cast.
    IVMSDataDEV* ServerRow() const
    {
        DeviceDataModel* model = Devices() ? Devices()->GetDeviceModel() : nullptr;
        for (int row = 0; model && row < model->GetRowCount(); ++row) {
            auto* device = dynamic_cast<IVMSDataDEV*>(model->GetRowData(row));
            if (device && device->GetName() == kServerName)
                return device;
        }
        return nullptr;
    }

    // Needs a visible record page, because Tree() goes through Page() without a check; conditions
    // must test Page() first.
    QModelIndex ChannelRow(const QString& text) const
    {
        return StagedFlow::ChildRow(Tree()->getModel(), text);
    }

    // Counts notices whose whole text equals the save message, from the start of the run. The
    // count does not go down, so the steps wait for 1 and then for 2.
    int Saved() const { return m_notices.count(Tr("K0646_SaveSuccess")); }

    // Draws the whole week for a channel of the tree and saves it.
    void DrawAndSave(const QString& channel)
    {
        // The channel is selected first, since the schedule drawn and saved afterwards belongs to
        // the selected row.
        ClickRow(Tree(), ChannelRow(channel));
        ClickCenter(Page()->Form()->m_tabServerRecordSchedule->findChild<QPushButton*>(
            QStringLiteral("m_buttonDrawAll")));
        ClickCenter(Page()->Form()->m_buttonsave);
    }

    void ClickListRow(int row)
    {
        // Item views take mouse input on their viewport, and visualItemRect() is in viewport
        // coordinates. The same row constants serve as page numbers of the stacked widget, which
        // is how the next step sees that the click worked.
        QListWidget* list = Dialog()->Form()->m_listWidget;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(row)).center());
    }

    void BuildSteps();

    QString m_port;
    QString m_password;
    QList<Step> m_steps;
    // Texts alone, without titles or levels, in order of arrival.
    QStringList m_notices;
    // The CUID shown in the box before the second channel is chosen; the "close" step uses it to
    // recognise rows of the first search.
    QString m_firstCuid;
};

void RecServerFlow::BuildSteps()
{
    // The steps that open the add dialog come first, and this flow's own steps are appended to
    // them.
    m_steps = DeviceAddSteps::OpenAddDialog(m_window, {1600, 900});
    m_steps += QList<Step>{
        {QStringLiteral("add-form"), [] { return Visible<AddDeviceDialog>() != nullptr; },
         [this] {
             QWidget* form = nullptr;
             AddDeviceDialog* dialog = DeviceAddSteps::ActiveDialog(&form);
             // A failed choice does not stop the flow here; the log shows it as type-chosen=0.
             const bool chosen = DeviceAddSteps::ChooseType(form, Tr("K0506_DevTypeJXR"));
             m_log(QStringLiteral("recserverflow type-chosen=%1").arg(chosen ? 1 : 0));
             DeviceAddSteps::TypeDevice(form, {kServerName, m_port, m_password});
             SettledShot(QStringLiteral("recserver-add"), dialog);
             QTest::mouseClick(dialog->GetAddButton(), Qt::LeftButton);
         }},
        // the local server probes the new record server's log-in and reports it online
        {QStringLiteral("online"),
         [this] { return !Visible<AddDeviceDialog>() && ServerRow() && ServerRow()->IsOnline() == 1; },
         [this] {
             m_log(QStringLiteral("recserverflow added type=%1").arg(ServerRow()->GetType()));
             SettledShot(QStringLiteral("recserver-device-page"), m_window);
             ClickCenter(
                 m_window->findChild<QAbstractButton*>(QStringLiteral("pageRecordbackupconfigButton")));
         }},
        {QStringLiteral("channel-1"),
         [this] {
             // Page() is tested before the calls that go through it. Channel 02 is the later of
             // the two channels to be drawn, so finding it shows that the tree is filled far
             // enough.
             return Page() && Page()->IsReady() && Page()->Form()->m_jxrlist->findText(kServerName) >= 0 &&
                    ChannelRow(QStringLiteral("Channel 02")).isValid();
         },
         [this] {
             ClickComboEntry(Page()->Form()->m_jxrlist, kServerName);
             DrawAndSave(QStringLiteral("Channel 01"));
         }},
        {QStringLiteral("channel-2"), [this] { return Saved() >= 1; },
         [this] {
             // Taken before the second channel is selected, so the picture still shows the saved
             // week of Channel 01.
             SettledShot(QStringLiteral("recserver-record-page"), m_window);
             DrawAndSave(QStringLiteral("Channel 02"));
         }},
        {QStringLiteral("configure"), [this] { return Saved() >= 2; },
         [this] { ClickCenter(Page()->Form()->m_buttonServerSet); }},
        {QStringLiteral("disks"),
         [this] { return Dialog() && Dialog()->DiskModel() && Dialog()->DiskModel()->GetRowCount() == 2; },
         [this] {
             // The condition wants exactly two disks; another number keeps the step waiting until
             // its limit. Only the space of the first disk is logged.
             m_log(QStringLiteral("recserverflow disks=%1 space=%2")
                       .arg(Dialog()->DiskModel()->GetRowCount())
                       .arg(Dialog()->DiskModel()->index(0, VMRDiskModel::ColSpace).data().toString()));
             SettledShot(QStringLiteral("recserver-disks"), Dialog());
             ClickListRow(PageRecordServerConfig::RowDiskStatus);
         }},
        {QStringLiteral("disk-states"),
         [this] {
             // The page number changes when the click on the list row has been handled, so the
             // picture cannot show the page before it.
             return Dialog()->Form()->stackedWidget->currentIndex() == PageRecordServerConfig::RowDiskStatus;
         },
         [this] {
             SettledShot(QStringLiteral("recserver-disk-status"), Dialog());
             ClickListRow(PageRecordServerConfig::RowChannels);
         }},
        {QStringLiteral("channels"),
         [this] {
             return Dialog()->Form()->stackedWidget->currentIndex() == PageRecordServerConfig::RowChannels;
         },
         [this] {
             // The names are logged in row order, joined by commas, next to their number.
             VMRChnModel* channels = Dialog()->ChannelModel();
             QStringList names;
             for (int row = 0; row < channels->GetRowCount(); ++row)
                 names << channels->index(row, VMRChnModel::ColName).data().toString();
             m_log(QStringLiteral("recserverflow channels=%1 names=%2")
                       .arg(channels->GetRowCount())
                       .arg(names.join(',')));
             SettledShot(QStringLiteral("recserver-channels"), Dialog());
             ClickListRow(PageRecordServerConfig::RowFiles);
         }},
        {QStringLiteral("search"),
         [this] {
             return Dialog()->Form()->stackedWidget->currentIndex() == PageRecordServerConfig::RowFiles;
         },
         [this] { ClickCenter(Dialog()->Form()->m_button_search); }},
        {QStringLiteral("play"), [this] { return Dialog()->FileModel()->GetRowCount() > 0; },
         [this] {
             VMRRecordFileModel* files = Dialog()->FileModel();
             // The set drops repeated values: three files of one channel are logged as files=3
             // cuids=1.
             QSet<QString> cuids;
             for (int row = 0; row < files->GetRowCount(); ++row)
                 cuids.insert(files->index(row, VMRRecordFileModel::ColCuid).data().toString());
             m_log(QStringLiteral("recserverflow files=%1 cuids=%2")
                       .arg(files->GetRowCount())
                       .arg(cuids.size()));
             SettledShot(QStringLiteral("recserver-files"), Dialog());
             QTableView* table = Dialog()->Form()->m_table_record_files;
             // Icon 0 in the operation column of the first file starts its playback. If the click
             // finds no icon, the log shows 0 and the next step waits for a player in vain.
             const bool clicked = ClickRowIcon(table, files->index(0, VMRRecordFileModel::ColOperation), 0);
             m_log(QStringLiteral("recserverflow play-clicked=%1").arg(clicked ? 1 : 0));
         }},
        {QStringLiteral("playing"),
         [] {
             JXCPlayer* player = Visible<JXCPlayer>();
             if (!player)
                 return false;
             // A visible player is not yet a playing one. The view must hold a picture, and the
             // playback time must be read with result 0 and not be empty; the order of the tests
             // keeps an unread time from being used.
             ZODUD::RenderView* view = player->GetPlayerWidget()->GetPlayWindow();
             CJXTime now;
             return view && view->HasPicture() &&
                    JXPlayerGetPlaybackTime(player->GetPlayerWidget()->GetPlayer(), &now) == 0 &&
                    !now.IsEmpty();
         },
         [this] {
             JXCPlayer* player = Visible<JXCPlayer>();
             m_log(
                 QStringLiteral("recserverflow played title=%1").arg(player->GetPlayerWidget()->GetTitle()));
             SettledShot(QStringLiteral("recserver-playing"), player);
             // The player is closed by its title bar button, and the next step waits for it to be
             // gone before using the dialog behind it.
             ClickCenter(player->GetTitleBar()->GetCloseButton());
         }},
        // the second channel's recordings: its CUID chosen in the box, searched again
        {QStringLiteral("second-channel"), [] { return Visible<JXCPlayer>() == nullptr; },
         [this] {
             QComboBox* cuids = Dialog()->Form()->m_cmb_cuid;
             // Kept before the choice below changes the box's current text.
             m_firstCuid = cuids->currentText();
             // a list shown late under load misses the click: the choice is made again until it holds
             const bool chosen =
                 cuids->count() == 2 && WidgetClicks::ClickComboEntry(cuids, cuids->itemText(1));
             m_log(QStringLiteral("recserverflow second-cuid-chosen=%1").arg(chosen ? 1 : 0));
             // Starts the search again for the chosen CUID; the result arrives in the same file
             // model that held the first one.
             ClickCenter(Dialog()->Form()->m_button_search);
         }},
        {QStringLiteral("close"),
         [this] {
             VMRRecordFileModel* files = Dialog()->FileModel();
             // A row count above 0 proves nothing by itself, as the model may still hold the first
             // search's files. The new result is recognised by a first row with a CUID other than
             // m_firstCuid.
             return files->GetRowCount() > 0 &&
                    files->index(0, VMRRecordFileModel::ColCuid).data().toString() != m_firstCuid;
         },
         [this] {
             VMRRecordFileModel* files = Dialog()->FileModel();
             QSet<QString> cuids;
             for (int row = 0; row < files->GetRowCount(); ++row)
                 cuids.insert(files->index(row, VMRRecordFileModel::ColCuid).data().toString());
             // other is 1 when no row carries the first CUID. Rows of the second channel alone
             // give cuids=1 other=1, a mix of both gives cuids=2 other=0.
             m_log(QStringLiteral("recserverflow second-files=%1 cuids=%2 other=%3")
                       .arg(files->GetRowCount())
                       .arg(cuids.size())
                       .arg(cuids.contains(m_firstCuid) ? 0 : 1));
             SettledShot(QStringLiteral("recserver-files-second"), Dialog());
             ClickCenter(Dialog()->GetTitleBar()->GetCloseButton());
             // Comes last, after the dialog's close button is clicked, because it ends the run.
             m_done();
         }},
    };
}
} // namespace

void RunRecServerFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                      const std::function<void()>& done, const QString& secretFile, const QString& shots)
{
    // The window is the flow's parent and deletes it, so the pointer is not kept.
    new RecServerFlow(window, log, done, secretFile, shots);
}
