/*
 * Shows one captured face with its scene and attributes and, on a device with face databases, lets
 * the user store that face with a person's details. SetDetail comes first: it picks the layout,
 * shows pictures and texts, keeps the picture bytes and loads the database list into the combo
 * box. The buttons then add a database or upload the kept picture to the chosen one. Device calls
 * go through BusyLoading::Run as two functions, the first working on copied values and a shared
 * session, the second taking the result back to the widgets.
 */
#include "smart/snap/FacePictureDisplay.h"

#include "smart/snap/FaceDatabaseAccess.h"
#include "smart/snap/SnapRecords.h"
#include "ui_FacePictureDisplay.h"

#include "base/DevicesStatusServices.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/MessageBox.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <algorithm>
#include <cstring>

namespace {
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// Fills a fixed UTF-8 field and leaves at least one zero at its end. A text that is too long is
// cut further back while the first byte left out is a continuation byte, so no character is split.
// With N = 4 and "abé" (61 62 C3 A9), length starts at 3; byte 3 is A9, so it drops to 2; byte 2
// is C3, a lead byte, and the field holds "ab" and two zeros.
template <size_t N> void CopyUtf8(char (&field)[N], const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    int length = std::min<int>(bytes.size(), static_cast<int>(N) - 1);
    while (length > 0 && length < bytes.size() && (static_cast<uchar>(bytes.at(length)) & 0xC0) == 0x80)
        --length;
    std::memset(field, 0, N);
    std::memcpy(field, bytes.constData(), static_cast<size_t>(length));
}

void Warn(QWidget* parent, const char* key)
{
    ZODUD::MessageBox::Warning(parent, Tr("K4602_LbTitle"), Tr(key));
}

struct FoundDatabases
{
    int result = -1;
    FaceDatabaseList list{};
};
} // namespace

FacePictureDisplay::FacePictureDisplay(QWidget* parent)
    : SnapDetailDialog(parent), m_ui(new Ui::FacePictureDisplay),
      m_session(std::make_shared<FaceDatabaseAccess>())
{
    // The widgets must exist before InitDialog touches them. setupUi also connects slots such as
    // on_btnOk_clicked by name, so renaming a button or its slot breaks the link without a compile
    // error.
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("FacePictureDisplay"));
    InitDialog();
}

FacePictureDisplay::~FacePictureDisplay()
{
    CloseSearchSession();
    delete m_ui;
}

void FacePictureDisplay::InitDialog()
{
    const struct
    {
        QWidget* widget;
        const char* key;
    } texts[] = {{m_ui->labelDeviceNo, "K6854_DeviceNO"},
                 {m_ui->labelMonitoInfo, "K6827_MonitoInfo"},
                 {m_ui->labelSnapTime, "K6828_CaptureTime"},
                 {m_ui->labelSex, "K6829_Gender"},
                 {m_ui->labelAge, "K6830_AgeRange"},
                 {m_ui->labelGlassess, "K6831_WearGlasses"},
                 {m_ui->labelName, "K6841_Name"},
                 {m_ui->labelFaceDatabase, "K6842_FaceDatabase"},
                 {m_ui->labelBirth, "K6843_Birthday"},
                 {m_ui->labelProvince, "K6843_Province"},
                 {m_ui->labelCity, "K6844_City"},
                 {m_ui->labelCertificateType, "K6845_CertificateType"},
                 {m_ui->labelCertificateNo, "K6850_CertificateNumber"},
                 {m_ui->labelContact, "K6851_ContactWay"},
                 {m_ui->labelGender, "K6829_Gender"},
                 {m_ui->labelFaceDatabaseAdd, "K6852_DatabaseName"},
                 {m_ui->btnOk, "K0420_Confirm"},
                 {m_ui->btnAddFaceDatabase, "K0007_Add"},
                 {m_ui->btnFaceSearch, "K3549_FaceSearch"}};
    for (const auto& text : texts) {
        if (auto* label = qobject_cast<QLabel*>(text.widget))
            label->setText(Tr(text.key));
        else if (auto* button = qobject_cast<QPushButton*>(text.widget))
            button->setText(Tr(text.key));
    }
    m_ui->lineEditName->setCharLength(kNameLength);
    for (LineEditByLimit* edit : {m_ui->lineEditContact, m_ui->lineEditProvince, m_ui->lineEditCity,
                                  m_ui->lineEditCertificateNo, m_ui->lineEditFaceDatabase})
        edit->setCharLength(kFieldLength);
    m_ui->btnFaceSearch->hide();
    ShowAddRow(false);
    // The order of entries matters here and in the gender box below: AddFacePicture sends the
    // selected index itself, so a passport goes out as idType 3 and a female as gender 2.
    for (const char* key :
         {"K3564_Unknown", "K6846_OfficerCard", "K6847_IDCard", "K6848_Passport", "K6849_Other"})
        m_ui->comboBoxCertificateType->addItem(Tr(key));
    for (const char* key : {"K3564_Unknown", "K6833_Male", "K6834_Female"})
        m_ui->comboBoxGender->addItem(Tr(key));
    m_ui->dateEditBirth->setWrapping(false);
    m_ui->dateEditBirth->setButtonSymbols(QAbstractSpinBox::NoButtons);
    WatchPictures(m_ui->labelPicture, m_ui->labelBigPicture);
    SetTitle(Tr("K8000_FaceSnap"));
}

