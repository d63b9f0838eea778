// The add dialog's file import: offered beside the address, a device-list file typed or chosen, its devices
// stored; files that are no device lists are refused with a notice and store nothing.
#include "AddDeviceFixture.h"

#include "device/adding/AddDeviceByFile.h"
#include "device/adding/AddDeviceDialog.h"
#include "device/page/DeviceListFile.h"

#include "Dovrel/IVMSList.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/ToastLabel.h"
#include "Plimsa/VMSTranslator.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {
// Upper limit, in milliseconds, for a dialog to close after a good import; the waits return as
// soon as it is hidden.
constexpr int kStoreWaitMs = 10000;

// Adds what the import tests share: files in the test's data directory, device records to build
// lists from, and the typing of a path followed by a click on Add.
class FileImportTest : public AddDeviceFixture
{
protected:
    void TearDown() override
    {
        // The chooser and the answerer are static hooks, so they would outlast the test that set
        // them. The answerer of the template test even holds a reference to a local variable.
        AddDeviceByFile::SetFileChooser(nullptr);
        ZODUD::MessageBox::SetAnswerer(nullptr);
        AddDeviceFixture::TearDown();
    }

    QString WriteFile(const QString& name, const QByteArray& content)
    {
        const QString path = m_dir->filePath(name);
        QFile file(path);
        // A fatal assertion cannot be used in a function that returns a value, hence EXPECT. The
        // file is flushed and closed when the QFile goes out of scope, before the caller uses the
        // path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // Callers vary the name, address, port and log-in; type, protocol and address mode are the
    // same for all devices made here.
    static RefPtr<IVMSDataDEV> Device(const QString& name, const QString& address, uint16_t port,
                                      const QString& user, const QString& password)
    {
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        device->SetType(VMS_DEV_IPC);
        device->SetName(name);
        device->SetAddress(address);
        device->SetIPPort(port);
        device->SetUser(user);
        device->SetPwd(password);
        device->SetProtocal(QStringLiteral("tovi"));
        device->SetAddressMode(1);
        return device;
    }

    static bool ToastShown(const QString& text)
    {
        // Searches all widgets of the application, so the toast is found whatever its parent is.
        // The whole text has to match.
        for (QWidget* widget : QApplication::allWidgets()) {
            auto* toast = qobject_cast<ZODUD::ToastLabel*>(widget);
            if (toast && toast->text() == text)
                return true;
        }
        return false;
    }

    // Types the path into the form's field and presses Add.
    static void Import(AddDeviceDialog& dialog, const QString& path)
    {
        auto* field = Child<QLineEdit>(dialog.GetCurrentForm(), "edtImportFile");
        // Clearing first lets a test import twice through one dialog; otherwise the second path
        // would be typed after the first.
        field->clear();
        QTest::keyClicks(field, path);
        // The click is delivered synchronously, so what its handler does, including a modal dialog
        // it runs, is over when Import returns.
        QTest::mouseClick(dialog.GetAddButton(), Qt::LeftButton);
    }
};
} // namespace

