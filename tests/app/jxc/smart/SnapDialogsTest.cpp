// The snapshot detail dialogs: their sizes with and without a scene, the scene label and its box, the rows
// the device's attributes show or hide, a double click opening the saved file (through the desktop, never a
// shell), and the face dialog's database form on a device without face databases.
#include "SmartFixture.h"

#include "smart/snap/FaceDatabaseAccess.h"
#include "smart/snap/FacePictureDisplay.h"
#include "smart/snap/HumanBodyDisplay.h"
#include "smart/snap/SnapRecords.h"
#include "smart/snap/VehicleShapeDisplay.h"
#include "ui_FacePictureDisplay.h"
#include "ui_HumanBodyDisplay.h"
#include "ui_VehicleShapeDisplay.h"

#include "support/WidgetClicks.h"

#include "JXNetSDK/JXFaceSearch.h"
#include "Plimsa/DesktopOpener.h"
#include "Plimsa/MessageBox.h"

#include <QComboBox>
#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTest>

#include <cstdlib>
#include <cstring>

namespace {
class SnapDialogsTest : public SmartFixture
{
public:
    // the recorder keeps face databases for its face search library
    static void SetUpTestSuite() { StartDevsim({QStringLiteral("--face-search"), QStringLiteral("60")}); }

protected:
    void TearDown() override
    {
        DesktopOpener::SetHandler({});
        ZODUD::MessageBox::SetAnswerer({});
        SmartFixture::TearDown();
    }
};

} // namespace

TEST_F(SnapDialogsTest, VehicleAndBodyDialogsTakeTheSizeOfTheirModeAndScaleTheScene)
{
    VehicleSnapRecord vehicle;
    vehicle.objectPicture.reset(MakeJpeg(120, 80));
    vehicle.scenePicture.reset(MakeJpeg(1920, 1080));
    vehicle.box = SnapBox{0, 0, 8191, 8191};
    vehicle.objectPath = m_dir->filePath(QStringLiteral("v.jpg"));
    vehicle.scenePath = m_dir->filePath(QStringLiteral("s.jpg"));
    vehicle.time = QStringLiteral("08:15:02");
    VehicleShapeDisplay withScene;
    withScene.SetDetail(&vehicle);
    EXPECT_EQ(withScene.size(), QSize(670, 640));
    EXPECT_EQ(withScene.GetForm()->labelBigPicture->geometry(), QRect(43, 6, 515, 289));
    EXPECT_EQ(withScene.GetForm()->labelSnapTimeData->text(), QStringLiteral("08:15:02"));
    EXPECT_FALSE(withScene.GetForm()->labelDeviceNo->isVisibleTo(&withScene));
    // the box is drawn in green over the whole label, once the scene is decoded off the GUI thread
    ASSERT_TRUE(QTest::qWaitFor([&withScene] { return !withScene.IsLoadingPictures(); }, 10000));
    const QImage drawn = withScene.GetForm()->labelBigPicture->pixmap(Qt::ReturnByValue).toImage();
    EXPECT_EQ(QColor(drawn.pixel(0, 100)), QColor(Qt::green));
    vehicle.scenePicture.reset();
    VehicleShapeDisplay withoutScene;
    withoutScene.SetDetail(&vehicle);
    EXPECT_EQ(withoutScene.size(), QSize(670, 320));
    EXPECT_FALSE(withoutScene.GetForm()->widgetBigPicture->isVisibleTo(&withoutScene));
    withoutScene.SetDetail(nullptr);
    EXPECT_EQ(withoutScene.size(), QSize(670, 320));

    // a double click opens the saved file with the desktop's program; a single click does nothing
    QStringList opened;
    DesktopOpener::SetHandler([&opened](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    });
    QFile(vehicle.objectPath).open(QIODevice::WriteOnly);
    withoutScene.show();
    QTest::mouseClick(withoutScene.GetForm()->labelPicture, Qt::LeftButton);
    EXPECT_TRUE(opened.isEmpty());
    QTest::mouseDClick(withoutScene.GetForm()->labelPicture, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{vehicle.objectPath});

    // the body dialog the same way: with its scene, whose saved file a double click on it opens
    HumanSnapRecord body;
    body.bodyPicture.reset(MakeJpeg(60, 120));
    body.scenePicture.reset(MakeJpeg(1920, 1080));
    body.box = SnapBox{0, 0, 8191, 8191};
    body.scenePath = m_dir->filePath(QStringLiteral("b.jpg"));
    QFile(body.scenePath).open(QIODevice::WriteOnly);
    HumanBodyDisplay bodyDialog;
    bodyDialog.SetDetail(&body);
    EXPECT_EQ(bodyDialog.size(), QSize(670, 640));
    EXPECT_EQ(bodyDialog.GetForm()->labelBigPicture->geometry(), QRect(43, 6, 515, 289));
    bodyDialog.show();
    opened.clear();
    QTest::mouseDClick(bodyDialog.GetForm()->labelBigPicture, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{body.scenePath});
}

