// The device page on the embedded server with simulated devices: rows from change notices, online state
// from the server's status records, filters, list export and import, rights and cloud tunnels.
#include "device/page/DevManagerForm.h"

#include <future>

#include "base/DevicesStatusServices.h"
#include "base/VMSTableDevDelegate.h"
#include "base/VMSTableSrhDelegate.h"
#include "device/adding/DeviceLanSearch.h"
#include "device/adding/DeviceSearchProbe.h"
#include "device/maintenance/CDlgActive.h"
#include "device/maintenance/ModifyIPForm.h"
#include "device/maintenance/NetModifyPacket.h"
#include "device/maintenance/RemoteConfigurationDialog.h"
#include "device/maintenance/UpgradeDialog.h"
#include "device/page/CDeviceManager.h"
#include "device/page/DeviceDataModel.h"
#include "device/page/DeviceFilterDialog.h"
#include "device/page/DeviceListFile.h"
#include "device/page/DevicePageRules.h"
#include "device/page/DeviceWebProbe.h"
#include "device/page/SearchDataModel.h"
#include "device/tools/DeviceDetailInfo.h"
#include "device/tools/DevicesStatusDlg.h"
#include "device/tools/PreviewForm.h"
#include "download/DownLoadDialog.h"

#include "base/JXCDispatcher.h"
#include "base/VMSAppEvent.h"
#include "support/ServerEventFeed.h"

#include "support/DevsimLauncher.h"
#include "support/CloudsimLauncher.h"
#include "support/TempDataDir.h"

#include "DUVIdoror/DUVIdoror.h"
#include "DUVIdoror/JXCDeviceWatch.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataDEVSrh.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSCloudAccountWMK.h"
#include "JXBase/CJXString.h"
#include "JXBase/IJXCallback.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/FrameLessTitleBar.h"
#include "Plimsa/IPEditWidget.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/ToastLabel.h"
#include "Plimsa/VMSDelegate.h"
#include "Plimsa/VMSPagedFilterModel.h"
#include "Plimsa/VMSPermWidget.h"
#include "Plimsa/VMSTranslator.h"
#include "Plimsa/VideoGrid.h"
#include "ZOZizIRI/CgiClient.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {
// An upper bound, not a delay: the waits return as soon as their condition holds, so a generous
// value costs time in failing tests alone.
constexpr int kWaitMs = 15000;
// A short watch period lets a simulator's stop or start reach its row soon; about 50 such periods
// fit into kWaitMs.
constexpr int kWatchPeriodMs = 300;
// how long a LAN search asks
constexpr int kProbeMs = 1500;
// new pictures a playing preview shows within the wait
constexpr int kMovingPictures = 5;
// Counting moving pictures gets a longer bound than the other waits, since the stream has to open
// before the first picture comes.
constexpr int kPictureWaitMs = 30000;
// The colon and the at sign separate the parts of a URL's user information, so a password holding
// both shows up a place that puts it into an address without escaping it.
const QString kPassword = QStringLiteral("Sim-pass:1@x");

// The embedded server with its notices turned into application events on the GUI thread; the device
// tools read it as they read the application's.
class PageServer
{
public:
    // The order matters: the library is initialised before a server is created, and the handle
    // must exist before the status services and the event feed are given it.
    explicit PageServer(const QString& folder)
    {
        JXCInitialize();
        EXPECT_EQ(JXCCreateServer(&m_server, folder), 0);
        DevicesStatusServices::SetServer(m_server);
        m_feed.Attach(m_server);
    }
    // The status services lose the handle before the server behind it is deleted. The last call
    // delivers events already posted while m_feed still exists, since members are destroyed after
    // this body.
    ~PageServer()
    {
        DevicesStatusServices::SetServer(nullptr);
        JXCDeleteServer(m_server);
        QCoreApplication::processEvents();
    }
    JXCHandle get() const { return m_server; }
    // Asks the server for its data. Call it once the page has the server, as LoadedPage does; the
    // page's IsReady() then tells when the data has arrived.
    void Sync() { JXCSyncronizeData(m_server, -1, true); }

private:
    JXCHandle m_server = nullptr;
    ServerEventFeed m_feed;
};

// The device page on a server of its own, its initial data asked for; Ready() waits (bounded) for it.
struct LoadedPage
{
    // The members depend on their order. The folder comes first because the server opens it, and
    // destruction runs backwards: the page goes before its server, and the server before its
    // folder.
    TempDataDir dir;
    PageServer server{dir.path()};
    DevManagerForm page;
    LoadedPage()
    {
        page.SetServer(server.get());
        server.Sync();
    }
    bool Ready()
    {
        // Runs the event loop while waiting, which the page needs to receive its data, and returns
        // false when kWaitMs is over.
        return QTest::qWaitFor([this] { return page.IsReady(); }, kWaitMs);
    }
};

// Makes the user an operator holding the device right for exactly these ids. An empty list takes
// the right away again, which the tests use to withdraw it halfway.
void GrantDevices(const std::vector<uint32_t>& ids)
{
    QList<__AolAct> acts;
    for (uint32_t id : ids)
        acts.append({true, static_cast<int>(id), 0, 0});
    ZODUD::VMSPermWidget::ApplyUserAOL({{DevicePageRules::kRightDevice, acts}}, USER_TYPE_OPERATOR);
}

// Builds a device record that points at the running simulator, with its real port, account and MAC
// address. Nothing is stored yet; pass it to Store() for that. The simulator must have been
// started, since its ports are read here.
RefPtr<IVMSDataDEV> SimDevice(const DevsimLauncher& sim, const QString& name)
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetName(name);
    device->SetAddress(QStringLiteral("127.0.0.1"));
    device->SetIPPort(static_cast<uint16_t>(sim.httpPort()));
    device->SetUser(sim.user());
    device->SetPwd(sim.password());
    device->SetMAC(sim.mac());
    device->SetGUID(sim.mac());
    device->SetCgiUrl(QStringLiteral("http://127.0.0.1:%1/wmkcgi/").arg(sim.httpPort()));
    // Called after the address, port and account are set, because the URL is made from the fields
    // as they stand at that moment.
    device->UpdateDeviceURL();
    return device;
}

// The operator's click on one action icon of a table row (the page shown first).
bool ClickRowIcon(DevManagerForm& page, QTableView* table, int column, int row, int action)
{
    // The icon is hit by its position on the screen, so the page needs a real size and an exposed
    // window before rectangles are asked for.
    if (!page.isVisible()) {
        page.resize(1400, 800);
        page.show();
        if (!QTest::qWaitForWindowExposed(&page))
            return false;
    }
    auto* delegate = qobject_cast<VMSDelegate*>(table->itemDelegate());
    // The row counts in the table's own model, which is filtered and sorted, and not in the source
    // model behind it.
    const QModelIndex cell = table->model()->index(row, column);
    if (!delegate || !cell.isValid())
        return false;
    // The delegate lays out its icons inside option.rect. visualRect() is in viewport coordinates,
    // so the slot centres can be clicked on the viewport directly.
    QStyleOptionViewItem option;
    option.rect = table->visualRect(cell);
    for (const VMSDelegate::ActionSlot& slot : delegate->ActionRects(option, cell)) {
        if (slot.number == action) {
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, slot.rect.center());
            return true;
        }
    }
    // Reached when the row does not offer the action, for instance because the delegate hides its
    // icon; callers assert on the result.
    return false;
}

// The operator's click on the "more" icon of a device row: the row menu pops up.
QMenu* OpenRowMenu(DevManagerForm& page, int row)
{
    if (!ClickRowIcon(page, page.GetDeviceTable(), VMSTableDevDelegate::kColAction, row,
                      DevicePageRules::kRowMore))
        return nullptr;
    // The menu is looked up as a child of the page and then waited for, since it may exist before
    // it is visible. Null stands for either failure.
    auto* menu = page.findChild<QMenu*>();
    return menu && QTest::qWaitFor([menu] { return menu->isVisible(); }, kWaitMs) ? menu : nullptr;
}

// The operator's click on an entry of an open menu.
void PickMenuEntry(QMenu* menu, int entry)
{
    // Entries are counted from zero. value() gives null for an index out of range, and the ASSERT
    // then leaves this helper alone; the calling test goes on and fails at its own checks.
    QAction* action = menu->actions().value(entry);
    ASSERT_TRUE(action);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
}

// The operator's click on the device table's header check box.
void ClickHeaderBox(DevManagerForm& page)
{
    auto* header = qobject_cast<ZODUD::TableHeaderView*>(page.GetDeviceTable()->horizontalHeader());
    ASSERT_TRUE(header);
    // The box is painted by the header and is no widget, so the click goes to the centre of the
    // rectangle the header reports for it.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, header->CheckBoxRect().center());
}

// The header's box clicked so that every row is checked.
void CheckAllRows(DevManagerForm& page)
{
    // One click toggles the box, so this helper expects it to be unchecked; from a fully checked
    // table it would clear the rows. The value 2 compared below is Qt::Checked.
    ClickHeaderBox(page);
    auto* header = qobject_cast<ZODUD::TableHeaderView*>(page.GetDeviceTable()->horizontalHeader());
    ASSERT_EQ(header->checkedState(), 2);
}

// The operator's click on one of the page's tool-bar buttons.
void ClickButton(DevManagerForm& page, const char* name)
{
    auto* button = page.findChild<QPushButton*>(QLatin1String(name));
    // A disabled button swallows clicks silently; the check turns that into a failure that names
    // the button.
    ASSERT_TRUE(button && button->isEnabled()) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

// The id is read after the create call, because the server's create is what gives the device
// object its id.
uint32_t Store(JXCHandle server, IVMSDataDEV* device)
{
    EXPECT_EQ(JXCCreateData(server, 1, device), 0);
    return device->GetID();
}

// Null when the model holds no row with this id, so tests can wait for a row to come as well as to
// go. It asks the source model, so a text filter on the page does not hide a row from it.
IVMSDataDEV* Row(DevManagerForm& page, uint32_t id)
{
    return dynamic_cast<IVMSDataDEV*>(page.GetDeviceModel()->GetRowDataByID(id));
}

// Takes the addresses the page hands to the system browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // The handler is application-wide and takes http addresses alone. Qt calls the slot by its
    // name, so Open has to stay a slot with this signature, and the destructor must remove the
    // handler before the object is gone.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "Open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }
    QList<QUrl> urls;
public slots:
    void Open(const QUrl& url) { urls.append(url); }
};