TEST_F(FileImportTest, TheOperatorSwitchesToImportAndTheListedDevicesAreStored)
{
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    list->Add(Device(QStringLiteral("Gate"), QStringLiteral("127.0.0.21"), 9100, QStringLiteral("admin"),
                     QStringLiteral("Cam@1:x/y"))
                  .get());
    list->Add(
        Device(QStringLiteral("Yard"), QStringLiteral("127.0.0.22"), 9101, QStringLiteral("op"), QString())
            .get());
    const QByteArray exported = DeviceListFile::BuildJsonList(list.get());
    // The list leaves the password out, in clear and protected alike.
    EXPECT_FALSE(exported.contains("Cam@1"));
    QJsonObject root = QJsonDocument::fromJson(exported).object();
    QJsonArray table = root.value(QStringLiteral("table")).toArray();
    QJsonObject gate = table.at(0).toObject();
    // The "user" entry is an array of user name and protected password; in an exported list
    // without a seal the second element is an empty string.
    EXPECT_EQ(gate.value(QStringLiteral("user")).toArray(), (QJsonArray{QStringLiteral("admin"), QString()}));
    // A list of an earlier version, whose password is protected with a key made from the user name, is
    // still read.
    gate.insert(QStringLiteral("user"),
                QJsonArray{QStringLiteral("admin"),
                           DeviceListFile::Protect(QStringLiteral("admin"), QStringLiteral("Cam@1:x/y"))});
    // Qt's JSON classes are values, so table.at(0) gave a copy. The changed entry has to go back
    // into the table and the table back into the root, or the file would still lack the password.
    table.replace(0, gate);
    root.insert(QStringLiteral("table"), table);
    const QString path = WriteFile(QStringLiteral("two.cfg"), QJsonDocument(root).toJson());

    AddDeviceDialog dialog(nullptr, ADD_MODE_IP, nullptr, 0);
    dialog.exec(ZODUD::ShowModeless);
    ASSERT_TRUE(dialog.GetModeFileButton()->isVisible());
    EXPECT_TRUE(Child<QRadioButton>(&dialog, "m_RdoModeCloud")->isVisible());
    // On its round indicator, where the button is painted whatever the column's width.
    QRadioButton* selector = dialog.GetModeFileButton();
    // Half the height in both directions stays at the left end of the button: with a height of 20
    // the click lands on (10, 10). The default, the widget's centre, could miss the painted part
    // in a wide column.
    QTest::mouseClick(selector, Qt::LeftButton, Qt::NoModifier,
                      QPoint(selector->height() / 2, selector->height() / 2));
    // Fatal, because the steps after it use the file form and its edtImportFile field.
    ASSERT_EQ(dialog.GetMode(), ADD_MODE_FILE);
    EXPECT_EQ(dialog.size(), QSize(500, 300));
    EXPECT_FALSE(dialog.GetNextButton()->isVisible());
    EXPECT_TRUE(dialog.GetModeIPButton()->isVisible());

    // No file named: a toast at the field, no notice, the dialog stays.
    const int notices = Notices().size();
    QTest::mouseClick(dialog.GetAddButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(ToastShown(VMSTranslator::Text(AddDeviceByFile::tr("K0431_Selmport"))));
    EXPECT_EQ(Notices().size(), notices);

    Import(dialog, path);
    // Storing may go on after the click has returned, so the wait keeps the event loop running
    // until the dialog hides itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, kStoreWaitMs));
    const auto stored = StoredDevices();
    // Fatal, since the lines below index both entries. StoredDevices gives id order, so Gate, the
    // first in the file, is expected first.
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0]->GetName(), QStringLiteral("Gate"));
    EXPECT_EQ(stored[0]->GetAddress(), QStringLiteral("127.0.0.21"));
    EXPECT_EQ(stored[0]->GetIPPort(), 9100);
    // The password was in the file only in its protected form, so getting the clear text back
    // shows that the import undid Protect with the user name "admin".
    EXPECT_EQ(stored[0]->GetPwd(), QStringLiteral("Cam@1:x/y"));
    EXPECT_EQ(stored[1]->GetUser(), QStringLiteral("op"));
    EXPECT_TRUE(stored[1]->GetPwd().isEmpty());
    EXPECT_TRUE(Notices().contains(VMSTranslator::Text(AddDeviceDialog::tr("K8591_ImportOver"))));
}

