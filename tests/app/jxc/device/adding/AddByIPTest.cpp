/*
 * Drives the add-device dialog through its own widgets and compares the notice shown, the dialog's
 * result and the devices then stored. A test opens the dialog modeless, fills the current form
 * with entries that fit the running simulator, changes what it is about and clicks the add button.
 * Refused entries must leave the dialog open with result 0, accepted ones close it with result 1.
 * The same dialog is also opened for editing a stored device and for an event server, and its
 * table of error texts is checked without a dialog.
 */
#include "AddDeviceFixture.h"

#include "device/adding/AddDeviceByIP.h"
#include "device/adding/AddDeviceDialog.h"
#include "device/adding/AddEventServer.h"

#include "Dovrel/IVMSArray.h"
#include "Plimsa/Customization.h"
#include "Plimsa/VMSTranslator.h"
#include "Plimsa/autoFitLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>

namespace {
constexpr int kOnlineWaitMs = 20000;

// Name and address have defaults that pass the form's checks. The other three start empty, which
// the checks refuse, so a test takes them from Valid().
struct FormFields
{
    QString name = QStringLiteral("Front door");
    QString address = QStringLiteral("127.0.0.1");
    QString port;
    QString user;
    QString password;
};

// Writes by object name, so the form must hold a line edit under each of these names. setText cuts
// a text to the field's maximum length but does not run a validator, which is how entries like
// "80a" reach the form's own checks.
void Fill(QWidget* form, const FormFields& fields)
{
    form->findChild<QLineEdit*>(QStringLiteral("m_EdtDevName"))->setText(fields.name);
    form->findChild<QLineEdit*>(QStringLiteral("m_EdtDevAddress"))->setText(fields.address);
    form->findChild<QLineEdit*>(QStringLiteral("m_EdtDevPort"))->setText(fields.port);
    form->findChild<QLineEdit*>(QStringLiteral("m_EdtDevUserName"))->setText(fields.user);
    form->findChild<QLineEdit*>(QStringLiteral("m_EdtDevPwd"))->setText(fields.password);
}

// A notice holds the translated text, so the error text has to pass through the translator before
// the two can be compared.
QString Shown(int code)
{
    return VMSTranslator::Text(AddDeviceDialog::ErrorText(code));
}
} // namespace

class AddByIPTest : public AddDeviceFixture
{
protected:
    // Port, user and password are read from the simulator at each call, so s_devsim must be
    // running by then.
    FormFields Valid() const
    {
        FormFields fields;
        fields.port = QString::number(s_devsim->httpPort());
        fields.user = s_devsim->user();
        fields.password = s_devsim->password();
        return fields;
    }
};

// One row of the table: a label for the failure trace, the change that spoils a valid form, and
// the code whose text must be shown.
struct BadInput
{
    const char* what;
    std::function<void(QWidget*)> spoil;
    int code;
};

