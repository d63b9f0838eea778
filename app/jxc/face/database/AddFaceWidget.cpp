/*
 * Collects a face picture with a person's details and writes it to face databases on devices. On
 * the form page OK sends it to one database; in the snapshot mode a second page offers the
 * databases of several devices and the picture goes to those ticked. Device calls and the reading
 * of a chosen file run through FaceBusy::Run: its first function works on captured values, its
 * second brings the result back to the widget. m_busy keeps a second OK from sending again
 * meanwhile. A dialog that starts from existing data needs its Fill function called first.
 */
#include "face/database/AddFaceWidget.h"

#include "face/FaceBusy.h"
#include "face/FaceRights.h"
#include "face/database/FaceListTree.h"
#include "face/database/FacePictureRules.h"
#include "face/database/FaceText.h"

#include "base/DevicesStatusServices.h"
#include "base/OutsidePicture.h"
#include "base/PictureLoader.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/JXRegularFile.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/MessageBox.h"
#include "base/FileChoosers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>

namespace {
constexpr int kAbilityFaceDatabase = 25;
// why a chosen picture file was not taken
constexpr int kPictureTooLarge = 1;
// Both codes differ from 0, which the worker answers when the picture was taken.
constexpr int kPictureUnreadable = 2;
constexpr int kTypeEventServer = 51;
constexpr int kTypeRecordServer = 50;
constexpr int kTypeSpeaker = 4;
const char kPlaceholder[] = ":res/default/image/smart/face.jpg";
// Pictures are stretched to these 135 by 160 pixels without regard to their proportions.
constexpr int kLabelWidth = 135;
constexpr int kLabelHeight = 160;

// Looks the device up on the local server by its id; an empty address means that the lookup
// failed.
QString DeviceUrl(uint32_t deviceId)
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    if (JXCGetDev(DevicesStatusServices::Server(), deviceId, device.get()) != 0)
        return QString();
    return DevicesStatusServices::CgiUrl(device.get());
}
} // namespace

AddFaceWidget::AddFaceWidget(QWidget* parent, int mode) : ZODUD::FrameLessDialog(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("AddFaceWidget"));
    BuildForm();
    // The frame's own buttons are switched off because both pages bring their own.
    SetDefaultButton(NoButton);
    resize(670, 640);
    SetTitle(FaceTr("K6973_AddFacePicture"));
    // A snapshot still needs its databases chosen, so its form page leads on with Next where the
    // other modes finish with OK.
    m_ok->setVisible(mode != kFromSnapshot);
    m_next->setVisible(mode == kFromSnapshot);
    m_selectImg->setVisible(mode == kAdd);
    if (mode == kAdd)
        connect(m_selectImg, &QPushButton::clicked, this, &AddFaceWidget::OnbtnSelectImgClicked);
    if (mode == kFromSnapshot) {
        // the devices and their addresses come from the local server here; the devices answer on the worker
        RefPtr<IVMSList> all(IVMSList::CreateObject());
        JXCBatchGetDev(DevicesStatusServices::Server(), all.get());
        for (int i = 0; i < all->GetCount(); ++i) {
            // The cast comes first because the other tests read the device. The three types are
            // left out whatever abilities they report; the rest must support the ability and be
            // manageable by the user.
            auto* device = dynamic_cast<IVMSDataDEV*>(all->At(i));
            if (!device || device->GetType() == kTypeEventServer || device->GetType() == kTypeSpeaker ||
                device->GetType() == kTypeRecordServer || !device->IsSupport(kAbilityFaceDatabase) ||
                !FaceRights::MayManage(device->GetID()))
                continue;
            // The entry holds plain values, so the worker needs no device object later.
            DeviceLists entry;
            entry.id = device->GetID();
            entry.name = device->GetName();
            entry.cgiUrl = DevicesStatusServices::CgiUrl(device);
            m_devices.append(entry);
        }
        // Called once the loop is done, since it hands the worker a copy of m_devices as it
        // stands.
        LoadDeviceFaceLists();
    }
}