// A list whose secrets are sealed asks for its passphrase when it is added: cancelled, nothing is stored and
// nothing told; given, the devices come with their passwords.
TEST_F(FileImportTest, ASealedListAsksForItsPassphrase)
{
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    list->Add(Device(QStringLiteral("Gate"), QStringLiteral("127.0.0.31"), 9200, QStringLiteral("admin"),
                     QStringLiteral("Cam@1:x/y"))
                  .get());
    const DeviceListSeal seal = DeviceListSeal::Make(QStringLiteral("Gate house 7"));
    ASSERT_TRUE(seal.IsSet());
    // Passing the seal makes the difference to the plain export: the password now travels in the
    // file, though not in clear, and the stored device gets it back at the end of this test.
    const QByteArray exported = DeviceListFile::BuildJsonList(list.get(), &seal);
    EXPECT_FALSE(exported.contains("Cam@1"));
    const QString path = WriteFile(QStringLiteral("sealed.cfg"), exported);

    AddDeviceDialog dialog(nullptr, ADD_MODE_IP, nullptr, 0);
    dialog.exec(ZODUD::ShowModeless);
    QRadioButton* selector = dialog.GetModeFileButton();
    QTest::mouseClick(selector, Qt::LeftButton, Qt::NoModifier,
                      QPoint(selector->height() / 2, selector->height() / 2));
    ASSERT_EQ(dialog.GetMode(), ADD_MODE_FILE);
    // answers the passphrase dialog by keys: Escape first, then the passphrase and Enter
    QStringList answers{QString(), QStringLiteral("Gate house 7")};
    int asked = 0;
    QTimer typer;
    // The click in Import does not return while the passphrase dialog is open, so the keys have to
    // come from a timer that fires inside that dialog's event loop. The timer is declared after
    // the variables its lambda refers to and is therefore destroyed before them.
    QObject::connect(&typer, &QTimer::timeout, [&] {
        QWidget* shown = QApplication::activeModalWidget();
        // The timer ticks every 20 ms, mostly with no passphrase dialog on screen; those ticks,
        // and any after the last answer, must do nothing.
        if (!shown || !shown->isVisible() ||
            shown->objectName() != QLatin1String("DeviceListPassphraseDlg") || answers.isEmpty())
            return;
        ++asked;
        auto* field = shown->findChild<QLineEdit*>(QStringLiteral("lineEditPassphrase"));
        // Taking the answer off the list uses it up: the first showing of the dialog gets Escape,
        // the second the passphrase.
        const QString answer = answers.takeFirst();
        if (answer.isEmpty()) {
            QTest::keyClick(field, Qt::Key_Escape);
            return;
        }
        QTest::keyClicks(field, answer);
        QTest::keyClick(field, Qt::Key_Return);
    });
    typer.start(20);
    const int notices = Notices().size();
    Import(dialog, path);
    // No wait is needed, because Import returns only after the passphrase dialog has closed. The
    // add dialog stays open and can be used again below.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Notices().size(), notices);
    EXPECT_TRUE(StoredDevices().empty());

    // The same path in the same dialog asks again: a cancelled passphrase does not end the attempt
    // for good.
    Import(dialog, path);
    EXPECT_EQ(asked, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, kStoreWaitMs));
    const auto stored = StoredDevices();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->GetName(), QStringLiteral("Gate"));
    EXPECT_EQ(stored[0]->GetPwd(), QStringLiteral("Cam@1:x/y"));
}