// Answers the next modal dialog of type T under the page once it runs: the callback sees it first.
template <typename T> void AnswerDialog(QWidget* page, std::function<void(T*)> answer, bool* seen)
{
    *seen = false;
    // A modal dialog blocks the test's own code in a nested event loop, so the answer has to come
    // from a timer running in that loop. Call this before the click that opens the dialog;
    // parented to the page, the timer goes with it if no dialog comes.
    auto* poll = new QTimer(page);
    QObject::connect(poll, &QTimer::timeout, page, [page, poll, answer, seen]() {
        for (T* dialog : page->findChildren<T*>()) {
            // The page keeps some dialogs as hidden children, such as the preview form; one counts
            // when its modal loop runs.
            if (!dialog->IsRunning())
                continue;
            // The timer is stopped before the answer is given, because an answer may run an event
            // loop of its own, as the preview's does while it counts pictures, and would otherwise
            // be called again from inside.
            poll->deleteLater();
            poll->stop();
            *seen = true;
            answer(dialog);
            // One call answers one dialog. Leaving here also avoids the rest of the list, whose
            // dialogs may have been destroyed by the answer.
            return;
        }
    });
    poll->start(50);
}

class DevicePageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before a test creates its server, so the device watch uses the short period from the
        // start.
        JXCSetDeviceWatchPeriod(kWatchPeriodMs);
        // Message boxes are answered at once without being shown. 0x4000 is QMessageBox::Yes, so
        // questions such as the one before a delete are confirmed unless a test installs its own
        // answerer.
        ZODUD::MessageBox::SetAnswerer(
            [](QMessageBox::Icon, const QString&, const QString&, int) { return 0x4000; });
    }
    // The answerer is static and may refer to a test's local variables, so it is taken out after
    // each test.
    void TearDown() override { ZODUD::MessageBox::SetAnswerer(nullptr); }

    bool Start(DevsimLauncher& sim) { return sim.Start(); }
};
} // namespace

// Follows one row through its life: it appears with the store notice, goes online, offline when
// the simulator stops, online again, offline with a wrong password, and disappears when the device
// is deleted.
TEST_F(DevicePageTest, RowsAppearAndFollowTheSimulatorOnlineAndOffline)
{
    DevsimLauncher sim({QStringLiteral("--password"), kPassword});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    LoadedPage loaded;
    PageServer& server = loaded.server;
    DevManagerForm& page = loaded.page;
    QTRY_VERIFY_WITH_TIMEOUT(page.IsReady(), kWaitMs);

    RefPtr<IVMSDataDEV> device = SimDevice(sim, QStringLiteral("Gate camera"));
    const uint32_t id = Store(server.get(), device.get());
    QTRY_VERIFY_WITH_TIMEOUT(Row(page, id) != nullptr, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(Row(page, id)->IsOnline(), 1, kWaitMs);
    // No language file is loaded here, so texts appear as their keys; the number in brackets
    // follows the one online device.
    EXPECT_EQ(page.GetDeviceModel()->headerData(DeviceDataModel::ColOnline, Qt::Horizontal).toString(),
              QStringLiteral("K0407_OnlineStat(1)"));
    const QModelIndex status = page.GetDeviceProxy()->index(0, DeviceDataModel::ColOnline);
    EXPECT_EQ(VMSTableDevDelegate::StatusText(status), QStringLiteral("K0475_Online"));
    // A picture of the page for people checking it by eye.
    page.resize(1400, 600);
    page.show();
    // The filter is filled in for the picture and cleared again below, so it does not affect the
    // checks that follow.
    page.GetFilterEdit()->setText(QStringLiteral("Gate"));
    QTest::qWait(100);
    const QImage shot = page.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    // The folder comes from the environment when it is set there and else from the value compiled
    // in. The result of save() is not checked, so an unwritable folder does not fail the test.
    shot.save(QString::fromLocal8Bit(qgetenv("VMS_BUILD_DIR").isEmpty() ? QByteArray(VMS_BUILD_DIR_DEFAULT)
                                                                        : qgetenv("VMS_BUILD_DIR")) +
              QStringLiteral("/device-page.png"));
    page.GetFilterEdit()->clear();

    // Both ports are noted before the simulator stops. The second one is started on them because
    // the stored device still points there, so the row can come back without any change to the
    // device.
    const int http = sim.httpPort();
    const int https = sim.httpsPort();
    sim.Stop();
    QTRY_COMPARE_WITH_TIMEOUT(Row(page, id)->IsOnline(), 0, kWaitMs);
    // An offline row carries the reason in its log-in error code, so zero would mean that the row
    // went offline without a reason.
    EXPECT_NE(Row(page, id)->GetLoginErrorCode(), 0);

    DevsimLauncher again({QStringLiteral("--password"), kPassword, QStringLiteral("--port"),
                          QString::number(http), QStringLiteral("--tls-port"), QString::number(https)});
    ASSERT_TRUE(again.Start()) << again.Error().toStdString();
    QTRY_COMPARE_WITH_TIMEOUT(Row(page, id)->IsOnline(), 1, kWaitMs);

    // A wrong password is an offline device with the device's own code.
    RefPtr<IVMSDataDEV> stored(IVMSDataDEV::CreateObject());
    // The change is made on a copy read from the server and sent back. Editing the row's object
    // instead would bypass the update notice that this step is about.
    ASSERT_EQ(JXCGetDev(server.get(), id, stored.get()), 0);
    stored->SetPwd(QStringLiteral("not-the-password"));
    ASSERT_EQ(JXCUpdateDev(server.get(), stored.get()), 0);
    QTRY_COMPARE_WITH_TIMEOUT(Row(page, id)->GetLoginErrorCode(), -29, kWaitMs);
    EXPECT_EQ(Row(page, id)->IsOnline(), 0);

    JXCDeleteDev(server.get(), id);
    QTRY_VERIFY_WITH_TIMEOUT(Row(page, id) == nullptr, kWaitMs);
}

TEST_F(DevicePageTest, TextFilterIsLiteralAndStateFilterFollowsTheDialog)
{
    LoadedPage loaded;
    PageServer& server = loaded.server;
    DevManagerForm& page = loaded.page;
    QTRY_VERIFY_WITH_TIMEOUT(page.IsReady(), kWaitMs);
    // The names are chosen against regular expressions: unescaped, "a.b" would match "axb" too,
    // the bracket in "(lobby)" would open a group, and the plus in "yard+1" would be a repetition.
    const QStringList names = {QStringLiteral("a.b (lobby)"), QStringLiteral("axb"),
                               QStringLiteral("yard+1")};
    for (int i = 0; i < names.size(); ++i) {
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        device->SetName(names.at(i));
        device->SetAddress(QStringLiteral("127.0.0.%1").arg(i + 10));
        device->SetGUID(QStringLiteral("guid-%1").arg(i));
        Store(server.get(), device.get());
    }
    QTRY_COMPARE_WITH_TIMEOUT(page.GetDeviceModel()->GetRowCount(), 3, kWaitMs);

    struct Case
    {
        QString text;
        int rows;
    };
    // Words separated by blanks are alternatives, so "axb yard" finds two rows. Blanks alone
    // filter nothing and leave 3, and "[x", an invalid expression if taken as one, is searched
    // literally and finds 0.
    const QList<Case> cases = {{QStringLiteral("a.b"), 1},    {QStringLiteral("(lobby"), 1},
                               {QStringLiteral("yard+1"), 1}, {QStringLiteral("axb yard"), 2},
                               {QStringLiteral("   "), 3},    {QStringLiteral("[x"), 0}};
    for (const Case& c : cases) {
        page.GetFilterEdit()->setText(c.text);
        EXPECT_EQ(page.GetDeviceProxy()->rowCount(), c.rows) << c.text.toStdString();
    }
    page.GetFilterEdit()->clear();
    // The doubled blank must not produce an empty alternative, since ".*.*" would match each row
    // and so switch the filter off.
    EXPECT_EQ(DevicePageRules::BuildFilterPattern(QStringLiteral("10.1  cam")),
              QStringLiteral(".*10\\.1.*|.*cam.*"));

    // Online filter through the dialog: nothing is online (no device answers), so every row hides.
    QTimer::singleShot(0, &page, [&page] {
        // The timer is queued before the button is clicked and fires inside the dialog's modal
        // loop; the click returns once the dialog is closed.
        DeviceFilterDialog* dialog = page.GetFilterDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->StateBox()->setCurrentIndex(DeviceFilterDialog::Online);
        dialog->ConfirmButton()->click();
    });
    ClickButton(page, "m_btnFilter");
    EXPECT_EQ(page.GetStateFilter(), DeviceFilterDialog::Online);
    // The state filter is looked for in the table's hidden rows, unlike the text filter, whose
    // effect is read from the proxy's row count.
    for (int row = 0; row < page.GetDeviceProxy()->rowCount(); ++row)
        EXPECT_TRUE(page.GetDeviceTable()->isRowHidden(row));
    // Another state is chosen but the dialog is cancelled, so the page has to keep the Online
    // filter it had.
    QTimer::singleShot(0, &page, [&page] {
        page.GetFilterDialog()->StateBox()->setCurrentIndex(DeviceFilterDialog::All);
        page.GetFilterDialog()->CancelButton()->click();
    });
    ClickButton(page, "m_btnFilter");
    EXPECT_EQ(page.GetStateFilter(), DeviceFilterDialog::Online);
    QTimer::singleShot(0, &page, [&page] {
        page.GetFilterDialog()->StateBox()->setCurrentIndex(DeviceFilterDialog::Offline);
        page.GetFilterDialog()->ConfirmButton()->click();
    });
    ClickButton(page, "m_btnFilter");
    // No device answers, so the three devices are offline and the Offline filter leaves them
    // visible.
    for (int row = 0; row < page.GetDeviceProxy()->rowCount(); ++row)
        EXPECT_FALSE(page.GetDeviceTable()->isRowHidden(row));
}

// Answers the device list's passphrase dialog by keys each time it shows: the next passphrase typed into
// each of its fields, then Enter. The toasts it showed are kept.
class PassphraseTyper
{
public:
    // Works while the test's code is blocked in the modal dialog: the timer ticks in the dialog's
    // event loop. Create it before the click that asks for the passphrase, and keep it alive until
    // that click returns.
    explicit PassphraseTyper(QStringList answers) : m_answers(std::move(answers))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog || !dialog->isVisible() ||
                dialog->objectName() != QLatin1String("DeviceListPassphraseDlg"))
                return;
            // Toasts are collected before the answers are looked at, so the one that followed a
            // refused passphrase is kept. A toast stays up for several ticks, so a text already
            // noted is not added again.
            for (ZODUD::ToastLabel* toast : dialog->findChildren<ZODUD::ToastLabel*>())
                if (!m_toasts.contains(toast->text()))
                    m_toasts << toast->text();
            if (m_answers.isEmpty())
                return;
            // One answer is used per tick. Enter then either closes the dialog or leaves it open
            // with a toast, and in that case the next tick types the next answer.
            const QString answer = m_answers.takeFirst();
            ++m_asked;
            QLineEdit* first = nullptr;
            for (const char* name : {"lineEditPassphrase", "lineEditConfirm"}) {
                auto* field = dialog->findChild<QLineEdit*>(QLatin1String(name));
                // The same code serves both uses of the dialog: a confirmation field that is
                // absent or hidden is passed over.
                if (!field || !field->isVisible())
                    continue;
                first = first ? first : field;
                field->setFocus();
                // Select-all and Delete remove what a refused attempt left in the field; without
                // them the next passphrase would be appended to it.
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(field, Qt::Key_Delete);
                QTest::keyClicks(field, answer);
            }
            // Enter is sent after the loop, when both fields are filled; sent earlier, it would
            // confirm with an empty second field.
            if (first)
                QTest::keyClick(first, Qt::Key_Return);
        });
        m_timer.start(20);
    }
    int Asked() const { return m_asked; }
    const QStringList& Toasts() const { return m_toasts; }