void FacePictureDisplay::ShowAddRow(bool shown)
{
    m_ui->labelFaceDatabaseAdd->setVisible(shown);
    m_ui->lineEditFaceDatabase->setVisible(shown);
    m_ui->btnAddFaceDatabase->setVisible(shown);
}

void FacePictureDisplay::SetDetail(const FaceSnapRecord* record)
{
    if (!record)
        return;
    if (!record->deviceAddress.isEmpty())
        m_deviceAddress += record->deviceAddress;
    // Without a server or a stored device record both stay false, so the dialog takes mode 1 or 2
    // and hides the attribute rows.
    bool database = false;
    bool attributes = false;
    JXCHandle server = DevicesStatusServices::Server();
    RefPtr<IVMSData> stored(server ? JXCGetVMSObject(server, VMS_OBJ_DEV, record->deviceId) : nullptr);
    if (const auto* device = dynamic_cast<const IVMSDataDEV*>(stored.get())) {
        database = device->IsSupport(kDatabaseAbility);
        attributes = device->IsSupport(kAttributeAbility);
    }
    // Face databases add 2 and a scene picture adds 1, giving modes 1 to 4: databases with a scene
    // make 3 + 1 = 4, neither makes 1.
    const int mode = (database ? 3 : 1) + (record->scenePicture ? 1 : 0);
    if (mode != m_mode)
        SetLayoutMode(mode);
    // The wider picture stands in only when there is no face picture; m_objectPath comes from the
    // same choice, so path and picture belong together.
    if (record->facePicture) {
        m_objectPath = record->facePath;
        ShowFace(record->facePicture->FrameGetBuffer());
    } else if (record->extPicture) {
        m_objectPath = record->extPath;
        ShowFace(record->extPicture->FrameGetBuffer());
    }
    ShowTexts(record);
    for (QWidget* row :
         {static_cast<QWidget*>(m_ui->labelSex), static_cast<QWidget*>(m_ui->labelAge),
          static_cast<QWidget*>(m_ui->labelGlassess), static_cast<QWidget*>(m_ui->labelSexData),
          static_cast<QWidget*>(m_ui->labelAgeData), static_cast<QWidget*>(m_ui->labelGlassessData)})
        row->setVisible(attributes);
    if (record->scenePicture) {
        ShowScene(m_ui->labelBigPicture, m_ui->widgetBigPicture, record->scenePicture.get(), record->box);
        m_scenePath = record->scenePath;
    }
    if (database) {
        // Runs once the search has answered. An empty combo box, from no databases or a failed
        // search, leaves nothing to store into, so the add row appears and btnOk is disabled until
        // a database has been added.
        LoadFaceDatabases([this](int) {
            if (m_ui->comboBoxFaceDatabase->count() == 0) {
                ShowAddRow(true);
                m_ui->btnOk->setEnabled(false);
            }
        });
    }
}