TEST_F(FileImportTest, FilesThatAreNoDeviceListsAreRefusedAndStoreNothing)
{
    RefPtr<IVMSList> one(IVMSList::CreateObject());
    one->Add(Device(QStringLiteral("Gate"), QStringLiteral("127.0.0.21"), 9100, QStringLiteral("admin"),
                    QStringLiteral("pw"))
                 .get());
    // A valid list, reused in the cases for the suffix and the size, so that the name or the
    // length is the only thing wrong there.
    const QByteArray list = DeviceListFile::BuildJsonList(one.get());
    QByteArray deep = "<?xml version=\"1.0\"?>";
    // Counting from 0 up to and including the cap opens one element more than allowed: a cap of 10
    // would give 11 levels. The second loop closes as many, so the XML is well formed and only its
    // depth is at fault.
    for (int i = 0; i <= DeviceListFile::kMaxXmlDepth; ++i)
        deep += "<a>";
    for (int i = 0; i <= DeviceListFile::kMaxXmlDepth; ++i)
        deep += "</a>";
    QByteArray oversized = list;
    // Pads the list to the cap plus one byte: with a cap of 1000 and a list of 300 bytes it would
    // append 701 spaces, 1001 in all. Spaces after the JSON text are legal, so the content itself
    // stays readable.
    oversized.append(QByteArray(int(DeviceListFile::kMaxListBytes) - oversized.size() + 1, ' '));
    const struct
    {
        const char* what;
        QString name;
        QByteArray content; // null: the file is not made
    } cases[] = {
        {"another suffix", QStringLiteral("list.txt"), list},
        {"a file that is not there", QStringLiteral("absent.cfg"), QByteArray()},
        {"one byte over the size cap", QStringLiteral("big.cfg"), oversized},
        {"XML nested past the depth cap", QStringLiteral("deep.xml"), deep},
        {"a list without devices", QStringLiteral("empty.cfg"), QByteArray("{\"table\": []}")},
    };
    for (const auto& c : cases) {
        // isNull tells the missing file from one with content: only a default-made QByteArray is
        // null, and for it the path is named but nothing is written.
        const QString path = c.content.isNull() ? m_dir->filePath(c.name) : WriteFile(c.name, c.content);
        AddDeviceDialog dialog(nullptr, ADD_MODE_FILE, nullptr, 0);
        dialog.exec(ZODUD::ShowModeless);
        // Notices pile up over the whole loop, so the count is taken anew for each case and has to
        // grow by exactly one.
        const int notices = Notices().size();
        Import(dialog, path);
        EXPECT_TRUE(dialog.isVisible()) << c.what;
        // Fatal, because last() must not be called on an empty list.
        ASSERT_EQ(Notices().size(), notices + 1) << c.what;
        EXPECT_EQ(Notices().last(), DeviceListFile::RefusedText()) << c.what;
    }
    // Checked once after the loop: the server is shared by the cases, so a device stored by any of
    // them would show here.
    EXPECT_TRUE(StoredDevices().empty());
}

TEST_F(FileImportTest, TheTemplateIsAnOwnerOnlyListTheImportReads)
{
    const QString path = m_dir->filePath(QStringLiteral("template.cfg"));
    // Stands in for the file dialog. It ignores its argument, so the export button and the path
    // button below both get the same path.
    AddDeviceByFile::SetFileChooser([path](bool) { return path; });
    QString told;
    // Answers the message box with Ok at once, so the click on the export button is not held up,
    // and keeps the text, which must be the path of the written file.
    ZODUD::MessageBox::SetAnswerer([&told](QMessageBox::Icon, const QString&, const QString& text, int) {
        told = text;
        return int(QMessageBox::Ok);
    });
    AddDeviceDialog dialog(nullptr, ADD_MODE_FILE, nullptr, 0);
    dialog.exec(ZODUD::ShowModeless);
    QWidget* form = dialog.GetCurrentForm();
    QTest::mouseClick(Child<QPushButton>(form, "btnExportTemp"), Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(path));
    // Keeps only the read and write bits of group and others; an empty result means that none of
    // the four is set. The owner's own bits are not looked at.
    EXPECT_EQ(QFile::permissions(path) &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_EQ(told, path);
    QList<DeviceImportRecord> records;
    // Reads the template directly, without the dialog. The record also supplies the address that
    // the stored device is compared with at the end.
    ASSERT_TRUE(DeviceListFile::ImportListFile(path, records));
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].user, QStringLiteral("admin"));
    EXPECT_TRUE(records[0].password.isEmpty());
    EXPECT_FALSE(records[0].address.isEmpty());

    // The path button puts the chosen file into the field; importing the template stores its example.
    auto* field = Child<QLineEdit>(form, "edtImportFile");
    EXPECT_TRUE(field->text().isEmpty());
    QTest::mouseClick(Child<QPushButton>(form, "btnSelectFile"), Qt::LeftButton);
    EXPECT_EQ(field->text(), path);
    QTest::mouseClick(dialog.GetAddButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, kStoreWaitMs));
    // Fatal, so that the next line does not index an empty vector.
    ASSERT_EQ(StoredDevices().size(), 1u);
    EXPECT_EQ(StoredDevices()[0]->GetAddress(), records[0].address);
}