private:
    QTimer m_timer;
    QStringList m_answers;
    QStringList m_toasts;
    // Counts the passphrases typed: a refused one followed by an accepted one gives 2.
    int m_asked = 0;
};

// Exported by the Export button and imported by the Import button into an empty store, the devices come back
// whole: passwords, a cloud device's verification code and the access key that binds it, sealed in the list
// under the passphrase the operator gave and opened only by that passphrase.
TEST_F(DevicePageTest, ExportThenImportIntoAnEmptyFolderRecreatesTheDevices)
{
    DevsimLauncher sim({QStringLiteral("--password"), kPassword});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    TempDataDir files;
    // This folder belongs to the whole test, so the file outlives the first server and is there
    // for the second one to import.
    const QString path = files.filePath(QStringLiteral("devices.cfg"));
    const QString passphrase = QStringLiteral("Gate house 7");
    std::vector<uint32_t> ids;
    {
        // The inner scope ends the first page and its server before the second pair is made, so
        // nothing but the file can carry the devices over.
        LoadedPage loaded;
        PageServer& server = loaded.server;
        DevManagerForm& page = loaded.page;
        QTRY_VERIFY_WITH_TIMEOUT(page.IsReady(), kWaitMs);
        RefPtr<IVMSDataDEV> first = SimDevice(sim, QStringLiteral("Door"));
        RefPtr<IVMSDataDEV> second(IVMSDataDEV::CreateObject());
        second->SetName(QStringLiteral("Hall"));
        second->SetAddress(QStringLiteral("127.0.0.2"));
        second->SetIPPort(8000);
        second->SetUser(QStringLiteral("op"));
        // Characters with a meaning in URLs have to come back unchanged from the file.
        second->SetPwd(QStringLiteral("p@ss/w:rd"));
        second->SetGUID(QStringLiteral("guid-hall"));
        // a cloud device bound by its access key, added with its verification code
        RefPtr<IVMSDataDEV> bound(IVMSDataDEV::CreateObject());
        bound->SetName(QStringLiteral("Yard"));
        bound->SetCloud(20000);
        bound->SetCloudID(QStringLiteral("CLD9001"));
        bound->SetAddressMode(5);
        bound->SetAccessUrl(QStringLiteral("wmks://127.0.0.1:9/"));
        bound->SetUser(QStringLiteral("adminapp"));
        bound->SetPwd(QStringLiteral("code-4711"));
        bound->SetVerifiCodeValue(QStringLiteral("code-4711"));
        bound->SetAccessKey(QStringLiteral("ak-5a5a-0042"));
        bound->SetBinded(1);
        bound->SetGUID(QStringLiteral("guid-yard"));
        bound->UpdateDeviceURL();
        // The ids are kept in the order Door, Hall, Yard; the first is used below to grant one
        // device out of three.
        ids = {Store(server.get(), first.get()), Store(server.get(), second.get()),
               Store(server.get(), bound.get())};
        QTRY_COMPARE_WITH_TIMEOUT(page.GetDeviceModel()->GetRowCount(), 3, kWaitMs);
        CheckAllRows(page);

        // Without the right nothing is written.
        GrantDevices({ids.at(0)});
        // Three rows are checked but one is granted. The export is refused as a whole, and no file
        // holding the permitted part is written.
        EXPECT_NE(page.ExportToFile(path), 0);
        EXPECT_FALSE(QFile::exists(path));
        GrantDevices(ids);
        // The operator's way: the Export button, the save dialog, the passphrase twice, the success box.
        page.SetFileChooser([&path](bool save) { return save ? path : QString(); });
        QStringList told;
        // Notes the text of each message box and answers 0x400, QMessageBox::Ok, so the success
        // box neither blocks the test nor goes unnoticed.
        ZODUD::MessageBox::SetAnswerer([&told](QMessageBox::Icon, const QString&, const QString& text, int) {
            told << text;
            return 0x400;
        });
        auto* exportButton = page.findChild<QPushButton*>(QStringLiteral("m_btnExport"));
        ASSERT_NE(exportButton, nullptr);
        ASSERT_TRUE(exportButton->isEnabled());
        {
            // "short" is refused with a toast and the second passphrase is taken, hence two
            // questions and one toast. The click returns after the export has finished, so the
            // results can be compared without waiting.
            PassphraseTyper typer({QStringLiteral("short"), passphrase});
            QTest::mouseClick(exportButton, Qt::LeftButton);
            EXPECT_EQ(typer.Asked(), 2);
            EXPECT_EQ(typer.Toasts(),
                      QStringList{VMSTranslator::Text(QStringLiteral("K9152_PassphraseShort"))});
        }
        ASSERT_TRUE(QFile::exists(path));
        EXPECT_EQ(told, QStringList{VMSTranslator::Text(QStringLiteral("K9142_DeviceExportSuccess"))});
        // The file must not be readable for the group or for others, although its secrets are
        // sealed.
        EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                  QFileDevice::Permissions());
        // No secret stands in the file in the clear.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        // Searches the raw bytes for the secrets in plain form, including the passphrase itself,
        // which must not be written beside what it seals.
        for (const char* secret : {"Sim-pass:1@x", "p@ss/w:rd", "code-4711", "ak-5a5a-0042", "Gate house 7"})
            EXPECT_FALSE(content.contains(secret)) << secret;
        // The cloud ID is no secret and stays readable; it also shows that the file holds the
        // devices and that such a search finds plain text.
        EXPECT_TRUE(content.contains("CLD9001"));
    }

    // A new folder gives a server without devices, so the three rows expected below can come from
    // the import alone.
    TempDataDir empty;
    PageServer server(empty.path());
    DevManagerForm page;
    page.SetServer(server.get());
    server.Sync();
    QTRY_VERIFY_WITH_TIMEOUT(page.IsReady(), kWaitMs);
    // The chooser is asked for saving and for opening. It returns an empty path for the use that
    // this step does not expect.
    page.SetFileChooser([&path](bool save) { return save ? QString() : path; });
    auto* importButton = page.findChild<QPushButton*>(QStringLiteral("m_btnImport"));
    ASSERT_NE(importButton, nullptr);
    {
        // A wrong passphrase opens nothing and is asked again.
        PassphraseTyper typer({QStringLiteral("Gate house 8"), passphrase});
        QTest::mouseClick(importButton, Qt::LeftButton);
        EXPECT_EQ(typer.Asked(), 2);
        EXPECT_EQ(typer.Toasts(), QStringList{VMSTranslator::Text(QStringLiteral("K9153_PassphraseWrong"))});
    }
    // The imported devices reach the table through the server's notices after the import, so the
    // count is waited for.
    QTRY_COMPARE_WITH_TIMEOUT(page.GetDeviceModel()->GetRowCount(), 3, kWaitMs);
    RefPtr<IVMSList> all(IVMSList::CreateObject());
    // The call returns the number of objects it put into the list.
    ASSERT_EQ(JXCGetVMSObjectAll(server.get(), VMS_OBJ_DEV, all.get()), 3);
    QMap<QString, RefPtr<IVMSDataDEV>> imported;
    for (int i = 0; i < all->GetCount(); ++i) {
        auto* device = static_cast<IVMSDataDEV*>(all->At(i));
        // The map is keyed by name because neither the new ids nor the order of the list is fixed.
        // Share() is used here and not the constructor that takes a new object, since the list
        // goes on holding the device as well.
        imported.insert(device->GetName(), RefPtr<IVMSDataDEV>::Share(device));
    }
    ASSERT_EQ(imported.size(), 3);
    EXPECT_EQ(imported.value(QStringLiteral("Door"))->GetPwd(), kPassword);
    EXPECT_EQ(imported.value(QStringLiteral("Hall"))->GetPwd(), QStringLiteral("p@ss/w:rd"));
    EXPECT_EQ(imported.value(QStringLiteral("Hall"))->GetUser(), QStringLiteral("op"));
    const RefPtr<IVMSDataDEV>& yard = imported.value(QStringLiteral("Yard"));
    // The test did not set a type on this device itself; after the import it has to be a cloud
    // device with its binding, access key and verification code intact.
    EXPECT_EQ(yard->GetType(), VMS_DEV_CLOUD);
    EXPECT_EQ(yard->GetCloud(), 20000u);
    EXPECT_EQ(yard->GetBinded(), 1);
    EXPECT_EQ(yard->GetAccessKey(), QStringLiteral("ak-5a5a-0042"));
    EXPECT_EQ(yard->GetVerifiCodeValue(), QStringLiteral("code-4711"));
    EXPECT_EQ(yard->GetPwd(), QStringLiteral("code-4711"));
}

