/*
 * Shows the add dialog with the application's style sheet and English texts, then checks its
 * layout: which named rows are visible, whether the input fields lie inside the dialog and how
 * wide it is. The fixture applies style and translator before a test builds its dialog and removes
 * both before the server goes. The helpers go by isVisible, so the dialog has to be shown, and the
 * event loop run for a moment, before they are called.
 */
#include "AddDeviceFixture.h"

#include "device/adding/AddDeviceByIP.h"
#include "device/adding/AddDeviceDialog.h"

#include "shell/AppStyleSheet.h"

#include "Dovrel/IVMSArray.h"
#include "Plimsa/VMSTranslator.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Saves the widget as "<name>.png" into $VMS_SCREENSHOT_DIR when that is set (demo runs under Xvfb).
void SaveScreenshot(QWidget* widget, const QString& name)
{
    const QString dir = qEnvironmentVariable("VMS_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Every shown field of the form lies inside the dialog.
void ExpectFieldsInside(QWidget* dialog, QWidget* form)
{
    const QRect inside = dialog->rect();
    for (QWidget* field : form->findChildren<QWidget*>()) {
        // Only line edits and combo boxes are measured. Hidden ones are skipped, since rows that a
        // mode leaves out need no valid place.
        if (!field->isVisible() || (!qobject_cast<QLineEdit*>(field) && !qobject_cast<QComboBox*>(field)))
            continue;
        // A field's position is relative to its own parent, so its top left corner is mapped to
        // the dialog's coordinates, the ones dialog->rect() uses.
        const QRect place(field->mapTo(dialog, QPoint(0, 0)), field->size());
        EXPECT_TRUE(inside.contains(place)) << field->objectName().toStdString();
    }
}

// The result follows the order of the names below, not the order on screen, so expected lists must
// be written in that order. A name the form does not have is left out just like a hidden field.
QStringList VisibleRows(QWidget* form)
{
    QStringList rows;
    for (const char* name :
         {"cbxDeviceType", "m_EdtDevName", "m_EdtDevAddress", "m_ChkSSL", "m_EdtDevPort", "cbxCloudAddMethod",
          "m_EdtDevUserName", "m_EdtDevPwd", "cbxDevicePro", "cbxStreamPro", "cbxEventServer",
          "m_ChkSyncGroup", "m_ChkBatchAdd", "m_ChkAddOffline", "m_ChxPortMapping", "m_EdtHttpPort",
          "m_EdtHttpsPort", "m_EdtRtspPort"}) {
        QWidget* field = form->findChild<QWidget*>(QLatin1String(name));
        if (field && field->isVisible())
            rows << QLatin1String(name);
    }
    return rows;
}
} // namespace

class DialogLookTest : public AddDeviceFixture
{
protected:
    void SetUp() override
    {
        AddDeviceFixture::SetUp();
        AppStyleSheet::Apply(QCoreApplication::applicationDirPath());
        m_translator.LoadLanguage(QStringLiteral("en"));
        QCoreApplication::installTranslator(&m_translator);
    }
    void TearDown() override
    {
        QCoreApplication::removeTranslator(&m_translator);
        // The style sheet belongs to the application object, which outlives the test; left in
        // place, it would restyle the widgets of later tests.
        qApp->setStyleSheet(QString());
        AddDeviceFixture::TearDown();
    }

    VMSTranslator m_translator;
};

TEST_F(DialogLookTest, EachModeShowsItsRowsInsideTheDialog)
{
    AddDeviceDialog add(nullptr, ADD_MODE_IP, nullptr, 0);
    add.exec(ZODUD::ShowModeless);
    QTest::qWait(50);
    // Equality also proves absence: a name from VisibleRows that is missing here, such as m_ChkSSL
    // or m_EdtHttpPort, must be hidden in this mode.
    EXPECT_EQ(VisibleRows(add.GetCurrentForm()),
              QStringList({"cbxDeviceType", "m_EdtDevName", "m_EdtDevAddress", "m_EdtDevPort",
                           "m_EdtDevUserName", "m_EdtDevPwd", "cbxDevicePro", "cbxStreamPro",
                           "cbxEventServer", "m_ChkSyncGroup", "m_ChxPortMapping"}));
    ExpectFieldsInside(&add, add.GetCurrentForm());
    SaveScreenshot(&add, QStringLiteral("add-device-ip"));

    RefPtr<IVMSArray> found(IVMSArray::CreateObject());
    for (int i = 0; i < 2; ++i) {
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        device->SetAddress(QStringLiteral("127.0.0.%1").arg(i + 1));
        device->SetIPPort(34567);
        found->Add(device.get());
    }
    AddDeviceDialog search(nullptr, ADD_MODE_SEARCH, found.get(), 0);
    search.exec(ZODUD::ShowModeless);
    QTest::qWait(50);
    EXPECT_TRUE(VisibleRows(search.GetCurrentForm()).contains(QStringLiteral("m_ChkBatchAdd")));
    ExpectFieldsInside(&search, search.GetCurrentForm());
    SaveScreenshot(&search, QStringLiteral("add-device-search"));
}

TEST_F(DialogLookTest, RtspChoiceWidensTheDialogForTheChannelTable)
{
    QTemporaryDir folder;
    QFile ini(folder.filePath(QStringLiteral("custom.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[DeviceManager]\nIsShowRtsp=1\n");
    // Closing writes out the buffered text, so the file is complete before the dialog is built
    // with this folder as the current directory.
    ini.close();
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    {
        // The inner scope destroys the dialog while the folder with custom.ini is still the
        // current directory.
        AddDeviceDialog add(nullptr, ADD_MODE_IP, nullptr, 0);
        add.exec(ZODUD::ShowModeless);
        auto* form = static_cast<AddDeviceByIP*>(add.GetCurrentForm());
        ChooseEntry(Child<QComboBox>(form, "cbxDevicePro"), 2);
        QTest::qWait(50);
        EXPECT_EQ(add.width(), AddDeviceDialog::kWideWidth);
        EXPECT_TRUE(form->GetRtspTable()->isVisible());
        ExpectFieldsInside(&add, form);
        SaveScreenshot(&add, QStringLiteral("add-device-rtsp"));
        ChooseEntry(Child<QComboBox>(form, "cbxDevicePro"), 0);
        EXPECT_EQ(add.width(), AddDeviceDialog::kNarrowWidth);
    }
    // The temporary folder deletes itself at the end of the test, so the process must have left it
    // by then; relative paths in later tests depend on this too.
    QDir::setCurrent(previous);
}