void AddFaceWidget::BuildForm()
{
    QWidget* main = GetMainWidget();
    auto* outer = new QVBoxLayout(main);
    m_stack = new QStackedWidget(main);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    outer->addWidget(m_stack);

    auto* formPage = new QWidget(m_stack);
    formPage->setObjectName(QStringLiteral("page_form"));
    auto* formLayout = new QVBoxLayout(formPage);
    auto* top = new QHBoxLayout();
    m_pictureLabel = new QLabel(formPage);
    m_pictureLabel->setObjectName(QStringLiteral("label_Picture"));
    // the picture's own place, whatever the size of the placeholder drawn in it
    m_pictureLabel->setFixedSize(kLabelWidth, kLabelHeight);
    m_pictureLoader = new PictureLoader(this);
    // A border image is stretched over the whole label; ShowPicture removes this style before it
    // sets a real picture.
    m_pictureLabel->setStyleSheet(
        QStringLiteral("border-image:url(%1);").arg(QString::fromLatin1(kPlaceholder)));
    m_selectImg = new QPushButton(FaceTr("K9652_Face_SelectImage"), formPage);
    m_selectImg->setObjectName(QStringLiteral("btnSelectImg"));
    auto* pictureColumn = new QVBoxLayout();
    pictureColumn->addWidget(m_pictureLabel);
    pictureColumn->addWidget(m_selectImg);
    pictureColumn->addStretch();
    top->addLayout(pictureColumn);
    auto* form = new QFormLayout();
    const auto line = [formPage](const char* name, int length) {
        auto* edit = new QLineEdit(formPage);
        edit->setObjectName(QString::fromLatin1(name));
        // The limit also cuts text set by code: a stored name of 40 characters is shown with 32.
        // FillRecord allows for this through m_shownAtFill.
        edit->setMaxLength(length);
        return edit;
    };
    m_name = line("lineEdit_name", 32);
    m_gender = new QComboBox(formPage);
    m_gender->setObjectName(QStringLiteral("comboBox_gender"));
    // The item data is the code written to the record, apart from the translated label. The order
    // counts too, because FillFromSnapshot selects by position: 0 unknown, 1 male, 2 female.
    m_gender->addItem(FaceTr("K3564_Unknown"), QStringLiteral("U"));
    m_gender->addItem(FaceTr("K6833_Male"), QStringLiteral("M"));
    m_gender->addItem(FaceTr("K6834_Female"), QStringLiteral("F"));
    m_birthday = new QDateEdit(formPage);
    m_birthday->setObjectName(QStringLiteral("dateEdit_birthday"));
    m_birthday->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_nationality = line("lineEdit_notionality", 64);
    m_province = line("lineEdit_province", 32);
    m_city = line("lineEdit_city", 32);
    m_idType = new QComboBox(formPage);
    m_idType->setObjectName(QStringLiteral("comboBox_IDtype"));
    // Here as well the data is the written code, while a snapshot's idType is used as the
    // position, 0 to 3.
    m_idType->addItem(FaceTr("K6847_IDCard"), QStringLiteral("IDENT"));
    m_idType->addItem(FaceTr("K9650_Face_Driverslicense"), QStringLiteral("DRIVE"));
    m_idType->addItem(FaceTr("K6848_Passport"), QStringLiteral("PAST"));
    m_idType->addItem(FaceTr("K6849_Other"), QStringLiteral("OTHER"));
    m_idNumber = line("lineEdit_IDNo", 128);
    form->addRow(FaceTr("K6841_Name"), m_name);
    form->addRow(FaceTr("K6829_Gender"), m_gender);
    form->addRow(FaceTr("K6843_Birthday"), m_birthday);
    form->addRow(FaceTr("K9642_Face_Nationality"), m_nationality);
    form->addRow(FaceTr("K6843_Province"), m_province);
    form->addRow(FaceTr("K6844_City"), m_city);
    form->addRow(FaceTr("K9644_Face_IDType"), m_idType);
    form->addRow(FaceTr("K9645_Face_IDNo."), m_idNumber);
    top->addLayout(form);
    formLayout->addLayout(top);
    formLayout->addStretch();
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    m_next = new QPushButton(FaceTr("K9271_ANPR_NextPage"), formPage);
    m_next->setObjectName(QStringLiteral("btnNext1"));
    m_ok = new QPushButton(FaceTr("K4714_OK"), formPage);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_cancel = new QPushButton(FaceTr("K4713_Cancel"), formPage);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(m_next);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    formLayout->addLayout(buttons);
    // The form must be added first and the list page second: the Next and Previous handlers switch
    // to them as pages 1 and 0.
    m_stack->addWidget(formPage);

    auto* listPage = new QWidget(m_stack);
    listPage->setObjectName(QStringLiteral("page_facelist"));
    auto* listLayout = new QVBoxLayout(listPage);
    m_search = new QLineEdit(listPage);
    m_search->setObjectName(QStringLiteral("lineEdit_search"));
    m_search->setPlaceholderText(FaceTr("K0624_Filter"));
    m_tree = new FaceListTree(listPage);
    m_tree->setObjectName(QStringLiteral("treeWidget"));
    listLayout->addWidget(m_search);
    listLayout->addWidget(m_tree);
    auto* listButtons = new QHBoxLayout();
    listButtons->addStretch();
    m_previous = new QPushButton(FaceTr("K9270_ANPR_PrevPage"), listPage);
    m_previous->setObjectName(QStringLiteral("btnPrevious"));
    m_ok2 = new QPushButton(FaceTr("K4714_OK"), listPage);
    m_ok2->setObjectName(QStringLiteral("btnOk2"));
    m_cancel2 = new QPushButton(FaceTr("K4713_Cancel"), listPage);
    m_cancel2->setObjectName(QStringLiteral("btnCancel2"));
    listButtons->addWidget(m_previous);
    listButtons->addWidget(m_ok2);
    listButtons->addWidget(m_cancel2);
    listLayout->addLayout(listButtons);
    m_stack->addWidget(listPage);

    // The two OK buttons do different work: m_ok writes to the one database the dialog was opened
    // for, m_ok2 to the ticked ones.
    connect(m_next, &QPushButton::clicked, this, &AddFaceWidget::OnbtnNextClick);
    connect(m_previous, &QPushButton::clicked, this, &AddFaceWidget::OnbtnPreviousClick);
    connect(m_ok, &QPushButton::clicked, this, &AddFaceWidget::OnbtnOkClick);
    connect(m_ok2, &QPushButton::clicked, this, &AddFaceWidget::OnbtnOk2Click);
    connect(m_cancel, &QPushButton::clicked, this, &AddFaceWidget::OnbtnCancelClick);
    connect(m_cancel2, &QPushButton::clicked, this, &AddFaceWidget::OnbtnCancel2Click);
    connect(m_search, &QLineEdit::textChanged, m_tree, &FaceListTree::FilterItems);
}