// The order is name, address, user, port, then the mapped ports. Rows with two bad fields pin it
// down: with name and address both empty the name is reported, with user and port both empty the
// user.
TEST_F(AddByIPTest, ChecksFieldsInOrderAndStopsAtTheFirstFailure)
{
    // Returns the change for one field. The closure keeps only the pointer to the field's name,
    // which is fine for the string literals passed here, and its own copy of the value.
    auto text = [](const char* name, QString value) {
        return [name, value](QWidget* form) {
            form->findChild<QLineEdit*>(QLatin1String(name))->setText(value);
        };
    };
    // Blanks and line feeds count as empty for name, address and user. A port of 0, one above
    // 65535 or one with a letter gets the same code as a missing port.
    const std::vector<BadInput> cases = {
        {"empty name", text("m_EdtDevName", QString()), kAddErrNameEmpty},
        {"name of line feeds and blanks", text("m_EdtDevName", QStringLiteral("\n  \n")), kAddErrNameEmpty},
        {"name and address empty",
         [](QWidget* form) {
             form->findChild<QLineEdit*>(QStringLiteral("m_EdtDevName"))->clear();
             form->findChild<QLineEdit*>(QStringLiteral("m_EdtDevAddress"))->clear();
         },
         kAddErrNameEmpty},
        {"empty address", text("m_EdtDevAddress", QStringLiteral("  ")), kAddErrAddressEmpty},
        {"address that would move the host",
         text("m_EdtDevAddress", QStringLiteral("evil.example/x@127.0.0.1")), kAddErrAddressBad},
        {"address with a blank", text("m_EdtDevAddress", QStringLiteral("127.0.0.1 x")), kAddErrAddressBad},
        {"empty user", text("m_EdtDevUserName", QStringLiteral(" ")), kAddErrUserEmpty},
        {"port 0", text("m_EdtDevPort", QStringLiteral("0")), kAddErrPortEmpty},
        {"port 65536", text("m_EdtDevPort", QStringLiteral("65536")), kAddErrPortEmpty},
        {"port not a number", text("m_EdtDevPort", QStringLiteral("80a")), kAddErrPortEmpty},
        {"user and port bad",
         [](QWidget* form) {
             form->findChild<QLineEdit*>(QStringLiteral("m_EdtDevUserName"))->clear();
             form->findChild<QLineEdit*>(QStringLiteral("m_EdtDevPort"))->clear();
         },
         kAddErrUserEmpty},
        {"mapped HTTP port empty",
         [](QWidget* form) {
             form->findChild<QCheckBox*>(QStringLiteral("m_ChxPortMapping"))->setChecked(true);
         },
         kAddErrMapHttpEmpty},
        {"mapped HTTPS port empty",
         [](QWidget* form) {
             form->findChild<QCheckBox*>(QStringLiteral("m_ChxPortMapping"))->setChecked(true);
             // The HTTP port has to be filled here, or the check would stop there as in the row
             // before and not reach the HTTPS port.
             form->findChild<QLineEdit*>(QStringLiteral("m_EdtHttpPort"))->setText(QStringLiteral("8080"));
         },
         kAddErrMapHttpsEmpty},
    };
    // A new dialog for each row keeps one row's spoiled entries out of the next.
    for (const BadInput& bad : cases) {
        SCOPED_TRACE(bad.what);
        AddDeviceDialog dialog(nullptr, ADD_MODE_IP, nullptr, 0);
        dialog.exec(ZODUD::ShowModeless);
        QWidget* form = dialog.GetCurrentForm();
        Fill(form, Valid());
        // The private protocol, as the operator would choose it.
        ChooseEntry(Child<QComboBox>(form, "cbxDevicePro"), 0);
        // Choosing a protocol can put its default port into the field, so the simulator's port is
        // written again. It must come before the row's change, or it would undo the port rows.
        form->findChild<QLineEdit*>(QStringLiteral("m_EdtDevPort"))->setText(Valid().port);
        bad.spoil(form);
        // Exactly one more notice shows that checking stopped at the first failure; a form with
        // two bad fields would otherwise bring two. The assertion also guards the call of last()
        // below.
        const int before = Notices().size();
        QTest::mouseClick(dialog.GetAddButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), 0);
        ASSERT_EQ(Notices().size(), before + 1);
        EXPECT_EQ(Notices().last(), Shown(bad.code));
        EXPECT_TRUE(StoredDevices().empty());
    }
}