// A list written by an earlier version holds its secrets protected under keys made from the names beside
// them: it is still read, without a passphrase.
TEST_F(DevicePageTest, AnOlderListIsReadWithoutAPassphrase)
{
    LoadedPage loaded;
    ASSERT_TRUE(loaded.Ready());
    DevManagerForm& page = loaded.page;
    const QString path = loaded.dir.filePath(QStringLiteral("older.cfg"));
    // The list is written by hand in the older shape, in which "user" is an array of the name and
    // the protected password.
    QJsonObject item;
    item.insert(QStringLiteral("type"), 0);
    item.insert(QStringLiteral("name"), QStringLiteral("Porch"));
    item.insert(QStringLiteral("address"), QStringLiteral("127.0.0.9"));
    item.insert(QStringLiteral("port"), 8000);
    item.insert(QStringLiteral("address_mode"), 1);
    // The account name is passed to Protect() and also stands first in the array; a reader needs
    // the same name to get the password back.
    item.insert(QStringLiteral("user"),
                QJsonArray{QStringLiteral("guard"),
                           DeviceListFile::Protect(QStringLiteral("guard"), QStringLiteral("old-secret"))});
    QJsonObject root;
    // The second element is a string and no device object. It must be passed over without giving
    // up the list, so one row is expected.
    root.insert(QStringLiteral("table"), QJsonArray{item, QStringLiteral("not a device")});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(root).toJson());
    // Closing writes out what is buffered; the import opens the same path on its own and could
    // otherwise read a partial file.
    file.close();
    page.SetFileChooser([&path](bool save) { return save ? QString() : path; });
    PassphraseTyper typer({});
    QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("m_btnImport")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(page.GetDeviceModel()->GetRowCount(), 1, kWaitMs);
    EXPECT_EQ(typer.Asked(), 0);
    RefPtr<IVMSList> all(IVMSList::CreateObject());
    ASSERT_EQ(JXCGetVMSObjectAll(loaded.server.get(), VMS_OBJ_DEV, all.get()), 1);
    auto* porch = static_cast<IVMSDataDEV*>(all->At(0));
    EXPECT_EQ(porch->GetName(), QStringLiteral("Porch"));
    EXPECT_EQ(porch->GetUser(), QStringLiteral("guard"));
    EXPECT_EQ(porch->GetPwd(), QStringLiteral("old-secret"));
}

TEST_F(DevicePageTest, DeleteAsksInABox480PixelsWide)
{
    LoadedPage loaded;
    ASSERT_TRUE(loaded.Ready());
    DevManagerForm& page = loaded.page;
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetName(QStringLiteral("Porch"));
    device->SetAddress(QStringLiteral("127.0.0.8"));
    const uint32_t id = Store(loaded.server.get(), device.get());
    QTRY_VERIFY_WITH_TIMEOUT(Row(page, id) != nullptr, kWaitMs);
    // Rights and checked rows come before the click, since a delete that is refused for want of
    // either would not ask its question.
    GrantDevices({id});
    CheckAllRows(page);
    auto* remove = page.findChild<QPushButton*>(QStringLiteral("m_BtnDel"));
    ASSERT_TRUE(remove && remove->isEnabled());
    // The fixture's answerer would reply without showing a box; it is taken out here because the
    // real box has to be measured.
    ZODUD::MessageBox::SetAnswerer(nullptr);
    int width = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&width, &poll] {
        // The click below blocks in the box's event loop, where this timer finds the box as the
        // active modal widget. The width is read before No is clicked, since the click closes the
        // box.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll.stop();
        width = box->width();
        box->button(QMessageBox::No)->click();
    });
    poll.start(20);
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(width, 480);
    // No keeps the device.
    QTest::qWait(100);
    // The short wait gives a delete notice time to arrive; checked at once, the row would still be
    // there even if the device had been deleted.
    EXPECT_NE(Row(page, id), nullptr);
}

TEST_F(DevicePageTest, MalformedImportFilesAreRefusedAndStoreNothing)
{
    LoadedPage loaded;
    TempDataDir& dir = loaded.dir;
    PageServer& server = loaded.server;
    DevManagerForm& page = loaded.page;
    QTRY_VERIFY_WITH_TIMEOUT(page.IsReady(), kWaitMs);
    // Four ways to be no list: JSON cut off in the middle, sound JSON without a "table", XML cut
    // off in a tag, and a valid list under a file extension that is not accepted.
    const QList<QPair<QString, QByteArray>> files = {
        {QStringLiteral("broken.cfg"), QByteArrayLiteral("{\"table\": [ {\"name\": ")},
        {QStringLiteral("notable.cfg"), QByteArrayLiteral("{\"rows\": []}")},
        {QStringLiteral("broken.xml"), QByteArrayLiteral("<list><group><DEV name=")},
        {QStringLiteral("other.txt"), QByteArrayLiteral("{\"table\": [{\"name\": \"x\"}]}")},
    };
    auto* importButton = page.findChild<QPushButton*>(QStringLiteral("m_btnImport"));
    ASSERT_NE(importButton, nullptr);
    for (const auto& entry : files) {
        const QString path = dir.filePath(entry.first);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(entry.second);
        file.close();
        // chosen through the Import button: the page says the file gives no device and reads nothing
        page.SetFileChooser([&path](bool save) { return save ? QString() : path; });
        // A new spy for each file starts empty, so the refusal counted is one shown after this
        // file's click has been prepared.
        QSignalSpy notices(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);
        // The notice's text is its argument 1. It is searched and not compared, because a notice
        // can hold more than the refusal itself.
        const auto refused = [&notices] {
            for (const QList<QVariant>& notice : notices)
                if (notice.at(1).toString().contains(DeviceListFile::RefusedText()))
                    return true;
            return false;
        };
        QTest::mouseClick(importButton, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor(refused, kWaitMs)) << entry.first.toStdString();
        EXPECT_EQ(page.GetPendingImports(), 0);
    }
    RefPtr<IVMSList> all(IVMSList::CreateObject());
    // The store is read once after the four files: none of them may have left a device behind, not
    // even the .txt list whose content is sound.
    EXPECT_EQ(JXCGetVMSObjectAll(server.get(), VMS_OBJ_DEV, all.get()), 0);

    // The older XML list: only private and ONVIF families without an IPv6 address; conmode makes cloud
    // devices.
    const QString xml = dir.filePath(QStringLiteral("old.xml"));
    QFile file(xml);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<root><group>"
               "<DEV devcFac=\"0\" name=\"a\" host=\"127.0.0.3\" port=\"80\" username=\"u\" conmode=\"0\"/>"
               "<DEV devcFac=\"2\" name=\"b\" host=\"127.0.0.4\"/>"
               "<DEV devcFac=\"7\" name=\"c\" host=\"127.0.0.5\" hostv6=\"::1\"/>"
               "<DEV devcFac=\"1\" name=\"d\" cloudid=\"ABC\" conmode=\"1\"/>"
               "</group></root>");
    file.close();
    // The reader is called directly here, so its records can be checked without storing devices.
    QList<DeviceImportRecord> records;
    ASSERT_TRUE(DeviceListFile::ImportXmlList(xml, records));
    // Two of the four entries are kept. Entry b is dropped for its family and c for its IPv6
    // address; a with conmode 0 gives address mode 1, and d with conmode 1 gives the cloud mode 5.
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records.at(0).addressMode, 1);
    EXPECT_EQ(records.at(1).addressMode, 5);
}

TEST_F(DevicePageTest, ActionsWithoutTheRightAreRefused)
{
    LoadedPage loaded;
    PageServer& server = loaded.server;
    DevManagerForm& page = loaded.page;
    QTRY_VERIFY_WITH_TIMEOUT(page.IsReady(), kWaitMs);
    std::vector<uint32_t> ids;
    for (int i = 0; i < 2; ++i) {
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        device->SetName(QStringLiteral("Dev %1").arg(i));
        device->SetAddress(QStringLiteral("127.0.0.%1").arg(20 + i));
        device->SetGUID(QStringLiteral("g-%1").arg(i));
        ids.push_back(Store(server.get(), device.get()));
    }
    QTRY_COMPARE_WITH_TIMEOUT(page.GetDeviceModel()->GetRowCount(), 2, kWaitMs);
    CheckAllRows(page);
    // Both rows stay checked while one device is granted, so the buttons act on a selection that
    // is permitted in part.
    GrantDevices({ids.at(0)});

    // One device without the right: nothing is deleted, disconnected or reconnected.
    ClickButton(page, "m_BtnDel");
    ClickButton(page, "m_BtnDisc");
    // Gives a delete or disconnect that was started by mistake time to reach the store before it
    // is read.
    QTest::qWait(200);
    QCoreApplication::processEvents();
    RefPtr<IVMSList> all(IVMSList::CreateObject());
    EXPECT_EQ(JXCGetVMSObjectAll(server.get(), VMS_OBJ_DEV, all.get()), 2);
    for (int i = 0; i < all->GetCount(); ++i)
        EXPECT_FALSE(static_cast<IVMSDataDEV*>(all->At(i))->GetManaulDisc());
    // Exactly one of the two rows may have the right. Comparing them with != keeps the check
    // independent of the order in which the proxy sorts them.
    EXPECT_TRUE(page.CheckDevAuthority(page.GetDeviceTable(), page.GetDeviceProxy()->index(0, 0), 1) !=
                page.CheckDevAuthority(page.GetDeviceTable(), page.GetDeviceProxy()->index(1, 0), 1));
    EXPECT_FALSE(page.CheckDevAuthority(page.GetDeviceTable(), page.GetDeviceProxy()->index(0, 0), 2));

    // The same buttons with the full right show that the refusal above came from the right and not
    // from the selection. Disconnecting goes first because deleting removes the rows it is read
    // from.
    GrantDevices(ids);
    ClickButton(page, "m_BtnDisc");
    QTRY_VERIFY_WITH_TIMEOUT(Row(page, ids.at(0))->GetManaulDisc() && Row(page, ids.at(1))->GetManaulDisc(),
                             kWaitMs);
    ClickButton(page, "m_BtnDel");
    QTRY_COMPARE_WITH_TIMEOUT(page.GetDeviceModel()->GetRowCount(), 0, kWaitMs);
}

TEST_F(DevicePageTest, CloudDeviceGetsItsLoopbackCgiAddressThroughTheTunnel)
{
    DevsimLauncher sim({QStringLiteral("--password"), kPassword});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    CloudsimLauncher cloud;
    ASSERT_TRUE(cloud.Start());
    const QString cloudId = QStringLiteral("CLD42");
    // Tells the cloud simulator which local ports stand behind the cloud ID, so a tunnel to that
    // ID ends at the device simulator.
    cloud.AddDevice(cloudId, sim.httpPort(), sim.httpsPort());

    LoadedPage loaded;
    PageServer& server = loaded.server;
    DevManagerForm& page = loaded.page;
    QTRY_VERIFY_WITH_TIMEOUT(page.IsReady(), kWaitMs);
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetName(QStringLiteral("Cloud cam"));
    device->SetCloud(20000);
    device->SetCloudID(cloudId);
    device->SetAddressMode(5);
    device->SetAccessUrl(cloud.AccessUrl());
    // The host here is a mere name; the address that the page gives out has to be built from the
    // tunnel's local end instead.
    device->SetCgiUrl(QStringLiteral("http://device/wmkcgi/"));
    device->SetUser(sim.user());
    device->SetPwd(sim.password());
    device->SetGUID(QStringLiteral("cloud-guid"));
    device->UpdateDeviceURL();
    const uint32_t id = Store(server.get(), device.get());

    CJXString url;
    // The comma expression asks again on each try and then looks at the result. The address stays
    // empty until the tunnel is up, so a single call would depend on timing.
    QTRY_VERIFY_WITH_TIMEOUT((page.GetDeviceCgiUrl(static_cast<int>(id), url), !url.IsEmpty()), kWaitMs);
    const QUrl local(url.ToQString());
    EXPECT_EQ(local.host(), QStringLiteral("127.0.0.1"));
    // The port must not be the simulator's own: with an equal port the page would be reaching the
    // device directly and not through the tunnel.
    EXPECT_NE(local.port(), sim.httpPort());
    EXPECT_EQ(local.userName(), sim.user());
    // The page's own tunnel; the server's status probes come through tunnels of their own.
    EXPECT_GE(cloud.TunnelRequests(cloudId), 1);

    CgiClient client;
    QUrl plain = local;
    // The account is taken out of the address and given to the client separately.
    plain.setUserInfo(QString());
    ASSERT_EQ(client.Setup(plain.toString()), 0);
    client.SetCredentials(local.userName(), local.password());
    CgiAnswer answer;
    // A successful log-in shows that requests really pass through the tunnel to the device; the
    // address alone would not prove it.
    EXPECT_EQ(client.Call(QString::fromLatin1(kCgiLoginCommand), nullptr, answer), 0);

    // A lost tunnel takes the address away until a new one is up.
    cloud.DropTunnels(cloudId);
    // The address has to be asked for again on each try, since a string read earlier would keep
    // its old value.
    QTRY_VERIFY_WITH_TIMEOUT((page.GetDeviceCgiUrl(static_cast<int>(id), url), url.IsEmpty()), kWaitMs);
}