TEST_F(SnapDialogsTest, BodyAttributesShowTheirRowsOnlyWhenTheDeviceGaveThem)
{
    const struct
    {
        int age;
        int gender;
        int coat;
        int dress;
        bool ageRow;
        bool genderRow;
        bool coatRow;
        bool dressRow;
        const char* ageKey;
        const char* genderKey;
    } cases[] = {
        {12, 1, 3, -1, true, true, true, false, "K6836_Child", "K6834_Female"},
        {13, 0, 0, 5, true, true, false, true, "K6837_Juvenile", "K6833_Male"},
        {55, 0, -1, 1, true, true, false, true, "K6839_MiddleAge", "K6833_Male"},
        {56, -1, -1, -1, true, false, false, false, "K6840_Elderly", "K6835_Uncertain"},
        {-1, 2, 8, 8, false, false, true, true, "K3564_Unknown", "K6835_Uncertain"},
    };
    for (const auto& c : cases) {
        HumanSnapRecord body;
        body.age = c.age;
        body.gender = c.gender;
        body.coatColour = c.coat;
        body.dressColour = c.dress;
        body.bodyPicture.reset(MakeJpeg(60, 120));
        HumanBodyDisplay dialog;
        dialog.SetDetail(&body);
        const Ui::HumanBodyDisplay* form = dialog.GetForm();
        EXPECT_EQ(form->labelAge->isVisibleTo(&dialog), c.ageRow) << c.age;
        EXPECT_EQ(form->labelSexData->isVisibleTo(&dialog), c.genderRow) << c.gender;
        EXPECT_EQ(form->labelUpColorData->isVisibleTo(&dialog), c.coatRow) << c.coat;
        EXPECT_EQ(form->labelDownColor->isVisibleTo(&dialog), c.dressRow) << c.dress;
        EXPECT_EQ(form->labelAgeData->text(), QCoreApplication::translate("QObject", c.ageKey));
        EXPECT_EQ(form->labelSexData->text(), QCoreApplication::translate("QObject", c.genderKey));
        // a shown colour row shows the device's code, never the form's placeholder
        if (c.coatRow)
            EXPECT_EQ(form->labelUpColorData->text(), QString::number(c.coat));
        EXPECT_EQ(dialog.size(), QSize(670, 320));
    }
}

