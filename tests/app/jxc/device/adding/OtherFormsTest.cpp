/*
 * Drives the add-device dialog through searched devices, a cloud ID, a repeated log-in and a cloud
 * account, then compares form state and stored data. The tests open the dialog modelessly, so
 * control returns at once and the test itself can fill in child widgets, click the add button and
 * read StoredDevices(). Tests that need a cloud platform store its configuration on m_server
 * before the dialog is created. The current form has to be fetched after a mode change, because
 * the dialog then shows another one.
 */
#include "AddDeviceFixture.h"

#include "support/CloudsimLauncher.h"

#include "device/adding/AddDeviceByCloud.h"
#include "device/adding/AddDeviceBySearch.h"
#include "device/adding/AddDeviceDialog.h"

#include "Dovrel/IVMSArray.h"
#include "Dovrel/VMSCloudConfig.h"
#include "Plimsa/VMSTranslator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QSignalSpy>
#include <QTest>

namespace {
constexpr int kCloudWaitMs = 20000;
} // namespace

class OtherFormsTest : public AddDeviceFixture
{
protected:
    // Searched devices as the page hands them over; without user name.
    RefPtr<IVMSArray> Searched(int count, const QString& user = QString())
    {
        RefPtr<IVMSArray> array(IVMSArray::CreateObject());
        for (int i = 0; i < count; ++i) {
            RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
            device->SetAddress(QStringLiteral("127.0.0.%1").arg(i + 10));
            device->SetIPPort(static_cast<uint16_t>(9000 + i));
            device->SetMAC(QStringLiteral("02:00:00:00:00:%1").arg(i + 10));
            device->SetType(VMS_DEV_IPC);
            device->SetUser(user);
            // Comes after address, port and user are set, so the URL is updated from the finished
            // values.
            device->UpdateDeviceURL();
            array->Add(device.get());
        }
        return array;
    }
};