TEST_F(DevicePageTest, InitialDataRegistersTheCloudIDsOfCloudDevices)
{
    TempDataDir dir;
    // The server is filled before a page exists, so the devices reach the page as initial data and
    // not as change notices, which is the path this test is about.
    PageServer server(dir.path());
    const QString cloudId = QStringLiteral("CLDREG7");
    RefPtr<IVMSDataDEV> cloud(IVMSDataDEV::CreateObject());
    cloud->SetName(QStringLiteral("Cloud cam"));
    cloud->SetCloud(20000);
    cloud->SetCloudID(cloudId);
    cloud->SetAddressMode(5);
    cloud->SetAccessUrl(QStringLiteral("wmks://127.0.0.1:9/cloudid=%1").arg(cloudId));
    cloud->UpdateDeviceURL();
    Store(server.get(), cloud.get());
    RefPtr<IVMSDataDEV> plain(IVMSDataDEV::CreateObject());
    plain->SetName(QStringLiteral("Plain cam"));
    plain->SetAddress(QStringLiteral("127.0.0.1"));
    plain->SetIPPort(9);
    plain->UpdateDeviceURL();
    Store(server.get(), plain.get());
    // The list belongs to the process and may hold entries of earlier tests, so the test compares
    // with the count from before.
    const int before = VMSCloudAccountWMK::QueryCloudidList().size();

    DevManagerForm page;
    page.SetServer(server.get());
    server.Sync();
    QTRY_VERIFY_WITH_TIMEOUT(page.IsReady(), kWaitMs);
    ASSERT_EQ(page.GetDeviceModel()->GetRowCount(), 2);
    QStringList ids = VMSCloudAccountWMK::QueryCloudidList();
    // The cloud device is registered once, and the total grows by one, so the plain device has
    // added nothing.
    EXPECT_EQ(ids.count(cloudId), 1);
    EXPECT_EQ(ids.size(), before + 1);
}

TEST_F(DevicePageTest, RowAndSearchActionsOpenTheirDialogsAndPlainWebAddresses)
{
    DevsimLauncher sim;
    ASSERT_TRUE(Start(sim)) << sim.Error().toStdString();
    LoadedPage loaded;
    PageServer& server = loaded.server;
    DevManagerForm& page = loaded.page;
    QTRY_VERIFY_WITH_TIMEOUT(page.IsReady(), kWaitMs);
    UrlCatcher browser;

    // The LAN search (the probe asks the simulator on loopback) finds a device not in the list: its web
    // action opens its HTTP port.
    JXProbeOptions probe;
    // The probe is confined to loopback: it is bound there, sends no broadcasts and has the
    // simulator as its single target, so real devices on the network cannot change the number of
    // rows.
    probe.bindAddress = QHostAddress(QHostAddress::LocalHost);
    probe.interfaceBroadcasts = false;
    probe.toviTargets = {QHostAddress(QHostAddress::LocalHost)};
    probe.toviPort = static_cast<uint16_t>(sim.udpPort());
    probe.onvifTargets.clear();
    probe.durationMs = kProbeMs;
    // The probe has to be installed on the server before the search button is clicked, because the
    // search uses it.
    ASSERT_EQ(DeviceSearchProbe::Install(server.get(), probe), 0);
    page.resize(1400, 800);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    auto* search = page.findChild<QPushButton*>(QStringLiteral("m_BtnSearch"));
    ASSERT_NE(search, nullptr);
    QSignalSpy searched(page.GetLanSearch(), &DeviceLanSearch::SigSearchFinished);
    QTest::mouseClick(search, Qt::LeftButton);
    ASSERT_TRUE(searched.wait(kWaitMs));
    ASSERT_EQ(page.GetSearchModel()->GetRowCount(), 1);
    auto* found = dynamic_cast<IVMSDataDEVSrh*>(page.GetSearchModel()->GetRowData(0));
    ASSERT_TRUE(found);
    // Device id 0 marks a found device that is not in the list yet.
    EXPECT_EQ(found->GetDeviceID(), 0u);
    ASSERT_TRUE(ClickRowIcon(page, page.GetSearchTable(), VMSTableSrhDelegate::kColAction, 0,
                             DevicePageRules::kSearchWeb));
    // The address is caught by UrlCatcher instead of opening a browser; the count shows that one
    // click opens one address.
    ASSERT_EQ(browser.urls.size(), 1);
    EXPECT_EQ(browser.urls.at(0), QUrl(QStringLiteral("http://127.0.0.1:%1").arg(sim.httpPort())));

    // Stored, the row's web page opens on the device's address and port, never with its credentials.
    RefPtr<IVMSDataDEV> device = SimDevice(sim, QStringLiteral("Door"));
    const uint32_t id = Store(server.get(), device.get());
    QTRY_VERIFY_WITH_TIMEOUT(Row(page, id) && Row(page, id)->IsOnline() == 1, kWaitMs);
    GrantDevices({id});
    QMenu* menu = OpenRowMenu(page, 0);
    ASSERT_NE(menu, nullptr);
    PickMenuEntry(menu, 1);
    ASSERT_EQ(browser.urls.size(), 2);
    // The row menu leads to the same address as the search row, though the stored device, unlike
    // the found one, carries an account.
    EXPECT_EQ(browser.urls.at(1), browser.urls.at(0));
    EXPECT_FALSE(browser.urls.at(1).toString().contains(sim.password()));

    // Details and status dialogs open on the device.
    bool seen = false;
    // The answer is prepared before the menu entry is picked, since the pick does not return until
    // the dialog is closed.
    AnswerDialog<DeviceDetailInfo>(
        &page, [](DeviceDetailInfo* dialog) { dialog->reject(); }, &seen);
    menu = OpenRowMenu(page, 0);
    ASSERT_NE(menu, nullptr);
    PickMenuEntry(menu, 2);
    EXPECT_TRUE(seen);
    CheckAllRows(page);
    int statusRows = -1;
    AnswerDialog<DevicesStatusDlg>(
        &page,
        [&statusRows](DevicesStatusDlg* dialog) {
            // The row count is taken while the dialog runs and checked after it has closed.
            statusRows = dialog->Model()->rowCount();
            dialog->reject();
        },
        &seen);
    ClickButton(page, "m_btnStatus");
    EXPECT_TRUE(seen);
    EXPECT_EQ(statusRows, 1);

    // A new address set through the search row's modify icon replaces the row's.
    NetModifyPacket::Endpoints endpoints;
    // Sends the change packet to the simulator's own UDP port on loopback, not to the network. The
    // end points are static, so they are reset once the form is closed.
    endpoints.destination = QHostAddress(QHostAddress::LocalHost);
    endpoints.destinationPort = static_cast<quint16>(sim.udpPort());
    endpoints.sendPort = 0;
    endpoints.replyPort = 0;
    ModifyIPForm::SetEndpoints(endpoints);
    bool modified = false;
    AnswerDialog<ModifyIPForm>(
        &page,
        [&sim](ModifyIPForm* form) {
            auto* mac = form->findChild<QLineEdit*>(QStringLiteral("edtMacAddr"));
            // The form fills in the device's data by itself; typing before the MAC address is
            // there could be overwritten or refused. On a failure the ASSERT leaves this lambda
            // and not the test.
            ASSERT_TRUE(QTest::qWaitFor([mac] { return !mac->text().isEmpty(); }, kWaitMs));
            QTest::keyClicks(form->findChild<QLineEdit*>(QStringLiteral("edtAdminPwd")), sim.password());
            form->findChild<ZODUD::IPEditWidget*>(QStringLiteral("edtIPAddr"))
                ->setText(QStringLiteral("127.0.0.9"));
            form->findChild<ZODUD::IPEditWidget*>(QStringLiteral("edtSubnetMask"))
                ->setText(QStringLiteral("255.0.0.0"));
            form->findChild<ZODUD::IPEditWidget*>(QStringLiteral("edtGateway"))
                ->setText(QStringLiteral("127.0.0.1"));
            // the form's own confirm button: the frame's hidden one carries the same name
            QPushButton* confirm = nullptr;
            for (QPushButton* button : form->findChildren<QPushButton*>(QStringLiteral("btnConfirm")))
                if (button->isVisible())
                    confirm = button;
            if (!confirm) {
                ADD_FAILURE() << "the form shows no confirm button";
                // Without a confirm button nothing would end the form's modal loop, so it is
                // closed here and the failure has already been recorded.
                form->close();
                return;
            }
            QTest::mouseClick(confirm, Qt::LeftButton);
        },
        &modified);
    ASSERT_TRUE(ClickRowIcon(page, page.GetSearchTable(), VMSTableSrhDelegate::kColAction, 0,
                             DevicePageRules::kSearchModifyIP));
    ModifyIPForm::ResetEndpoints();
    EXPECT_TRUE(modified);
    // The new address shows in the search row some time after the form is closed, hence the wait.
    // The count below makes sure that the row was changed and not joined by a second one.
    QTRY_COMPARE_WITH_TIMEOUT(page.GetSearchModel()->index(0, 1).data().toString(),
                              QStringLiteral("127.0.0.9"), kWaitMs);
    EXPECT_EQ(page.GetSearchModel()->GetRowCount(), 1);

    // Without the right nothing opens: the right is gone while the menu is open.
    menu = OpenRowMenu(page, 0);
    ASSERT_NE(menu, nullptr);
    // The right is withdrawn between opening the menu and picking the entry, so it has to be
    // checked again when the action runs and not just when the menu is built.
    GrantDevices({});
    PickMenuEntry(menu, 1);
    EXPECT_EQ(browser.urls.size(), 2);
}