// The face dialog on a recorder's face databases through the face search library: with none, the add row
// makes one; with "Staff" (id 1, shown first), the face and its person go into the database by its id.
TEST_F(SnapDialogsTest, TheFaceDialogMakesADatabaseAndStoresTheFaceIntoTheChosenOneByItsId)
{
    RefPtr<IVMSDataDEV> device = AddDevsimNvr();
    // the device has face databases and attributes
    device->SetAblity(device->GetAblity() | 0x3);
    ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_DEVICE, device.get()), 0);
    FaceSnapRecord face;
    face.facePicture.reset(MakeJpeg(80, 100));
    face.scenePicture.reset(MakeJpeg(1280, 720));
    face.deviceAddress = s_devsim->CgiUrl();
    face.deviceId = device->GetID();
    face.age = 30;
    face.gender = 1;
    face.glasses = 0;
    QStringList told;
    ZODUD::MessageBox::SetAnswerer([&told](QMessageBox::Icon, const QString&, const QString& text, int) {
        told << text;
        return QMessageBox::Ok;
    });
    const auto text = [](const char* key) { return QCoreApplication::translate("QObject", key); };

    // no face database yet: the add row shows and the confirm button waits
    ASSERT_EQ(s_devsim->FaceControl(QStringLiteral("faces?databases=empty")), QStringLiteral("ok"));
    {
        FacePictureDisplay dialog;
        dialog.SetDetail(&face);
        dialog.show();
        EXPECT_EQ(dialog.GetLayoutMode(), 4);
        EXPECT_EQ(dialog.size(), QSize(1000, 660));
        Ui::FacePictureDisplay* form = dialog.GetForm();
        ASSERT_TRUE(WaitFor([&] { return form->btnAddFaceDatabase->isVisible(); }));
        EXPECT_FALSE(form->btnOk->isEnabled());
        WidgetClicks::ClickCenter(form->btnAddFaceDatabase);
        EXPECT_EQ(told, QStringList{text("K6404_OperationFail")}) << "a database needs a name";
        told.clear();
        QTest::keyClicks(form->lineEditFaceDatabase, QStringLiteral("Visitors"));
        WidgetClicks::ClickCenter(form->btnAddFaceDatabase);
        ASSERT_TRUE(WaitFor([&] { return !told.isEmpty(); }));
        EXPECT_EQ(told, QStringList{text("K6403_OperationSuccess")});
        EXPECT_FALSE(form->btnAddFaceDatabase->isVisible());
        EXPECT_TRUE(form->btnOk->isEnabled());
        ASSERT_EQ(form->comboBoxFaceDatabase->count(), 1);
        EXPECT_EQ(form->comboBoxFaceDatabase->itemText(0), QStringLiteral("Visitors"));
    }
    EXPECT_EQ(s_devsim->FaceControl(QStringLiteral("faces?databases=list")), QStringLiteral("0 Visitors"));

    // "Staff", id 1, in the first place of the box
    told.clear();
    ASSERT_EQ(s_devsim->FaceControl(QStringLiteral("faces?databases=staff")), QStringLiteral("ok"));
    FacePictureDisplay dialog;
    dialog.SetDetail(&face);
    dialog.show();
    Ui::FacePictureDisplay* form = dialog.GetForm();
    ASSERT_TRUE(WaitFor([&] { return form->comboBoxFaceDatabase->count() == 1; }));
    EXPECT_FALSE(form->btnAddFaceDatabase->isVisible());
    EXPECT_EQ(form->labelSexData->text(), text("K6834_Female"));
    EXPECT_EQ(form->labelAgeData->text(), text("K6838_Youth"));
    WidgetClicks::ClickCenter(form->btnOk);
    EXPECT_EQ(told, QStringList{text("K6855_NameNotEmpty")}) << "no name, nothing sent";
    told.clear();
    // a name longer than its field is cut at a character
    for (int i = 0; i < 40; ++i) {
        // typed one accented letter at a time (QTest types ASCII only)
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0x00E9)));
        QApplication::sendEvent(form->lineEditName, &press);
    }
    ASSERT_TRUE(WidgetClicks::ClickComboEntry(form->comboBoxGender, text("K6834_Female")));
    const QString birthday = form->dateEditBirth->date().toString(QStringLiteral("yyyy-MM-dd"));
    WidgetClicks::ClickCenter(form->btnOk);
    ASSERT_TRUE(WaitFor([&] { return !told.isEmpty(); }));
    EXPECT_EQ(told, QStringList{text("K6403_OperationSuccess")});
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(s_devsim->FaceControl(QStringLiteral("faces?databases=list")),
              QStringLiteral("1 Staff\n1000 1 %1|2|0|%2").arg(QString(31, QChar(0x00E9)), birthday));
    // the stored picture is the face's own
    JXFACESEARCH session = nullptr;
    ASSERT_EQ(JXFaceSearchCreate(&session, s_devsim->CgiUrl().toUtf8().constData()), 0);
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
    EXPECT_EQ(JXFaceSearchDatabaseGetPicture(session, 1000, &bytes, &size), 0);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes), int(size)),
              face.facePicture->FrameGetBuffer());
    std::free(bytes);
    JXFaceSearchDelete(session);
}