void AddFaceWidget::LoadPicture(const QByteArray& bytes)
{
    // The loader is given the label's size and delivers the image through the callback, so the
    // label may still show the placeholder after this call.
    m_pictureLoader->Load(bytes, m_pictureLabel->size(), Qt::IgnoreAspectRatio,
                          [this](const QImage& image) { ShowPicture(image); });
}

void AddFaceWidget::ShowPicture(const QImage& image)
{
    // A null image stands for a picture that could not be decoded; the label keeps what it shows.
    if (image.isNull())
        return;
    // The placeholder is a style of the label, not its pixmap, and would go on being drawn behind
    // the picture.
    m_pictureLabel->setStyleSheet(QString());
    m_pictureLabel->setPixmap(QPixmap::fromImage(
        image.scaled(m_pictureLabel->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

QString AddFaceWidget::GenderShown() const
{
    // Gives the code, such as U, M or F, and not the translated label, so the result does not
    // depend on the language.
    return m_gender->currentData().toString();
}

QString AddFaceWidget::IdTypeShown() const
{
    return m_idType->currentData().toString();
}

void AddFaceWidget::FillFromPicture(const FacePictureInfo& info)
{
    using FacePictureRules::Text;
    // FillRecord puts this id back into the record that is sent, which ties a change to the
    // picture it was filled from.
    m_pictureId = info.id;
    m_name->setText(Text(info.name));
    m_nationality->setText(Text(info.nationality));
    m_province->setText(Text(info.province));
    m_city->setText(Text(info.city));
    m_idNumber->setText(Text(info.idNumber));
    // A code the box does not offer gives -1 and leaves the selection alone; the code itself is
    // still kept in m_stored below.
    const int gender = m_gender->findData(Text(info.gender));
    if (gender >= 0)
        m_gender->setCurrentIndex(gender);
    const int idType = m_idType->findData(Text(info.idType));
    if (idType >= 0)
        m_idType->setCurrentIndex(idType);
    // An empty text or a date like 1990-13-01 is invalid, and the date box then keeps the date it
    // had.
    const QDate birthday = QDate::fromString(Text(info.birthday), QStringLiteral("yyyy-MM-dd"));
    if (birthday.isValid())
        m_birthday->setDate(birthday);
    // Two maps share the same keys: this one holds the texts as they came, the next one what the
    // form made of them. They differ, for example, when the birthday is empty but the date box
    // shows a day.
    m_stored = {{QStringLiteral("name"), Text(info.name)},
                {QStringLiteral("gender"), Text(info.gender)},
                {QStringLiteral("birthday"), Text(info.birthday)},
                {QStringLiteral("nationality"), Text(info.nationality)},
                {QStringLiteral("province"), Text(info.province)},
                {QStringLiteral("city"), Text(info.city)},
                {QStringLiteral("idtype"), Text(info.idType)},
                {QStringLiteral("idnumber"), Text(info.idNumber)}};
    // Read back from the widgets, so it has to come after all of them are set.
    m_shownAtFill = {{QStringLiteral("name"), m_name->text()},
                     {QStringLiteral("gender"), GenderShown()},
                     {QStringLiteral("birthday"), m_birthday->date().toString(QStringLiteral("yyyy-MM-dd"))},
                     {QStringLiteral("nationality"), m_nationality->text()},
                     {QStringLiteral("province"), m_province->text()},
                     {QStringLiteral("city"), m_city->text()},
                     {QStringLiteral("idtype"), IdTypeShown()},
                     {QStringLiteral("idnumber"), m_idNumber->text()}};
    // QByteArray copies the bytes here, so the caller's buffer is not needed once this returns.
    if (info.picture && info.pictureSize > 0)
        LoadPicture(QByteArray(reinterpret_cast<const char*>(info.picture), info.pictureSize));
}

void AddFaceWidget::FillFromSnapshot(const FaceSnapshotData& snapshot)
{
    // This path leaves m_stored empty, so FillRecord later takes the form's texts just as they
    // are.
    m_name->setText(snapshot.name);
    m_nationality->setText(snapshot.nationality);
    m_province->setText(snapshot.province);
    m_city->setText(snapshot.city);
    m_idNumber->setText(snapshot.idNumber);
    // The snapshot's numbers are one below the box's positions: 0 selects entry 1 (male), 1
    // selects entry 2 (female), and another value selects entry 0 (unknown).
    m_gender->setCurrentIndex(snapshot.gender == 0 ? 1 : snapshot.gender == 1 ? 2 : 0);
    // The number is used as a position in the box, so one outside 0 to 3 leaves the selection
    // unchanged.
    if (snapshot.idType >= 0 && snapshot.idType < m_idType->count())
        m_idType->setCurrentIndex(snapshot.idType);
    if (snapshot.birthday.isValid())
        m_birthday->setDate(snapshot.birthday);
    // The size goes into the resolution text of the record. The bytes at hand are for display;
    // FillRecord reads the ones to send from m_picturePath.
    m_pictureSize = OutsidePicture::Inspect(snapshot.picture).size;
    m_picturePath = snapshot.picturePath;
    LoadPicture(snapshot.picture);
}

// Moves the form into info. Afterwards info.picture points into bytes, so bytes must outlive info
// and stay unchanged. On false the user has already been told why, and the record must not be
// sent.
bool AddFaceWidget::FillRecord(FacePictureInfo& info, QByteArray& bytes)
{
    using FacePictureRules::SetText;
    // Hands KeptText the stored text, the text shown right after filling and the text now, which
    // lets it tell an edited field from one the form merely displays differently. A field without
    // a stored text takes the form's text.
    const auto kept = [this](const char* field, const QString& now) {
        const QString key = QString::fromLatin1(field);
        return m_stored.contains(key)
                   ? FacePictureRules::KeptText(m_stored.value(key), m_shownAtFill.value(key), now)
                   : now;
    };
    info.id = m_pictureId;
    SetText(info.name, kept("name", m_name->text()));
    SetText(info.gender, kept("gender", GenderShown()));
    SetText(info.birthday, kept("birthday", m_birthday->date().toString(QStringLiteral("yyyy-MM-dd"))));
    SetText(info.nationality, kept("nationality", m_nationality->text()));
    SetText(info.province, kept("province", m_province->text()));
    SetText(info.city, kept("city", m_city->text()));
    SetText(info.idType, kept("idtype", IdTypeShown()));
    SetText(info.idNumber, kept("idnumber", m_idNumber->text()));
    SetText(info.resolution, FacePictureRules::Resolution(m_pictureSize.width(), m_pictureSize.height()));
    // Cleared first, so a mode handled by neither branch below sends a null picture with size 0.
    bytes.clear();
    if (m_mode == kFromSnapshot) {
        // The bytes sent come from the file; the picture on the label has been scaled and would
        // not do.
        if (JXReadRegularFile(m_picturePath, FacePictureRules::kMaxPictureBytes, &bytes) ==
            JXFileRead::TooLarge) {
            ZODUD::MessageBox::Warning(this, FaceTr("K4705_Message"), FaceTr("K8327_PictureNoMoreThan128KB"));
            return false;
        }
    } else if (m_mode == kAdd) {
        // These were read and checked when the user chose the file, so no second read is needed.
        bytes = m_pictureBytes;
    }
    // constData of an empty array is not null, so the null for "no picture" has to be set
    // explicitly.
    info.picture = bytes.isEmpty() ? nullptr : reinterpret_cast<const uint8_t*>(bytes.constData());
    info.pictureSize = bytes.size();
    return true;
}

void AddFaceWidget::OnbtnNextClick()
{
    SetTitle(FaceTr("K7035_FaceDatabaseChoose"));
    m_stack->setCurrentIndex(1);
}

void AddFaceWidget::OnbtnPreviousClick()
{
    SetTitle(FaceTr("K6973_AddFacePicture"));
    m_stack->setCurrentIndex(0);
}

// Puts the record and its bytes into shared pointers, because the worker that captures them goes
// on after the click handler has returned. On false both pointers have been replaced but are not
// meant for use.
bool AddFaceWidget::ReadForm(std::shared_ptr<FacePictureInfo>* info, std::shared_ptr<QByteArray>* bytes)
{
    *info = std::make_shared<FacePictureInfo>(FacePictureRules::EmptyRecord());
    *bytes = std::make_shared<QByteArray>();
    if (!FillRecord(**info, **bytes))
        return false;
    // the record points at the bytes the task keeps alive
    (*info)->picture =
        (*bytes)->isEmpty() ? nullptr : reinterpret_cast<const uint8_t*>((*bytes)->constData());
    return true;
}

void AddFaceWidget::OnbtnOkClick()
{
    // A second click while the device has not answered does nothing.
    if (m_busy)
        return;
    std::shared_ptr<FacePictureInfo> info;
    std::shared_ptr<QByteArray> bytes;
    if (!ReadForm(&info, &bytes))
        return;
    // What the worker needs is read into locals here on the GUI thread; the worker's function does
    // not capture the widget.
    const QString url = DeviceUrl(m_deviceId);
    const int mode = m_mode;
    const int32_t list = m_faceListId;
    // Set only after ReadForm has succeeded, since its early return would otherwise leave the
    // dialog locked with no answer to clear the flag.
    m_busy = true;
    FaceBusy::Run(
        this, this,
        [url, mode, list, info, bytes] {
            return FaceBusy::WithSession(url, [&](JXCGIHANDLE handle) {
                // The snapshot mode hides this button, so a mode other than kAdd means a change to
                // an existing picture.
                return mode == kAdd ? JXCGIAddFacePicture(handle, list, info.get())
                                    : ModifyFacePictureInfo(handle, list, info.get());
            });
        },
        [this](int result) {
            m_busy = false;
            // The dialog closes either way; the code, 1 or 0, tells its opener whether the device
            // took the record.
            done(result == 0 ? 1 : 0);
        });
}

void AddFaceWidget::OnbtnOk2Click()
{
    if (m_busy)
        return;
    std::map<uint32_t, std::vector<uint32_t>> checked;
    m_tree->GetCheckedFaceLists(checked);
    // The ids are counted, not the devices, because a device may be in the map with an empty list.
    size_t lists = 0;
    for (const auto& device : checked)
        lists += device.second.size();
    // nothing ticked is not a success: ask for a database
    if (lists == 0) {
        ZODUD::MessageBox::Warning(this, FaceTr("K4705_Message"), FaceTr("Please select a face list"));
        return;
    }
    std::shared_ptr<FacePictureInfo> info;
    std::shared_ptr<QByteArray> bytes;
    if (!ReadForm(&info, &bytes))
        return;
    // The worker gets its own map of addresses by device id, so it does not read m_devices, which
    // belongs to the GUI thread.
    QMap<uint32_t, QString> urls;
    for (const DeviceLists& device : m_devices)
        urls.insert(device.id, device.cgiUrl);
    m_busy = true;
    FaceBusy::Run(
        this, this,
        [checked, urls, info, bytes] {
            for (const auto& device : checked) {
                // No session is opened for a device with nothing ticked.
                if (device.second.empty())
                    continue;
                // One session serves all ticked databases of a device; the inner result becomes
                // the result of the session call.
                const int result = FaceBusy::WithSession(urls.value(device.first), [&](JXCGIHANDLE handle) {
                    for (const uint32_t list : device.second) {
                        // The call takes a pointer it could write through, so each database starts
                        // from a fresh copy of the record. Capturing bytes, though it is not named
                        // here, keeps the picture pointer valid.
                        FacePictureInfo copy = *info;
                        const int code = JXCGIAddFacePicture(handle, static_cast<int>(list), &copy);
                        // The first failure ends the whole run, and nothing is taken back: if the
                        // second of three databases fails, the first keeps the picture and the
                        // third is not tried.
                        if (code != 0)
                            return code;
                    }
                    return 0;
                });
                if (result != 0)
                    return result;
            }
            return 0;
        },
        [this](int result) {
            m_busy = false;
            if (result != 0) {
                ZODUD::MessageBox::Warning(this, FaceTr("K2356_Fail"), FaceTr("K0517_AddFail"));
                // Closes with 0 after the message, so a partly finished run also counts as failed.
                done(0);
                return;
            }
            ZODUD::MessageBox::Information(this, FaceTr("K4705_Message"), FaceTr("K6403_OperationSuccess"));
            done(1);
        });
}

void AddFaceWidget::OnbtnCancelClick()
{
    // Both Cancel buttons go through the frame's own closing rather than calling done here.
    OnClose();
}

void AddFaceWidget::OnbtnCancel2Click()
{
    OnClose();
}

void AddFaceWidget::OnbtnSelectImgClicked()
{
    const QString path = FileChoosers::ChooseOpenFile(this, FaceTr("K6842_Select_Picture"),
                                                      QDir::currentPath(), FaceTr("Image Files (*.jpg)"));
    if (path.isEmpty())
        return;
    // read and decoded off the GUI thread: a file may be a FIFO, a device or far larger than it claims
    struct Chosen
    {
        QByteArray bytes;
        QSize size;
        QImage shown;
    };
    // Shared by the two functions below: the worker fills it and the answer reads it afterwards,
    // so they need no lock.
    auto chosen = std::make_shared<Chosen>();
    // Taken here because the worker must not touch a widget.
    const QSize box = m_pictureLabel->size();
    FaceBusy::Run(
        this, this,
        [path, box, chosen] {
            switch (JXReadRegularFile(path, FacePictureRules::kMaxPictureBytes, &chosen->bytes)) {
            case JXFileRead::Ok:
                break;
            case JXFileRead::TooLarge:
                return kPictureTooLarge;
            default:
                return kPictureUnreadable;
            }
            // This is the size of the picture itself, needed for the resolution text; the image
            // decoded next is made for the label's box.
            chosen->size = OutsidePicture::Inspect(chosen->bytes).size;
            chosen->shown = OutsidePicture::Decode(chosen->bytes, box, Qt::IgnoreAspectRatio);
            // A file that can be read but not decoded is answered like an unreadable one, so it
            // never becomes the chosen picture.
            return chosen->shown.isNull() ? kPictureUnreadable : 0;
        },
        [this, chosen](int result) {
            // The members are written only after both checks, so a failed choice leaves the
            // picture chosen before in place.
            if (result == kPictureTooLarge) {
                ZODUD::MessageBox::Warning(this, FaceTr("K4705_Message"),
                                           FaceTr("K8327_PictureNoMoreThan128KB"));
                return;
            }
            if (result != 0) {
                ZODUD::MessageBox::Warning(this, FaceTr("K4705_Message"), FaceTr("K4757_OpenFileFailed"));
                return;
            }
            // The file's bytes are kept unchanged for sending; the decoded image serves the label
            // alone.
            m_pictureBytes = chosen->bytes;
            m_pictureSize = chosen->size;
            // A load started earlier could still deliver its image and cover the one just chosen.
            m_pictureLoader->Cancel();
            ShowPicture(chosen->shown);
        });
}

// Returns 0 as soon as the work is queued; the databases reach the tree later through
// ShowDeviceFaceLists.
int AddFaceWidget::LoadDeviceFaceLists()
{
    // The worker fills a copy, so the GUI thread can go on reading m_devices; the answer then
    // replaces it as a whole.
    auto devices = std::make_shared<QVector<DeviceLists>>(m_devices);
    FaceBusy::Run(
        this, this,
        [devices] {
            for (DeviceLists& device : *devices) {
                FaceBusy::WithSession(device.cgiUrl, [&device](JXCGIHANDLE handle) {
                    std::vector<FaceListInfo> lists;
                    // A device that fails here, or gets no session, keeps an empty list and the
                    // loop goes on, so one unreachable device does not hide the others.
                    if (JXCGIGetFaceList(handle, lists) == 0) {
                        for (const FaceListInfo& list : lists)
                            device.lists.insert(list.id, QString::fromStdString(list.name));
                    }
                    return 0;
                });
            }
            return 0;
        },
        [this, devices](int result) {
            m_devices = *devices;
            ShowDeviceFaceLists(result);
        });
    return 0;
}

// The result is ignored because the worker answers 0 whatever the devices did; their lists tell
// which of them delivered something.
void AddFaceWidget::ShowDeviceFaceLists(int)
{
    m_tree->clear();
    for (const DeviceLists& device : m_devices) {
        // Leaves out a device that has no database as well as one that did not answer, since
        // neither offers anything to tick.
        if (!device.lists.isEmpty())
            m_tree->AddDevice(device.name, device.id, device.lists);
    }
    m_tree->expandAll();
}