TEST_F(DevicePageTest, SearchTableFiltersOnTheAddressAndIsSetUpForBrowsing)
{
    // No server is needed: rows are put straight into the search model, which is enough for
    // filtering, sorting and the look of the table.
    DevManagerForm page;
    page.resize(1400, 800);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const QStringList addresses = {QStringLiteral("127.0.0.1"), QStringLiteral("10.0.0.5"),
                                   QStringLiteral("192.168.127.4")};
    for (const QString& address : addresses) {
        RefPtr<IVMSDataDEVSrh> found(IVMSDataDEVSrh::CreateObject());
        found->SetProtocol(QStringLiteral("tovi"));
        found->SetIP(address, 0, 0);
        // The last digit is the current row count, so the three rows get MAC addresses ending in
        // 00, 01 and 02.
        found->SetMacAddr(QStringLiteral("00:11:22:33:44:0%1").arg(page.GetSearchModel()->GetRowCount()));
        page.GetSearchModel()->OnInsert(found.get());
    }
    ASSERT_EQ(page.GetSearchModel()->GetRowCount(), 3);
    auto* filter = page.findChild<QLineEdit*>(QStringLiteral("edtSearchFilter"));
    auto* count = page.findChild<QLabel*>(QStringLiteral("lblSearchSelTotal"));
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(count, nullptr);
    QTableView* table = page.GetSearchTable();

    // Typed as the operator types: the address column is what matches.
    struct Case
    {
        QString text;
        int rows;
    };
    const Case cases[] = {{QStringLiteral("127"), 2},
                          {QStringLiteral("10.0"), 1},
                          {QStringLiteral("tovi"), 0},
                          {QStringLiteral("0.5 0.1"), 2},
                          {QString(), 3}};
    for (const Case& c : cases) {
        filter->clear();
        QTest::keyClicks(filter, c.text);
        EXPECT_EQ(table->model()->rowCount(), c.rows) << c.text.toStdString();
        // The label tells the rows left by the filter and the total, which stays 3.
        EXPECT_EQ(count->text(), QObject::tr("K0446_TotalSelection").arg(c.rows).arg(3))
            << c.text.toStdString();
    }

    // Sorting by a header click on the address column.
    EXPECT_TRUE(table->isSortingEnabled());
    const QHeaderView* header = table->horizontalHeader();
    // The click lands 5 pixels inside the section's left edge at half height. The position is
    // already in viewport coordinates, so it stays right when the header is scrolled.
    QTest::mouseClick(
        table->horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier,
        QPoint(header->sectionViewportPosition(SearchDataModel::kColIP) + 5, header->height() / 2));
    const QString first = table->model()->index(0, SearchDataModel::kColIP).data().toString();
    const QString last = table->model()->index(2, SearchDataModel::kColIP).data().toString();
    EXPECT_EQ(QStringList({first, last}),
              QStringList({QStringLiteral("10.0.0.5"), QStringLiteral("192.168.127.4")}))
        << "sorted on column " << header->sortIndicatorSection();

    // Browsing set-up: whole rows, one at a time, no editing, no grid, rows of 20 pixels in alternating
    // colours, the widths of the columns.
    EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(table->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(table->showGrid());
    EXPECT_TRUE(table->alternatingRowColors());
    EXPECT_FALSE(table->verticalHeader()->isVisible());
    EXPECT_EQ(table->verticalHeader()->defaultSectionSize(), 20);
    EXPECT_TRUE(header->stretchLastSection());
    EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Fixed);
    // Pairs of column and width in pixels. Columns 8 and 9 are not listed, so their widths are not
    // fixed by this test.
    const QList<QPair<int, int>> widths = {{0, 40},  {1, 150}, {2, 100}, {3, 100}, {4, 100},
                                           {5, 120}, {6, 150}, {7, 200}, {10, 250}};
    for (const auto& width : widths)
        EXPECT_EQ(table->columnWidth(width.first), width.second) << "column " << width.first;
}

// Arming works on what the GUI thread read when it started: rows that go while the task runs on its
// worker do not reach it.
TEST_F(DevicePageTest, ArmingWorksOnTheRowsReadWhenItStarted)
{
    DevsimLauncher sim;
    ASSERT_TRUE(Start(sim)) << sim.Error().toStdString();
    LoadedPage loaded;
    ASSERT_TRUE(loaded.Ready());
    DevManagerForm& page = loaded.page;
    PageServer& server = loaded.server;
    RefPtr<IVMSDataDEV> device = SimDevice(sim, QStringLiteral("Door"));
    constexpr uint64_t kCanArm = 0x00800000;
    // The ability has to be set before the device is stored, so that the row the page arms from
    // carries it.
    device->SetAblity(kCanArm);
    const uint32_t id = Store(server.get(), device.get());
    QTRY_VERIFY_WITH_TIMEOUT(Row(page, id) && Row(page, id)->IsOnline() == 1, kWaitMs);
    GrantDevices({id});
    CheckAllRows(page);
    // The notice centre is shared and gathers refusals before showing them: let one gathered at the end of
    // an earlier test out before listening.
    QTest::qWait(600);
    QSignalSpy notices(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);
    ClickButton(page, "m_btnArm");
    // The rows are removed straight after the click. The success notice expected next can then
    // come only from data copied when the task started, not from the model.
    page.GetDeviceModel()->Clear();
    QTRY_VERIFY_WITH_TIMEOUT(!notices.isEmpty(), kWaitMs);
    EXPECT_EQ(notices.last().at(1).toString(), VMSTranslator::Text(QStringLiteral("K10368_ArmSuccess")));
    // Failures are gathered before they are shown: wait past the gathering.
    QTest::qWait(600);
    // One notice in all: a failure for the removed row would arrive gathered and late, and would
    // raise the count to 2.
    EXPECT_EQ(notices.size(), 1);
}

// While a row's firmware is sent or prepared, its upgrade and more icons hide and refresh and delete wait;
// the upgrade is started from the row's icon and the dialog's button, as the operator does.
TEST_F(DevicePageTest, UpgradingRowsHideTheirUpgradeIconsAndHoldRefreshAndDelete)
{
    // a device that takes its time to install: the row stays upgrading long enough to be looked at
    DevsimLauncher sim({QStringLiteral("--install-ms"), QStringLiteral("3000")});
    ASSERT_TRUE(Start(sim)) << sim.Error().toStdString();
    TempDataDir files;
    const QString good = files.filePath(QStringLiteral("good.bin"));
    const QString corrupt = files.filePath(QStringLiteral("corrupt.bin"));
    ASSERT_TRUE(DevsimLauncher::MakeFirmware(good, QStringLiteral("V2.0.0 Build 260601")));
    // The last argument makes the corrupt file; the version text is the same as in the good one,
    // so the version cannot be the reason for the refusal.
    ASSERT_TRUE(DevsimLauncher::MakeFirmware(corrupt, QStringLiteral("V2.0.0 Build 260601"), true));
    LoadedPage loaded;
    ASSERT_TRUE(loaded.Ready());
    DevManagerForm& page = loaded.page;
    PageServer& server = loaded.server;
    RefPtr<IVMSDataDEV> device = SimDevice(sim, QStringLiteral("Yard"));
    const uint32_t id = Store(server.get(), device.get());
    QTRY_VERIFY_WITH_TIMEOUT(Row(page, id) && Row(page, id)->IsOnline() == 1, kWaitMs);
    GrantDevices({id});
    QTableView* table = page.GetDeviceTable();
    auto* delegate = qobject_cast<VMSDelegate*>(table->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    auto* refresh = page.findChild<QPushButton*>(QStringLiteral("m_BtnRfresh"));
    auto* remove = page.findChild<QPushButton*>(QStringLiteral("m_BtnDel"));
    ASSERT_TRUE(refresh && remove);
    // Asks the delegate which icons it would paint, in a rectangle of fixed size, so the result
    // depends neither on scrolling nor on the width of the column.
    const auto icons = [&]() {
        const QModelIndex cell = table->model()->index(0, VMSTableDevDelegate::kColAction);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 200, 20);
        QList<int> listed;
        for (const VMSDelegate::ActionSlot& slot : delegate->ActionRects(option, cell))
            listed << slot.listIndex;
        return listed;
    };
    // Positions 3 and 5 are absent while a row is held: these are the upgrade and more icons.
    const QList<int> held{0, 1, 2, 4};
    const QList<int> free{0, 1, 2, 3, 4, 5};
    // Compares icons and buttons for one stage. It expects the rows to be checked on entry, since
    // its first header click clears them and the second checks them again; it leaves them checked
    // for the next stage.
    const auto look = [&](const QList<int>& shown, bool holding, const char* when) {
        // the page hears of each step by the updater's queued signal
        EXPECT_TRUE(QTest::qWaitFor([&] { return refresh->isEnabled() == !holding; }, kWaitMs)) << when;
        EXPECT_EQ(icons(), shown) << when;
        EXPECT_EQ(refresh->isEnabled(), !holding) << when;
        EXPECT_EQ(remove->isEnabled(), !holding) << when;
        // Checking the rows again (the header's box off and on) does not free delete while a row upgrades.
        ClickHeaderBox(page);
        CheckAllRows(page);
        EXPECT_EQ(remove->isEnabled(), !holding) << when;
    };
    // the row's upgrade icon opens the dialog; the file is named and its upgrade button pressed
    const auto upgrade = [&](const QString& firmware) {
        // Returns whether the dialog came up. The click on the row's icon returns after the
        // dialog's modal loop has ended, so the flag is final by then.
        bool seen = false;
        AnswerDialog<UpgradeDialog>(
            &page,
            [firmware](UpgradeDialog* dialog) {
                auto* rom = dialog->findChild<QLineEdit*>(QStringLiteral("edtUPgradeRom"));
                rom->clear();
                QTest::keyClicks(rom, firmware);
                QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnUpgrade")),
                                  Qt::LeftButton);
            },
            &seen);
        EXPECT_TRUE(
            ClickRowIcon(page, table, VMSTableDevDelegate::kColAction, 0, DevicePageRules::kRowUpgrade));
        return seen;
    };
    // look() needs checked rows, and delete needs a selection to be enabled at all.
    CheckAllRows(page);
    look(free, false, "before");

    // a file the device refuses: the row fails and nothing stays held
    ASSERT_TRUE(upgrade(corrupt));
    // The bound is doubled because the state is final only after the whole file has been sent and
    // the device has answered.
    QTRY_COMPARE_WITH_TIMEOUT(Row(page, id)->GetUpgState(), static_cast<int>(VMS_UPG_FAILED), kWaitMs * 2);
    look(free, false, "failed");

    // The second upgrade starts from the failed state, which must not keep the row from being
    // upgraded again.
    ASSERT_TRUE(upgrade(good));
    // This stage must be seen while it lasts: the simulator's 3000 ms for installing leave time
    // for the comparisons in look().
    QTRY_COMPARE_WITH_TIMEOUT(Row(page, id)->GetUpgState(), static_cast<int>(VMS_UPG_UPGRADING), kWaitMs);
    look(held, true, "sending");
    QTRY_COMPARE_WITH_TIMEOUT(Row(page, id)->GetUpgState(), static_cast<int>(VMS_UPG_SUCCESS), kWaitMs * 2);
    look(free, false, "done");
}