TEST_F(AddByIPTest, AddsToTheSimulatorWhichComesOnlineWithItsPasswordAsTyped)
{
    AddDeviceDialog dialog(nullptr, ADD_MODE_IP, nullptr, 0);
    dialog.exec(ZODUD::ShowModeless);
    FormFields fields = Valid();
    // 12 characters and 200 more make 212. Cut to 128 and without the line feed, 127 remain,
    // within the 126 to 128 that the checks below allow.
    fields.name = QStringLiteral("Front\ndoor  ") + QString(200, QLatin1Char('x'));
    Fill(dialog.GetCurrentForm(), fields);
    QTest::mouseClick(dialog.GetAddButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 1);

    const auto devices = StoredDevices();
    ASSERT_EQ(devices.size(), 1u);
    const IVMSDataDEV* device = devices.front().get();
    // The field takes at most 128 characters; line feeds go.
    EXPECT_LE(device->GetName().size(), AddDeviceByIP::kMaxTextLength);
    EXPECT_GT(device->GetName().size(), AddDeviceByIP::kMaxTextLength - 3);
    EXPECT_FALSE(device->GetName().contains(QLatin1Char('\n')));
    EXPECT_TRUE(device->GetName().startsWith(QStringLiteral("Front")));
    EXPECT_EQ(device->GetAddress(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(device->GetIPPort(), s_devsim->httpPort());
    EXPECT_EQ(device->GetUser(), s_devsim->user());
    EXPECT_EQ(device->GetPwd(), s_devsim->password());
    EXPECT_EQ(device->GetProtocal(), QStringLiteral("tovi"));
    EXPECT_EQ(device->GetAddressMode(), 1);
    EXPECT_FALSE(device->GetGUID().isEmpty());
    EXPECT_FALSE(device->IsGrouped()); // a camera added alone joins no group, even with the box checked
    EXPECT_TRUE(WaitOnline(device->GetID(), kOnlineWaitMs));
}

// Collects straight from the form, without showing the dialog or storing a device. The user loses
// its outer blanks, while the password must keep them, since they may be part of it.
TEST_F(AddByIPTest, PasswordsAreStoredAsTyped)
{
    AddDeviceDialog dialog(nullptr, ADD_MODE_IP, nullptr, 0);
    FormFields fields = Valid();
    fields.password = QStringLiteral("  two words  ");
    fields.user = QStringLiteral(" admin ");
    Fill(dialog.GetCurrentForm(), fields);
    RefPtr<IVMSArray> out(IVMSArray::CreateObject());
    ASSERT_EQ(dialog.GetCurrentForm()->CollectNewDevices(out.get()), 0);
    // Get hands out a more general type, so the cast gives null if the entry is not a device.
    auto* device = dynamic_cast<IVMSDataDEV*>(out->Get(0));
    ASSERT_TRUE(device);
    EXPECT_EQ(device->GetPwd(), QStringLiteral("  two words  "));
    EXPECT_EQ(device->GetUser(), QStringLiteral("admin"));
}

TEST_F(AddByIPTest, DuplicateAddressIsRefusedAndTheDialogStaysOpen)
{
    {
        AddDeviceDialog first(nullptr, ADD_MODE_IP, nullptr, 0);
        first.exec(ZODUD::ShowModeless);
        Fill(first.GetCurrentForm(), Valid());
        QTest::mouseClick(first.GetAddButton(), Qt::LeftButton);
        ASSERT_EQ(first.result(), 1);
    }
    AddDeviceDialog second(nullptr, ADD_MODE_IP, nullptr, 0);
    second.exec(ZODUD::ShowModeless);
    // Only the name differs from the first device, so a new name does not make the same address
    // acceptable.
    FormFields fields = Valid();
    fields.name = QStringLiteral("Another name");
    Fill(second.GetCurrentForm(), fields);
    QTest::mouseClick(second.GetAddButton(), Qt::LeftButton);
    EXPECT_TRUE(second.isVisible());
    EXPECT_EQ(second.result(), 0);
    EXPECT_EQ(Notices().last(), Shown(JXC_ERR_DEV_IP_EXIST));
    // The entries stay for a correction.
    EXPECT_EQ(second.GetCurrentForm()->findChild<QLineEdit*>(QStringLiteral("m_EdtDevName"))->text(),
              QStringLiteral("Another name"));
    EXPECT_EQ(StoredDevices().size(), 1u);
}

TEST_F(AddByIPTest, AllocationRefusalsAreFailuresAndTheDialogStaysOpen)
{
    for (int32_t refusal : {JXC_ERR_ALLOCATE_REFUSED, JXC_ERR_ALLOCATE_FAILED}) {
        // The replacement is a lambda without captures, so it reads its answer from a static. The
        // value is assigned separately because a static is initialised only once: set in its
        // declaration, it would keep the first refusal in the second pass.
        static int32_t s_answer = 0;
        s_answer = refusal;
        AddDeviceDialog::SetCreateFunction([](JXCServer*, uint32_t, IVMSData*) { return int(s_answer); });
        AddDeviceDialog dialog(nullptr, ADD_MODE_IP, nullptr, 0);
        dialog.exec(ZODUD::ShowModeless);
        Fill(dialog.GetCurrentForm(), Valid());
        QTest::mouseClick(dialog.GetAddButton(), Qt::LeftButton);
        // The create function is shared by all dialogs, so it is reset right after the click and
        // does not reach later tests.
        AddDeviceDialog::SetCreateFunction(nullptr);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_EQ(Notices().last(), Shown(refusal));
    }
}

// The steps build on each other in one dialog. It has to be shown first, because isVisible is
// false for a widget whose window is hidden.
TEST_F(AddByIPTest, DefaultsFollowProtocolTypeAndTls)
{
    AddDeviceDialog dialog(nullptr, ADD_MODE_IP, nullptr, 0);
    dialog.exec(ZODUD::ShowModeless);
    auto* form = static_cast<AddDeviceByIP*>(dialog.GetCurrentForm());
    auto* port = Child<QLineEdit>(form, "m_EdtDevPort");
    auto* protocol = Child<QComboBox>(form, "cbxDevicePro");
    auto* type = Child<QComboBox>(form, "cbxDeviceType");
    const QString defaultPort = QString::number(ZODUD::Customization().GetDefaultPort());

    // No built-in password: empty unless the site configures one.
    EXPECT_EQ(Child<QLineEdit>(form, "m_EdtDevPwd")->text(), ZODUD::Customization().GetDefaultPassword());
    EXPECT_EQ(Child<QLineEdit>(form, "m_EdtDevUserName")->text(), QStringLiteral("admin"));
    EXPECT_EQ(port->text(), defaultPort);
    EXPECT_EQ(dialog.width(), AddDeviceDialog::kNarrowWidth);
    EXPECT_TRUE(dialog.GetModeCloudIdButton()->isVisible());

    // The second protocol brings port 80, hides the stream protocol and, with mapping on, asks for
    // an RTSP port instead of an HTTP one.
    ChooseEntry(protocol, 1);
    EXPECT_EQ(port->text(), QStringLiteral("80"));
    EXPECT_FALSE(Child<QComboBox>(form, "cbxStreamPro")->isVisible());
    Child<QCheckBox>(form, "m_ChxPortMapping")->setChecked(true);
    EXPECT_TRUE(Child<QLineEdit>(form, "m_EdtRtspPort")->isVisible());
    EXPECT_FALSE(Child<QLineEdit>(form, "m_EdtHttpPort")->isVisible());

    ChooseEntry(protocol, 0);
    EXPECT_EQ(port->text(), QStringLiteral("34567"));
    EXPECT_TRUE(Child<QComboBox>(form, "cbxStreamPro")->isVisible());
    // Calls the handler directly, since setChecked on a box that is already ticked sends no
    // signal.
    form->PortMappingChecked(true);
    EXPECT_TRUE(Child<QLineEdit>(form, "m_EdtHttpPort")->isVisible());
    EXPECT_TRUE(Child<QLineEdit>(form, "m_EdtHttpsPort")->isVisible());
    EXPECT_FALSE(Child<QLineEdit>(form, "m_EdtRtspPort")->isVisible());

    // This type has the port of the event server form, 8432. It locks the protocol and hides the
    // user and the group box; going back to entry 1 must restore all of it, the default port
    // included.
    ChooseEntry(type, 5);
    EXPECT_EQ(port->text(), QStringLiteral("8432"));
    EXPECT_FALSE(protocol->isEnabled());
    EXPECT_FALSE(Child<QLineEdit>(form, "m_EdtDevUserName")->isVisible());
    EXPECT_FALSE(Child<QCheckBox>(form, "m_ChkSyncGroup")->isVisible());
    ChooseEntry(type, 1);
    EXPECT_TRUE(protocol->isEnabled());
    EXPECT_TRUE(Child<QLineEdit>(form, "m_EdtDevUserName")->isVisible());
    EXPECT_TRUE(Child<QCheckBox>(form, "m_ChkSyncGroup")->isChecked());
    EXPECT_EQ(port->text(), defaultPort);

    // The TLS row shows only where the installation offers it; its box drives the port as a click would.
    Child<QCheckBox>(form, "m_ChkSSL")->setChecked(true);
    EXPECT_EQ(port->text(), QStringLiteral("8443"));
    EXPECT_EQ(Child<autoFitLabel>(form, "lblDevPort")->fullText(), QObject::tr("K9686_SDKService"));
    Child<QCheckBox>(form, "m_ChkSSL")->setChecked(false);
    EXPECT_EQ(port->text(), defaultPort);

    // Cloud ID and back: each form keeps its entries.
    Child<QLineEdit>(form, "m_EdtDevName")->setText(QStringLiteral("kept"));
    // form is still used after the way there and back, so the dialog must keep the form object and
    // not build a new one.
    dialog.GetModeCloudIdButton()->click();
    EXPECT_EQ(dialog.GetMode(), ADD_MODE_CLOUD_ID);
    EXPECT_EQ(dialog.size(), QSize(480, 540));
    dialog.GetModeIPButton()->click();
    EXPECT_EQ(dialog.GetMode(), ADD_MODE_IP);
    EXPECT_EQ(Child<QLineEdit>(form, "m_EdtDevName")->text(), QStringLiteral("kept"));
}

TEST_F(AddByIPTest, EditTakesTheTlsBoxAndKeepsThePassword)
{
    {
        AddDeviceDialog add(nullptr, ADD_MODE_IP, nullptr, 0);
        add.exec(ZODUD::ShowModeless);
        Fill(add.GetCurrentForm(), Valid());
        QTest::mouseClick(add.GetAddButton(), Qt::LeftButton);
        ASSERT_EQ(add.result(), 1);
    }
    // The reference keeps the device as it was found before the edit, beyond the temporary list it
    // came from.
    RefPtr<IVMSDataDEV> stored = StoredDevices().front();
    ASSERT_FALSE(stored->IsTls());
    AddDeviceDialog edit(nullptr, ADD_MODE_EDIT, stored.get(), 0);
    edit.exec(ZODUD::ShowModeless);
    QWidget* form = edit.GetCurrentForm();
    EXPECT_EQ(edit.GetAddButton()->text(), QObject::tr("K0048_OK"));
    EXPECT_EQ(Child<QLineEdit>(form, "m_EdtDevName")->text(), stored->GetName());
    EXPECT_EQ(Child<QLineEdit>(form, "m_EdtDevPwd")->text(), stored->GetPwd());
    // The box goes first: ticking it sets the port to the TLS default, which would overwrite the
    // simulator's port if that were typed before.
    Child<QCheckBox>(form, "m_ChkSSL")->setChecked(true);
    Child<QLineEdit>(form, "m_EdtDevPort")->setText(QString::number(s_devsim->httpsPort()));
    QTest::mouseClick(edit.GetAddButton(), Qt::LeftButton);
    ASSERT_EQ(edit.result(), 1);
    RefPtr<IVMSDataDEV> changed = StoredDevice(stored->GetID());
    ASSERT_TRUE(changed);
    EXPECT_TRUE(changed->IsTls());
    EXPECT_EQ(changed->GetIPPort(), s_devsim->httpsPort());
    EXPECT_EQ(changed->GetPwd(), stored->GetPwd());
}

// The first click fails on the name alone. The second, on the same dialog, passes with only the
// name added, so the hidden user is not asked for.
TEST_F(AddByIPTest, EventServerNeedsANameAndPassesWithItsHiddenUser)
{
    AddDeviceDialog dialog(nullptr, ADD_MODE_EVENT_SERVER, nullptr, 0);
    dialog.exec(ZODUD::ShowModeless);
    QWidget* form = dialog.GetCurrentForm();
    EXPECT_EQ(Child<QLineEdit>(form, "m_EdtDevPort")->text(), QStringLiteral("8432"));
    EXPECT_FALSE(Child<QLineEdit>(form, "m_EdtDevUserName")->isVisible());
    Child<QLineEdit>(form, "m_EdtDevAddress")->setText(QStringLiteral("127.0.0.1"));
    QTest::mouseClick(dialog.GetAddButton(), Qt::LeftButton);
    EXPECT_EQ(Notices().last(), Shown(kAddErrNameEmpty));
    Child<QLineEdit>(form, "m_EdtDevName")->setText(QStringLiteral("Events"));
    QTest::mouseClick(dialog.GetAddButton(), Qt::LeftButton);
    ASSERT_EQ(dialog.result(), 1);
    const auto devices = StoredDevices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices.front()->GetType(), VMS_DEV_EVENT_SERVER);
    EXPECT_EQ(devices.front()->GetIPPort(), 8432);
}

// A known code gives its bare text, an unknown one the general text with the number, as in "= -1".
// The number is signed: 0x8001000B is 2147549195, and less 4294967296 that is -2147418101.
TEST(AddDeviceErrorText, KnownCodesHaveTheirTextOthersTheGenericOne)
{
    EXPECT_EQ(AddDeviceDialog::ErrorText(JXC_ERR_ALLOCATE_REFUSED), QObject::tr("K10351_Allocatetfailed"));
    EXPECT_EQ(AddDeviceDialog::ErrorText(JXC_ERR_ALLOCATE_FAILED), QObject::tr("K10351_Allocatetfailed"));
    EXPECT_EQ(AddDeviceDialog::ErrorText(kAddErrRtspRowEmpty), QObject::tr("K8612_RTSPChnParamEmpty"));
    EXPECT_EQ(AddDeviceDialog::ErrorText(-1),
              QStringLiteral("%1 %2 = -1").arg(QObject::tr("K0517_AddFail"), QObject::tr("K0074_ErrorCode")));
    EXPECT_TRUE(
        AddDeviceDialog::ErrorText(static_cast<int>(0x8001000BU)).endsWith(QStringLiteral("= -2147418101")));
}