TEST_F(OtherFormsTest, SearchedDevicesAreAddedOneAtATime)
{
    RefPtr<IVMSArray> devices = Searched(3, QStringLiteral("admin"));
    AddDeviceDialog dialog(nullptr, ADD_MODE_SEARCH, devices.get(), 0);
    // A modal exec() would block here and the clicks below would not run.
    dialog.exec(ZODUD::ShowModeless);
    auto* form = static_cast<AddDeviceBySearch*>(dialog.GetCurrentForm());
    QSignalSpy last(form, &AddDeviceWidgetBase::SignalLastItem);
    // With batch adding off, one click on the add button deals with one device and moves on to the
    // next.
    Child<QCheckBox>(form, "m_ChkBatchAdd")->setChecked(false);
    EXPECT_FALSE(Child<QLineEdit>(form, "m_EdtDevName")->isEnabled());
    EXPECT_TRUE(Child<QCheckBox>(form, "m_ChkBatchAdd")->isVisible());

    // An empty user name keeps the same device shown.
    Child<QLineEdit>(form, "m_EdtDevUserName")->clear();
    QTest::mouseClick(dialog.GetAddButton(), Qt::LeftButton);
    // The refused click must not use up a device: three remain and the first address is still
    // shown.
    EXPECT_EQ(form->GetRemainingCount(), 3);
    EXPECT_EQ(Child<QLineEdit>(form, "m_EdtDevAddress")->text(), QStringLiteral("127.0.0.10"));

    Child<QLineEdit>(form, "m_EdtDevUserName")->setText(QStringLiteral("admin"));
    QTest::mouseClick(dialog.GetAddButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    // The first device has been added and the form has moved on to the second, with the dialog
    // still open.
    EXPECT_EQ(Child<QLineEdit>(form, "m_EdtDevAddress")->text(), QStringLiteral("127.0.0.11"));
    QTest::mouseClick(dialog.GetAddButton(), Qt::LeftButton);
    // Two devices are added by now and the third is shown, which is when the last-item signal is
    // due. The click after this adds the third and closes the dialog.
    EXPECT_EQ(last.count(), 1);
    QTest::mouseClick(dialog.GetAddButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    const auto stored = StoredDevices();
    ASSERT_EQ(stored.size(), 3u);
    // Searched() sets no name and the name field is disabled in this mode, so the address serves
    // as the name.
    EXPECT_EQ(stored[0]->GetName(), QStringLiteral("127.0.0.10"));
    // The third device has index 2, hence port 9000 + 2.
    EXPECT_EQ(stored[2]->GetIPPort(), 9002);
}

TEST_F(OtherFormsTest, BatchAddStopsSilentlyOnAnEmptyUserAndOtherwiseAddsAll)
{
    RefPtr<IVMSArray> devices = Searched(2);
    {
        AddDeviceDialog dialog(nullptr, ADD_MODE_SEARCH, devices.get(), 0);
        dialog.exec(ZODUD::ShowModeless);
        QWidget* form = dialog.GetCurrentForm();
        Child<QLineEdit>(form, "m_EdtDevUserName")->clear();
        // Taken as a baseline, because silence is shown by an unchanged count and does not require
        // the list to be empty.
        const int notices = Notices().size();
        QTest::mouseClick(dialog.GetAddButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(Notices().size(), notices);
        EXPECT_TRUE(StoredDevices().empty());

        // With a user name entered, a single click adds both devices and closes the dialog.
        Child<QLineEdit>(form, "m_EdtDevUserName")->setText(QStringLiteral("admin"));
        QTest::mouseClick(dialog.GetAddButton(), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_EQ(StoredDevices().size(), 2u);
}

TEST_F(OtherFormsTest, CloudIdFormFollowsTheIdAndTheCloudConfigurations)
{
    // Creates types 1 and 2 on ports 7000 and 7001. Having two of them lets the test see which
    // platform the form picks.
    for (int i = 0; i < 2; ++i) {
        RefPtr<VMSCloudConfig> config(VMSCloudConfig::CreateObject());
        config->SetType(i + 1);
        config->SetServer(QStringLiteral("127.0.0.1"));
        config->SetPort(static_cast<uint16_t>(7000 + i));
        ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_CLOUD, config.get()), 0);
    }
    AddDeviceDialog dialog(nullptr, ADD_MODE_IP, nullptr, 0);
    dialog.exec(ZODUD::ShowModeless);
    dialog.GetModeCloudIdButton()->click();
    // Fetched after the mode button is clicked; before that the current form is the one for adding
    // by IP.
    QWidget* form = dialog.GetCurrentForm();
    auto* id = Child<QLineEdit>(form, "m_EdtDevAddress");
    auto* method = Child<QComboBox>(form, "cbxCloudAddMethod");
    EXPECT_FALSE(Child<QLineEdit>(form, "m_EdtDevUserName")->isVisible());
    EXPECT_FALSE(Child<QLineEdit>(form, "m_EdtDevPort")->isVisible());

    id->setText(QStringLiteral("UMabc"));
    EXPECT_TRUE(method->isEnabled());
    // Lower-case um followed by digits selects method 1, locks the choice and brings up the user
    // name field. UMabc above leaves the method free, so the two letters alone do not decide it.
    id->setText(QStringLiteral("um12345"));
    EXPECT_EQ(method->currentIndex(), 1);
    EXPECT_FALSE(method->isEnabled());
    EXPECT_TRUE(Child<QLineEdit>(form, "m_EdtDevUserName")->isVisible());

    // An empty cloud ID fails with -1 and the generic text.
    id->clear();
    Child<QLineEdit>(form, "m_EdtDevName")->setText(QStringLiteral("Cloud cam"));
    QTest::mouseClick(dialog.GetAddButton(), Qt::LeftButton);
    // ErrorText() gives the untranslated text, so it goes through the translator before it is
    // compared with the notice.
    EXPECT_EQ(Notices().last(), VMSTranslator::Text(AddDeviceDialog::ErrorText(-1)));

    id->setText(QStringLiteral("ab1234567"));
    // Chosen after the ID is entered, because the ID text can itself select and lock the method.
    method->setCurrentIndex(0);
    // With method 0 the password field carries the verification code, which is read back below
    // through GetVerifiCodeValue().
    Child<QLineEdit>(form, "m_EdtDevPwd")->setText(QStringLiteral("code 42"));
    QTest::mouseClick(dialog.GetAddButton(), Qt::LeftButton);
    ASSERT_EQ(dialog.result(), 1);
    const auto stored = StoredDevices();
    ASSERT_EQ(stored.size(), 1u);
    const IVMSDataDEV* device = stored.front().get();
    EXPECT_EQ(device->GetCloudID(), QStringLiteral("ab1234567"));
    EXPECT_EQ(device->GetAddressMode(), 5);
    EXPECT_EQ(device->GetType(), VMS_DEV_CLOUD);
    EXPECT_EQ(device->GetConnMode(), 1);
    EXPECT_EQ(device->GetVerifiCodeValue(), QStringLiteral("code 42"));
    // Two configurations, verification code: the second platform with the marker user.
    EXPECT_EQ(device->GetCloud(), 30000u);
    EXPECT_FALSE(device->GetAccessUrl().isEmpty());
}

TEST_F(OtherFormsTest, ReloginFormAsksOnlyForCredentials)
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetName(QStringLiteral("Hall"));
    device->SetAddress(QStringLiteral("127.0.0.1"));
    device->SetIPPort(static_cast<uint16_t>(s_devsim->httpPort()));
    // An outdated password, so that the later comparison shows it was really replaced.
    device->SetPwd(QStringLiteral("old"));
    device->UpdateDeviceURL();
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_DEVICE, device.get()), 0);
    // The last argument is 1 for the log-in variant of the edit form, which the reduced height and
    // the hidden fields confirm.
    AddDeviceDialog dialog(nullptr, ADD_MODE_EDIT, device.get(), 1);
    dialog.exec(ZODUD::ShowModeless);
    QWidget* form = dialog.GetCurrentForm();
    EXPECT_EQ(dialog.height(), AddDeviceDialog::kReloginHeight);
    EXPECT_FALSE(Child<QLineEdit>(form, "m_EdtDevName")->isVisible());
    EXPECT_FALSE(Child<QLineEdit>(form, "m_EdtDevPort")->isVisible());
    EXPECT_FALSE(Child<QComboBox>(form, "cbxDevicePro")->isVisible());
    EXPECT_TRUE(Child<QLineEdit>(form, "m_EdtDevUserName")->isVisible());
    EXPECT_FALSE(Child<QLineEdit>(form, "m_EdtDevAddress")->isEnabled());
    // The stored password must not be filled in; the operator has to type it again.
    EXPECT_TRUE(Child<QLineEdit>(form, "m_EdtDevPwd")->text().isEmpty());
    Child<QLineEdit>(form, "m_EdtDevPwd")->setText(s_devsim->password());
    QTest::mouseClick(dialog.GetAddButton(), Qt::LeftButton);
    ASSERT_EQ(dialog.result(), 1);
    EXPECT_EQ(StoredDevice(device->GetID())->GetPwd(), s_devsim->password());
    // The name field is hidden in this variant, and saving must keep the stored name instead of
    // overwriting it.
    EXPECT_EQ(StoredDevice(device->GetID())->GetName(), QStringLiteral("Hall"));
}