// A device changed while its preview shows: new access data reach the preview, a new access key reaches the
// download dialog, and a disabled device's preview closes.
TEST_F(DevicePageTest, PreviewFollowsTheChangesOfItsDevice)
{
    // the main window's download dialog
    DownLoadDialog downloads;
    // The test makes no connection to this dialog; it merely has to exist, and the new key has to
    // find its way to it.
    QSignalSpy downloadKeys(&downloads, &DownLoadDialog::SignalDeviceKeyChanged);
    DevsimLauncher sim;
    ASSERT_TRUE(Start(sim)) << sim.Error().toStdString();
    LoadedPage loaded;
    ASSERT_TRUE(loaded.Ready());
    DevManagerForm& page = loaded.page;
    PageServer& server = loaded.server;
    RefPtr<IVMSDataDEV> device = SimDevice(sim, QStringLiteral("Porch"));
    const uint32_t id = Store(server.get(), device.get());
    QTRY_VERIFY_WITH_TIMEOUT(Row(page, id) && Row(page, id)->IsOnline() == 1, kWaitMs);
    PreviewForm* preview = page.GetPreviewForm();
    ASSERT_EQ(preview->SetPreviewData(Row(page, id)), 0);
    // Shown modeless so that the test can go on changing the device while the preview is open; a
    // modal run would block here.
    preview->exec(ZODUD::ShowModeless);
    ASSERT_TRUE(preview->isVisible());
    QSignalSpy keys(preview, &PreviewForm::SignalDeviceKeyChanged);

    RefPtr<IVMSDataDEV> stored(IVMSDataDEV::CreateObject());
    ASSERT_EQ(JXCGetDev(server.get(), id, stored.get()), 0);
    stored->SetPwd(QStringLiteral("changed-password"));
    ASSERT_EQ(JXCUpdateDev(server.get(), stored.get()), 0);
    // A new password is signalled once, with the device's id as first argument, and the preview
    // stays open.
    QTRY_COMPARE_WITH_TIMEOUT(keys.size(), 1, kWaitMs);
    EXPECT_EQ(keys.at(0).at(0).toUInt(), id);
    EXPECT_TRUE(preview->isVisible());

    // Emptied so that a signal caused by the password change does not count for the access key.
    downloadKeys.clear();
    // The same copy is changed further, so this update differs from the last one in the access key
    // alone.
    stored->SetAccessKey(QStringLiteral("key-2"));
    ASSERT_EQ(JXCUpdateDev(server.get(), stored.get()), 0);
    QTRY_COMPARE_WITH_TIMEOUT(downloadKeys.size(), 1, kWaitMs);
    EXPECT_EQ(downloadKeys.at(0).at(0).toUInt(), id);
    EXPECT_EQ(downloadKeys.at(0).at(1).toString(), QStringLiteral("key-2"));
    const int keysBefore = keys.size();

    // Disabling closes the preview but changes no access data, so the number of key signals must
    // stay as it was.
    stored->SetEnabled(false);
    ASSERT_EQ(JXCUpdateDev(server.get(), stored.get()), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!preview->isVisible(), kWaitMs);
    EXPECT_EQ(keys.size(), keysBefore);
}

// The row's preview icon, clicked where the delegate paints it; false when the row shows none.
bool ClickPreviewIcon(QTableView* table, int row)
{
    const QModelIndex cell = table->model()->index(row, VMSTableDevDelegate::kColAction);
    // A row outside the visible part has no usable rectangle, so it is scrolled into view before
    // the rectangle is read.
    table->scrollTo(cell);
    auto* delegate = qobject_cast<VMSDelegate*>(table->itemDelegate());
    QStyleOptionViewItem option;
    // Takes over the viewport's font, palette and state, so the delegate lays its icons out as it
    // does when painting.
    option.initFrom(table->viewport());
    option.rect = table->visualRect(cell);
    for (const VMSDelegate::ActionSlot& slot : delegate->ActionRects(option, cell)) {
        if (slot.number == DevicePageRules::kRowPreview) {
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, slot.rect.center());
            return true;
        }
    }
    return false;
}

// The preview opened from the row's icon plays every time, not only the first: opened, watched while new
// pictures come, closed from its title bar, and opened again.
TEST_F(DevicePageTest, PreviewPlaysEachTimeItIsOpened)
{
    DevsimLauncher sim;
    ASSERT_TRUE(Start(sim)) << sim.Error().toStdString();
    LoadedPage loaded;
    ASSERT_TRUE(loaded.Ready());
    DevManagerForm& page = loaded.page;
    const uint32_t id = Store(loaded.server.get(), SimDevice(sim, QStringLiteral("Porch")).get());
    QTRY_VERIFY_WITH_TIMEOUT(Row(page, id) && Row(page, id)->IsOnline() == 1, kWaitMs);
    // the preview lists the channels the device reported once it came online
    RefPtr<IVMSList> channels(IVMSList::CreateObject());
    // Being online is not enough: the preview has nothing to play until the server has stored the
    // device's channels.
    QTRY_VERIFY_WITH_TIMEOUT(
        JXCQueryDataByObj(loaded.server.get(), VMS_OBJ_CHN, channels.get(), VMS_OBJ_DEV, id, 0) > 0, kWaitMs);
    GrantDevices({id});
    page.resize(1400, 600);
    page.show();
    QTableView* table = page.GetDeviceTable();
    // The second round is the point of the test: whatever the first one leaves behind when it
    // closes must not stop the next from playing.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        int newPictures = 0;
        bool seen = false;
        AnswerDialog<PreviewForm>(
            &page,
            [&newPictures](PreviewForm* preview) {
                ZODUD::RenderView* view = preview->VideoWindow()->GetRenderView();
                qint64 last = 0;
                // Runs the event loop inside the dialog and counts a picture when its cache key
                // differs from the last one. QImage and QPixmap give changed content a new key, so
                // a frozen picture is counted once and never reaches 5.
                QTest::qWaitFor(
                    [&] {
                        const qint64 key = view->Picture().cacheKey();
                        if (view->HasPicture() && key != last) {
                            last = key;
                            ++newPictures;
                        }
                        return newPictures >= kMovingPictures;
                    },
                    kPictureWaitMs);
                // Closed even if too few pictures came, so the modal loop ends in any case and the
                // count is judged afterwards.
                QPushButton* close = preview->GetTitleBar()->GetCloseButton();
                QTest::mouseClick(close, Qt::LeftButton, Qt::NoModifier, close->rect().center());
            },
            &seen);
        // Blocks until the answer above has closed the dialog, so the checks after it see the
        // closed state.
        ASSERT_TRUE(ClickPreviewIcon(table, 0));
        // the dialog ran modally and is closed again
        EXPECT_TRUE(seen);
        EXPECT_FALSE(page.GetPreviewForm()->isVisible());
        EXPECT_GE(newPictures, kMovingPictures);
    }
}

TEST_F(DevicePageTest, CredentialsGivenInThePreviewReachAnOfflineRowAtOnce)
{
    LoadedPage loaded;
    ASSERT_TRUE(loaded.Ready());
    DevManagerForm& page = loaded.page;
    // a device that nothing answers: its row stays offline
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetName(QStringLiteral("Shed"));
    device->SetAddress(QStringLiteral("127.0.0.1"));
    device->SetIPPort(9);
    device->SetUser(QStringLiteral("admin"));
    device->SetPwd(QStringLiteral("old-password"));
    device->UpdateDeviceURL();
    const uint32_t id = Store(loaded.server.get(), device.get());
    QTRY_VERIFY_WITH_TIMEOUT(Row(page, id) && Row(page, id)->IsOnline() == 0, kWaitMs);

    // Carries the id, the user name and the password and nothing else, as the preview would hand
    // them over.
    RefPtr<IVMSDataDEV> given(IVMSDataDEV::CreateObject());
    given->SetID(id);
    given->SetUser(QStringLiteral("ops"));
    given->SetPwd(QStringLiteral("new-password"));
    // The form's own signal is emitted directly, which stands for the operator having entered the
    // credentials in it.
    emit page.GetPreviewForm()->UpdateDevPwd(id, given.get());
    // the row takes them before the server's echo comes, and the server keeps them
    EXPECT_EQ(Row(page, id)->GetUser(), QStringLiteral("ops"));
    EXPECT_EQ(Row(page, id)->GetPwd(), QStringLiteral("new-password"));
    RefPtr<IVMSDataDEV> stored(IVMSDataDEV::CreateObject());
    ASSERT_EQ(JXCGetDev(loaded.server.get(), id, stored.get()), 0);
    EXPECT_EQ(stored->GetUser(), QStringLiteral("ops"));
}

// A device that refuses its log-in as not activated is an offline device to the page: its status record
// offers nothing, and its preview icon is refused as offline.
TEST_F(DevicePageTest, DeviceRefusingAsNotActivatedIsRefusedAsOffline)
{
    DevsimLauncher sim({QStringLiteral("--inactive")});
    ASSERT_TRUE(Start(sim)) << sim.Error().toStdString();
    LoadedPage loaded;
    DevManagerForm& page = loaded.page;
    QTRY_VERIFY_WITH_TIMEOUT(page.IsReady(), kWaitMs);
    page.resize(1400, 600);
    page.show();
    bool offered = false;
    // Stands by for an activation dialog during the whole test. If one came, it would be closed
    // and noted, and the check at the end expects that none did.
    AnswerDialog<CDlgActive>(
        &page, [](CDlgActive* dialog) { dialog->reject(); }, &offered);
    RefPtr<IVMSDataDEV> device = SimDevice(sim, QStringLiteral("New camera"));
    // The account with an empty password is what a device without activation is reached with here;
    // the log-in fails with code -35.
    device->SetUser(CDlgActive::kAccount);
    device->SetPwd(QString());
    const uint32_t id = Store(loaded.server.get(), device.get());
    QTRY_VERIFY_WITH_TIMEOUT(Row(page, id) && Row(page, id)->GetLoginErrorCode() == -35, kWaitMs);
    GrantDevices({id});
    // The notice centre is shared and gathers notices before showing them: let an earlier one out first.
    QTest::qWait(600);
    QSignalSpy notices(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);
    ASSERT_TRUE(ClickPreviewIcon(page.GetDeviceTable(), 0));
    const QString offline = VMSTranslator::Text(QStringLiteral("K1005_DevOffline"));
    // The text is searched within the last notice, because gathered notices may hold the device's
    // name or further lines beside it.
    QTRY_VERIFY_WITH_TIMEOUT(!notices.isEmpty() && notices.last().at(1).toString().contains(offline),
                             kWaitMs);
    EXPECT_FALSE(offered);
    EXPECT_FALSE(page.GetPreviewForm()->isVisible());
}

