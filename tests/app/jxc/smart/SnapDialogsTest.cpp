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

#include "Plimsa/DesktopOpener.h"
#include "Plimsa/MessageBox.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <QMessageBox>
#include <QTest>

#include <cstring>

namespace {
class SnapDialogsTest : public SmartFixture
{
protected:
    void TearDown() override
    {
        DesktopOpener::SetHandler({});
        ZODUD::MessageBox::SetAnswerer({});
        SmartFixture::TearDown();
    }
};

// A face database session that answers as told and remembers what it was sent.
class ScriptedDatabases : public FaceDatabaseAccess
{
public:
    int Open(const QString& address) override
    {
        opened = address;
        return 0;
    }
    void Close() override {}
    bool IsOpen() const override { return !opened.isEmpty(); }
    int DatabaseSearch(FaceDatabaseList* list) override
    {
        *list = databases;
        return 0;
    }
    int DatabaseAdd(const QByteArray&) override { return ZOZ_ERR_UNSUPPORTED; }
    int FacePictureAdd(const QByteArray& picture, int databaseId, const FacePersonRecord& person) override
    {
        sentPicture = picture;
        sentDatabase = databaseId;
        sentPerson = person;
        return 0;
    }
    QString opened;
    FaceDatabaseList databases;
    QByteArray sentPicture;
    int sentDatabase = -1;
    FacePersonRecord sentPerson;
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

TEST_F(SnapDialogsTest, TheFaceDialogStoresIntoTheChosenDatabaseByItsId)
{
    RefPtr<IVMSDataDEV> device = AddDevsimNvr();
    // the device has face databases and attributes
    device->SetAblity(device->GetAblity() | 0x3);
    ASSERT_EQ(JXCUpdateData(m_server, VMS_CAT_DEVICE, device.get()), 0);
    FaceSnapRecord face;
    face.facePicture.reset(MakeJpeg(80, 100));
    face.scenePicture.reset(MakeJpeg(1280, 720));
    face.deviceAddress = QStringLiteral("http://127.0.0.1/");
    face.deviceId = device->GetID();
    face.age = 30;
    face.gender = 1;
    face.glasses = 0;

    // without a face database session: the add row shows and the confirm button waits
    {
        FacePictureDisplay dialog;
        dialog.SetDetail(&face);
        EXPECT_EQ(dialog.GetLayoutMode(), 4);
        EXPECT_EQ(dialog.size(), QSize(1000, 660));
        EXPECT_TRUE(dialog.GetForm()->btnAddFaceDatabase->isVisibleTo(&dialog));
        EXPECT_FALSE(dialog.GetForm()->btnOk->isEnabled());
        QStringList told;
        ZODUD::MessageBox::SetAnswerer([&told](QMessageBox::Icon, const QString&, const QString& text, int) {
            told << text;
            return QMessageBox::Ok;
        });
        dialog.GetForm()->lineEditFaceDatabase->setText(QStringLiteral("Staff"));
        dialog.GetForm()->btnAddFaceDatabase->click();
        EXPECT_EQ(told, QStringList{QCoreApplication::translate("QObject", "K6404_OperationFail")});
        EXPECT_TRUE(dialog.GetForm()->btnAddFaceDatabase->isVisibleTo(&dialog));
    }

    // databases with ids 3 and 9: the chosen one's id is sent, whatever its position
    auto* databases = new ScriptedDatabases;
    databases->databases.count = 2;
    databases->databases.entries[0].id = 3;
    std::strcpy(databases->databases.entries[0].name, "Visitors");
    databases->databases.entries[1].id = 9;
    std::strcpy(databases->databases.entries[1].name, "Staff");
    FacePictureDisplay dialog;
    dialog.SetDatabaseAccess(databases);
    dialog.SetDetail(&face);
    ASSERT_EQ(dialog.GetForm()->comboBoxFaceDatabase->count(), 2);
    EXPECT_EQ(dialog.GetForm()->labelSexData->text(), QCoreApplication::translate("QObject", "K6834_Female"));
    EXPECT_EQ(dialog.GetForm()->labelAgeData->text(), QCoreApplication::translate("QObject", "K6838_Youth"));
    QStringList told;
    ZODUD::MessageBox::SetAnswerer([&told](QMessageBox::Icon, const QString&, const QString& text, int) {
        told << text;
        return QMessageBox::Ok;
    });
    dialog.GetForm()->btnOk->click();
    EXPECT_EQ(told, QStringList{QCoreApplication::translate("QObject", "K6855_NameNotEmpty")})
        << "no name, nothing sent";
    EXPECT_EQ(databases->sentDatabase, -1);
    dialog.GetForm()->comboBoxFaceDatabase->setCurrentIndex(1);
    // a name longer than its field is cut at a character
    dialog.GetForm()->lineEditName->setText(QString(40, QChar(0x00E9)));
    dialog.GetForm()->comboBoxGender->setCurrentIndex(2);
    dialog.GetForm()->btnOk->click();
    EXPECT_EQ(databases->sentDatabase, 9);
    EXPECT_EQ(databases->sentPicture, face.facePicture->FrameGetBuffer());
    EXPECT_EQ(databases->sentPerson.gender, 2);
    EXPECT_EQ(std::strlen(databases->sentPerson.name), 62u);
    EXPECT_EQ(databases->opened, face.deviceAddress);
}