TEST_F(OtherFormsTest, CloudAccountFormListsTheAccountsDevicesAndAddsTheCheckedOnes)
{
    CloudsimLauncher cloud;
    cloud.AddAccount(QStringLiteral("alice"), QStringLiteral("Alice-pass1"));
    // Each code is built from the ID without its first two characters: JX501 gives code-501 and
    // JX502 gives code-502.
    for (const auto& seed : {std::make_pair("JX501", "Gate"), std::make_pair("JX502", "Hall")})
        cloud.AddDevice(
            QLatin1String(seed.first), s_devsim->httpPort(), s_devsim->httpsPort(),
            {{QStringLiteral("owner"), QStringLiteral("alice")},
             {QStringLiteral("name"), QLatin1String(seed.second)},
             {QStringLiteral("code"), QStringLiteral("code-%1").arg(QLatin1String(seed.first).mid(2))}});
    ASSERT_TRUE(cloud.Start()) << cloud.Error().toStdString();
    // One device offline gives the state column something definite to show, and proves that an
    // offline device can still be added.
    cloud.SetDeviceOnline(QStringLiteral("JX502"), false);
    RefPtr<VMSCloudConfig> config(VMSCloudConfig::CreateObject());
    config->SetType(2);
    config->SetServer(QStringLiteral("127.0.0.1"));
    // Read after Start() has succeeded, so the configuration points at the port the simulator is
    // using.
    config->SetPort(cloud.port());
    ASSERT_EQ(JXCCreateData(m_server, VMS_CAT_CLOUD, config.get()), 0);
    // The state column shows the language's words, as in the client.
    VMSTranslator translator;
    translator.LoadLanguage(QStringLiteral("en"));
    // Installed before the dialog is built, since the Offline text expected below comes from this
    // language.
    QCoreApplication::installTranslator(&translator);
    AddDeviceDialog dialog(nullptr, ADD_MODE_IP, nullptr, 0);
    dialog.exec(ZODUD::ShowModeless);
    auto* selector = Child<QRadioButton>(&dialog, "m_RdoModeCloud");
    ASSERT_TRUE(selector->isVisible());
    // Clicks near the left end, half the height in from both edges, to land on the round
    // indicator. The centre of a wide radio button can lie outside its clickable part.
    QTest::mouseClick(selector, Qt::LeftButton, Qt::NoModifier,
                      QPoint(selector->height() / 2, selector->height() / 2));
    ASSERT_EQ(dialog.GetMode(), ADD_MODE_CLOUD);
    auto* form = static_cast<AddDeviceByCloud*>(dialog.GetCurrentForm());
    auto* user = Child<QLineEdit>(form, "edtCloudUser");
    auto* password = Child<QLineEdit>(form, "edtCloudPwd");
    auto* login = Child<QPushButton>(form, "btnCloudLogin");
    ASSERT_TRUE(user && password && login);

    // A refused log-in says so and lists nothing.
    QTest::keyClicks(user, QStringLiteral("alice"));
    QTest::keyClicks(password, QStringLiteral("wrong"));
    // The answer arrives later, so the wait looks for a notice beyond those already present.
    const int before = Notices().size();
    QTest::mouseClick(login, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Notices().size() > before; }, kCloudWaitMs));
    EXPECT_EQ(Notices().last(), QStringLiteral("Login Authorization Failure!"));
    EXPECT_EQ(form->RowCount(), 0);

    password->clear();
    QTest::keyClicks(password, QStringLiteral("Alice-pass1"));
    // The button may still be disabled from the first attempt, and a click on a disabled button is
    // ignored.
    ASSERT_TRUE(QTest::qWaitFor([&] { return login->isEnabled(); }, kCloudWaitMs));
    QTest::mouseClick(login, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->RowCount() == 2; }, kCloudWaitMs)) << form->RowCount();
    auto* table = Child<QTableWidget>(form, "tblCloudDevice");
    // The order of the rows is not relied on. If row 0 is not Hall, row 1 is assumed and the next
    // line verifies it.
    const int hall = table->item(0, 2)->text() == QStringLiteral("Hall") ? 0 : 1;
    EXPECT_EQ(table->item(hall, 2)->text(), QStringLiteral("Hall"));
    EXPECT_EQ(table->item(hall, 4)->text(), QStringLiteral("Offline"));
    // Only Hall is checked, so one of the two listed devices must be stored.
    table->item(hall, 0)->setCheckState(Qt::Checked);
    QTest::mouseClick(dialog.GetAddButton(), Qt::LeftButton);
    const auto stored = StoredDevices();
    ASSERT_EQ(stored.size(), 1u);
    const IVMSDataDEV* device = stored.front().get();
    EXPECT_EQ(device->GetName(), QStringLiteral("Hall"));
    EXPECT_EQ(device->GetCloudID(), QStringLiteral("JX502"));
    EXPECT_EQ(device->GetType(), VMS_DEV_CLOUD);
    EXPECT_EQ(device->GetUser(), QStringLiteral("adminapp"));
    // The device is stored with its own code as the password, not with the password of the account
    // that was used to log in.
    EXPECT_EQ(device->GetPwd(), QStringLiteral("code-502"));
    EXPECT_EQ(device->GetConnMode(), 2);
    EXPECT_TRUE(device->IsCloudTunnel());
    // The URL names the cloud's address and port together with the device ID, not the HTTP port
    // the device was seeded with.
    EXPECT_EQ(device->GetAccessUrl(), QStringLiteral("tovi://127.0.0.1:%1/cloudid=JX502").arg(cloud.port()));
    QCoreApplication::removeTranslator(&translator);
}