#include "DevicePageTest.moc"

namespace {
// A web server whose one answer never ends: the page's flags first, then filler for as long as the client
// reads (at most a minute). Sent() counts what went out.
class EndlessBodyServer
{
public:
    EndlessBodyServer()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        // The port field is still zero from the initialisation, so the system picks a free one and
        // getsockname() tells which. If a step fails, m_port stays 0 and no thread starts; a test
        // has to check Port() first.
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(m_listen, 1) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // Started last, when the socket listens and the port is known, so the thread never sees
        // half-made members.
        m_thread = std::thread([this] { Serve(); });
    }
    ~EndlessBodyServer()
    {
        // The flag ends the sending loop, and shutting the listening socket down wakes a thread
        // still waiting in accept(). The join comes before the close, so the descriptor is not
        // closed while the thread may be using it.
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listen);
    }
    quint16 Port() const { return m_port; }
    qint64 Sent() const { return m_sent; }

private:
    void Serve()
    {
        // Serves a single connection and then ends; the request is read and not looked at, so the
        // answer is the same for each path.
        const int client = ::accept(m_listen, nullptr, nullptr);
        if (client < 0)
            return;
        char request[4096];
        (void)::recv(client, request, sizeof(request), 0);
        // No length is announced, so with "Connection: close" the body lasts until the connection
        // ends and the client cannot tell its size beforehand.
        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/javascript\r\n"
                                "Connection: close\r\n\r\nvar page = {isEmbed: true, isFreePlugin: true};\n";
        const QByteArray filler(64 * 1024, '/');
        QElapsedTimer clock;
        clock.start();
        // MSG_NOSIGNAL turns writing to a closed connection into an error result; without it the
        // signal SIGPIPE would end the whole test process.
        ssize_t sent = ::send(client, head.constData(), size_t(head.size()), MSG_NOSIGNAL);
        // Ends when the client closes and send() fails, when the destructor sets the flag, or
        // after 60 seconds.
        while (sent > 0 && !m_stop && clock.elapsed() < 60000) {
            m_sent += sent;
            sent = ::send(client, filler.constData(), size_t(filler.size()), MSG_NOSIGNAL);
        }
        ::close(client);
    }

    int m_listen = -1;
    quint16 m_port = 0;
    // Written by the test's thread and read by the serving thread, as m_sent is the other way
    // round, so both are atomic.
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_sent{0};
    std::thread m_thread;
};
} // namespace

TEST_F(DevicePageTest, TheWebPageProbeReadsTheDevicesFlagsOffTheGuiThread)
{
    DevsimLauncher embedded;
    ASSERT_TRUE(Start(embedded)) << embedded.Error().toStdString();
    // The same simulator with this option serves a page whose two flags are false, so both values
    // are read from real answers.
    DevsimLauncher plugin({QStringLiteral("--web-plugin")});
    ASSERT_TRUE(Start(plugin)) << plugin.Error().toStdString();
    const auto fetch = [](const QString& address) {
        // The fetch runs on a thread of its own while get() blocks the GUI thread. A fetch that
        // needed the GUI thread's event loop would therefore not finish.
        return std::async(std::launch::async, [address] { return FetchWebFlags(QUrl(address)); }).get();
    };
    const QString common = QStringLiteral("http://127.0.0.1:%1/js/Common.js");

    WebFlags flags = fetch(common.arg(embedded.httpPort()));
    EXPECT_TRUE(flags.fetched);
    EXPECT_TRUE(flags.embedded);
    EXPECT_TRUE(flags.freePlugin);
    flags = fetch(common.arg(plugin.httpPort()));
    EXPECT_TRUE(flags.fetched);
    EXPECT_FALSE(flags.embedded);
    EXPECT_FALSE(flags.freePlugin);
    // The device's self-signed certificate does not stop the probe, which sends nothing secret.
    flags = fetch(QStringLiteral("https://127.0.0.1:%1/js/Common.js").arg(embedded.httpsPort()));
    EXPECT_TRUE(flags.fetched);
    EXPECT_TRUE(flags.embedded);
    // Nothing listening: not read.
    plugin.Stop();
    // The stopped simulator still tells its former port, where nothing listens now. The result has
    // to say "not fetched", with the flags left false.
    flags = fetch(common.arg(plugin.httpPort()));
    EXPECT_FALSE(flags.fetched);
    EXPECT_FALSE(flags.embedded);

    // The page's probe finds the file on the device's own page.
    RefPtr<IVMSDataDEV> device = SimDevice(embedded, QStringLiteral("Door"));
    bool freePlugin = false;
    // The lambda refers to local variables, which is sound because get() waits for it before the
    // statement ends.
    EXPECT_TRUE(std::async(std::launch::async, [&] {
                    return DevManagerForm::ProbeWebPage(device.get(), &freePlugin);
                }).get());
    EXPECT_TRUE(freePlugin);
}

// A configuration opened from a row's icon loads, is closed from its title bar and stays the hidden session
// dialog; the page's closing then ends it: the dialog, the library's device and the configuration widget go.
TEST_F(DevicePageTest, ClosingThePageEndsItsRemoteConfiguration)
{
    DevsimLauncher sim;
    ASSERT_TRUE(Start(sim)) << sim.Error().toStdString();
    LoadedPage loaded;
    DevManagerForm& page = loaded.page;
    QTRY_VERIFY_WITH_TIMEOUT(page.IsReady(), kWaitMs);
    RefPtr<IVMSDataDEV> device = SimDevice(sim, QStringLiteral("Door"));
    const uint32_t id = Store(loaded.server.get(), device.get());
    QTRY_VERIFY_WITH_TIMEOUT(Row(page, id) && Row(page, id)->IsOnline() == 1, kWaitMs);
    // Written out here because GrantDevices() gives the device right alone, and the configuration
    // icon needs the right for remote configuration as well.
    const QList<__AolAct> acts = {{true, static_cast<int>(id), 0, 0}};
    ZODUD::VMSPermWidget::ApplyUserAOL(
        {{DevicePageRules::kRightDevice, acts}, {DevicePageRules::kRightRemoteConfig, acts}}, USER_TYPE_OPERATOR);
    page.resize(1400, 800);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    // Inside the dialog's modal loop: once the pages are loaded, the operator closes it from its title bar.
    // (A load that never ends is closed all the same once the wait is over.)
    bool seen = false;
    bool shownLoaded = false;
    QElapsedTimer waited;
    waited.start();
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        RemoteConfigurationDialog* dialog = RemoteConfigurationDialog::SessionDialog();
        // Does nothing until the dialog's modal loop runs and the loading is over. The second
        // condition gives way after kWaitMs, so a load that hangs leads to a failed check and not
        // to a blocked test.
        if (!dialog || !dialog->ZODUD::FrameLessDialog::IsRunning() ||
            (!RemoteConfigurationDialog::IsIdle() && waited.elapsed() < kWaitMs))
            return;
        closer.stop();
        seen = true;
        // Read before the close click, because afterwards the dialog is hidden; the value is false
        // when the wait ended without a finished load.
        shownLoaded = dialog->isVisible() && RemoteConfigurationDialog::ConfigWidget()->isEnabled();
        QPushButton* close = dialog->GetTitleBar()->GetCloseButton();
        QTest::mouseClick(close, Qt::LeftButton, Qt::NoModifier, close->rect().center());
    });
    closer.start(20);
    ASSERT_TRUE(ClickRowIcon(page, page.GetDeviceTable(), VMSTableDevDelegate::kColAction, 0,
                             DevicePageRules::kRowConfig));
    EXPECT_TRUE(seen);
    EXPECT_TRUE(shownLoaded);
    // A QPointer turns null when its object is destroyed, which is how the test sees below that
    // the dialog and the widget are gone.
    QPointer<RemoteConfigurationDialog> session = RemoteConfigurationDialog::SessionDialog();
    QPointer<QWidget> widget = RemoteConfigurationDialog::ConfigWidget();
    ASSERT_TRUE(session);
    ASSERT_TRUE(widget);
    // Closing from the title bar merely hides the dialog: the session is still there and ends with
    // the page.
    EXPECT_FALSE(session->isVisible());

    page.close();
    // The dialog is waited for, as its end may need the event loop; the widget must be gone by the
    // time the dialog is.
    QTRY_VERIFY_WITH_TIMEOUT(session.isNull(), kWaitMs);
    EXPECT_TRUE(widget.isNull());
    EXPECT_EQ(RemoteConfigurationDialog::ConfigWidget(), nullptr);
    EXPECT_TRUE(RemoteConfigurationDialog::IsIdle());
}

// A page whose answer never ends is read as far as the flags' bound, not held whole until the time-out.
TEST(DeviceWebProbeTest, AnEndlessAnswerIsReadNoFurtherThanTheBound)
{
    EndlessBodyServer server;
    ASSERT_NE(server.Port(), 0);
    // Shorter than the server's own 60 seconds, so the server cannot be the one that ends the
    // answer first.
    constexpr int kTimeoutMs = 30000;
    QElapsedTimer clock;
    clock.start();
    const WebFlags flags =
        std::async(std::launch::async, [&server] {
            return FetchWebFlags(QUrl(QStringLiteral("http://127.0.0.1:%1/js/Common.js").arg(server.Port())),
                                 kTimeoutMs);
        }).get();
    // A fetch cut off at the bound still counts as fetched: the flags stand at the beginning of
    // the body and were read.
    EXPECT_TRUE(flags.fetched) << "the time-out ended it";
    EXPECT_TRUE(flags.embedded);
    EXPECT_TRUE(flags.freePlugin);
    // Ending before the time-out shows that the amount read stopped the fetch and not the clock.
    EXPECT_LT(clock.elapsed(), kTimeoutMs);
    // what the loopback's buffers took on top of the bound, not gigabytes
    EXPECT_LT(server.Sent(), qint64(64) << 20);
}