void FacePictureDisplay::SetLayoutMode(int mode)
{
    const SnapDisplayRules::Layout layout = SnapDisplayRules::FaceLayout(mode);
    ApplyLayout(layout, m_ui->widgetBigPicture, m_ui->widgetPictureAttr, m_ui->widgetFaceDatabase);
    // An empty rectangle means the mode has no database pane. The inner widget is placed in its
    // parent's coordinates, hence the corner at (0, 0) with the pane's size.
    if (!layout.database.isEmpty()) {
        m_ui->widgetFaceDatabaseSmall->setGeometry(QRect(QPoint(0, 0), layout.database.size()));
        for (QLineEdit* edit :
             {static_cast<QLineEdit*>(m_ui->lineEditName), static_cast<QLineEdit*>(m_ui->lineEditContact),
              static_cast<QLineEdit*>(m_ui->lineEditProvince), static_cast<QLineEdit*>(m_ui->lineEditCity),
              static_cast<QLineEdit*>(m_ui->lineEditCertificateNo),
              static_cast<QLineEdit*>(m_ui->lineEditFaceDatabase)})
            edit->clear();
    }
    m_ui->btnOk->setVisible(!layout.database.isEmpty());
    m_mode = mode;
}

void FacePictureDisplay::ShowFace(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    // Kept because AddFacePicture uploads these bytes, not what the label shows.
    m_facePicture = bytes;
    ShowObject(m_ui->labelPicture, bytes);
}

void FacePictureDisplay::ShowTexts(const FaceSnapRecord* record)
{
    for (QLineEdit* edit :
         {static_cast<QLineEdit*>(m_ui->lineEditName), static_cast<QLineEdit*>(m_ui->lineEditProvince),
          static_cast<QLineEdit*>(m_ui->lineEditCity), static_cast<QLineEdit*>(m_ui->lineEditCertificateNo),
          static_cast<QLineEdit*>(m_ui->lineEditContact)})
        edit->clear();
    m_ui->comboBoxGender->setCurrentIndex(0);
    m_ui->comboBoxCertificateType->setCurrentIndex(0);
    // A null record only empties the entry fields and sets both combo boxes back to unknown; the
    // data labels keep their texts.
    if (!record)
        return;
    m_ui->labelDeviceNoData->setText(record->textA);
    m_ui->labelMonitoInfoData->setText(record->textB);
    m_ui->labelSnapTimeData->setText(record->time);
    m_ui->labelSexData->setText(Tr(SnapDisplayRules::GenderKey(record->gender)));
    m_ui->labelAgeData->setText(Tr(SnapDisplayRules::AgeRangeKey(record->age)));
    m_ui->labelGlassessData->setText(Tr(SnapDisplayRules::GlassesKey(record->glasses)));
}

void FacePictureDisplay::OpenSearchSession(FaceDatabaseAccess* session, const QString& address)
{
    // Open's result is dropped on purpose of the calls that follow: if it fails or the address is
    // empty, the session stays closed and the next search or add answers JXNETSDK_ERR_NOT_FOUND,
    // which reaches the caller as the result.
    if (!session->IsOpen() && !address.isEmpty())
        session->Open(address);
}

void FacePictureDisplay::CloseSearchSession()
{
    // Replaces the session instead of calling Close, since a background function may still use the
    // old one through its own shared pointer. The old session closes in its destructor when the
    // last holder lets go; the new one opens on the next device call.
    m_session = std::make_shared<FaceDatabaseAccess>();
}

void FacePictureDisplay::LoadFaceDatabases(std::function<void(int)> then)
{
    m_ui->comboBoxFaceDatabase->clear();
    // Copies taken here let the background function run without touching widgets or members.
    // AddFaceDatabase and AddFacePicture do the same.
    const std::shared_ptr<FaceDatabaseAccess> session = m_session;
    const QString address = m_deviceAddress;
    ZODUD::BusyLoading::Run(
        this,
        [session, address] {
            FoundDatabases found;
            OpenSearchSession(session.get(), address);
            found.result = session->DatabaseSearch(&found.list);
            return found;
        },
        [this, then](const FoundDatabases& found) {
            // never more than the buffer holds; the id travels as the item's data, whatever its position
            const int count =
                found.result == 0 ? std::min<int>(int(found.list.count), kFaceDatabaseListEntries) : 0;
            for (int i = 0; i < count; ++i) {
                const auto& entry = found.list.entries[i];
                // qstrnlen stops at the size of the array, so a name that fills it without a zero
                // is read no further.
                m_ui->comboBoxFaceDatabase->addItem(
                    QString::fromUtf8(entry.name, static_cast<int>(qstrnlen(entry.name, sizeof(entry.name)))),
                    entry.id);
            }
            if (then)
                then(found.result);
        });
}

void FacePictureDisplay::AddFaceDatabase(std::function<void(int)> then)
{
    const QString name = m_ui->lineEditFaceDatabase->text();
    if (name.isEmpty()) {
        then(-1);
        return;
    }
    const std::shared_ptr<FaceDatabaseAccess> session = m_session;
    const QString address = m_deviceAddress;
    const QByteArray utf8 = name.toUtf8();
    ZODUD::BusyLoading::Run(
        this,
        [session, address, utf8] {
            OpenSearchSession(session.get(), address);
            return session->DatabaseAdd(utf8);
        },
        [this, then](int result) {
            // After a successful add the list is loaded again so that the new entry can be chosen,
            // and then gets that search's result, not the add's. A failed add leaves the list as
            // it was.
            if (result != 0)
                then(result);
            else
                LoadFaceDatabases(then);
        });
}

void FacePictureDisplay::FillPerson(FacePersonRecord* person, const QString& name, int gender, int idType,
                                    const QString& contact, const QString& province, const QString& city,
                                    const QString& idNumber, const QDate& birthday)
{
    *person = FacePersonRecord();
    person->gender = static_cast<uint8_t>(gender);
    person->idType = static_cast<uint8_t>(idType);
    CopyUtf8(person->name, name);
    CopyUtf8(person->contact, contact);
    CopyUtf8(person->province, province);
    CopyUtf8(person->city, city);
    CopyUtf8(person->idNumber, idNumber);
    person->birthYear = birthday.year();
    person->birthMonth = birthday.month();
    person->birthDay = birthday.day();
}

void FacePictureDisplay::AddFacePicture(std::function<void(int)> then)
{
    const int index = m_ui->comboBoxFaceDatabase->currentIndex();
    // The index is -1 while the combo box is empty; then is called at once and nothing is
    // uploaded.
    if (index < 0) {
        then(-1);
        return;
    }
    FacePersonRecord person;
    FillPerson(&person, m_ui->lineEditName->text(), m_ui->comboBoxGender->currentIndex(),
               m_ui->comboBoxCertificateType->currentIndex(), m_ui->lineEditContact->text(),
               m_ui->lineEditProvince->text(), m_ui->lineEditCity->text(),
               m_ui->lineEditCertificateNo->text(), m_ui->dateEditBirth->date());
    const std::shared_ptr<FaceDatabaseAccess> session = m_session;
    const QString address = m_deviceAddress;
    const QByteArray picture = m_facePicture;
    const int database = m_ui->comboBoxFaceDatabase->itemData(index).toInt();
    ZODUD::BusyLoading::Run(
        this,
        [session, address, picture, database, person] {
            OpenSearchSession(session.get(), address);
            return session->FacePictureAdd(picture, database, person);
        },
        [this, then](int result) {
            // The session ends after each upload, whatever its result.
            CloseSearchSession();
            then(result);
        });
}

void FacePictureDisplay::on_btnAddFaceDatabase_clicked()
{
    AddFaceDatabase([this](int result) {
        if (result != 0) {
            Warn(this, "K6404_OperationFail");
            return;
        }
        Warn(this, "K6403_OperationSuccess");
        // Undoes what SetDetail set up for an empty list.
        ShowAddRow(false);
        m_ui->btnOk->setEnabled(true);
    });
}

void FacePictureDisplay::on_btnOk_clicked()
{
    if (m_ui->lineEditName->text().isEmpty()) {
        Warn(this, "K6855_NameNotEmpty");
        return;
    }
    AddFacePicture([this](int result) {
        Warn(this, result == 0 ? "K6403_OperationSuccess" : "K6404_OperationFail");
        // An upload has already done this; with no database chosen AddFacePicture answers early
        // with the session still in place, and this call covers that path.
        CloseSearchSession();
        // The dialog is accepted after a failure too, so accept does not tell the caller that the
        // face was stored; only the message above tells the two apart.
        accept();
    });
}
void FacePictureDisplay::on_btnCancel_clicked()
{
    // A device call still running keeps its own hold on the old session.
    CloseSearchSession();
    reject();
}

void FacePictureDisplay::on_btnFaceSearch_pressed()
{
    reject();
}
