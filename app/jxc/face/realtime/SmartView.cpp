/*
 * Shows one recognition result per tile and carries it from the blending thread to the GUI thread.
 * PrepareResult fills a Pending with texts, a snapshot record and the undecoded picture,
 * DecodePicture turns that picture into an image of the label's size, and Post stores the Pending
 * and wakes the GUI thread, where event() fills the labels and keeps the record for the detail
 * dialogs. The blending thread knows the tile's size and visibility only through atomics that the
 * GUI thread writes, and the waiting Pending is guarded by m_pendingLock.
 */
#include "face/realtime/SmartView.h"

#include "face/database/AddFaceWidget.h"
#include "face/realtime/ElidedTextCache.h"
#include "face/realtime/FacePanelRules.h"
#include "face/realtime/StaticTextLabel.h"

#include "base/OutsidePicture.h"
#include "smart/records/ILicencePlateInfo.h"
#include "smart/records/ISmartShapeInfo.h"
#include "smart/records/IWMKSmartFace.h"
#include "smart/snap/HumanBodyDisplay.h"
#include "smart/snap/VehicleShapeDisplay.h"

#include "Plimsa/FrameLessDialog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

namespace {
constexpr int kAddButtonSize = 20;
constexpr int kOverlayAlpha = 150;
constexpr int kIconSize = 20;
constexpr int kTextHeight = 18;
constexpr int kOverlayHeight = 40;
constexpr int kElideMargin = 23;
constexpr int kToolTipMs = 10000;
constexpr double kVehicleRatio = 11.0 / 6.0;
// Kinds run from 0 to kKinds - 1. Raising this needs another registration in EventType, because an
// array entry without an initialiser would be 0, which is QEvent::None.
constexpr int kKinds = 4;
constexpr double kPlateRatio = 3.1;
constexpr int kPlateTitleHeight = 20;
constexpr int kPlateTextHeight = 40;

QString Tr(const char* key)
{
    // All keys are looked up in the one context "QObject"; a key without a translation comes back
    // unchanged.
    return QCoreApplication::translate("QObject", key);
}

QString TimeText(const CJXTime& time)
{
    // Each part is padded to two digits, so five past nine and 7 seconds reads 09:05:07.
    return QString::asprintf("%02d:%02d:%02d", time.GetHour(), time.GetMinute(), time.GetSecond());
}

SnapBox ToBox(const QRect& box)
{
    // QRect's right and bottom are the last pixel inside, not one past it: a box at left 10 with
    // width 20 gives right 29.
    return SnapBox{box.left(), box.top(), box.right(), box.bottom()};
}

// The face's snapshot record; gender and attributes only where the device marked them valid.
std::unique_ptr<FaceSnapRecord> FaceRecord(const IWMKSmartFace* face, const QString& time)
{
    auto record = std::make_unique<FaceSnapRecord>();
    const tag_JXSMART_FACE_ATTR* attr = face->GetAttr();
    // -1 stands for an attribute the device did not report, which keeps it apart from a real value
    // of 0.
    record->age = attr->valid & kSmartFaceAttrAge ? attr->age : -1;
    record->glasses = attr->valid & kSmartFaceAttrGlasses ? attr->glasses : -1;
    const tag_JXSMART_FRAME_FACEOBJ* object = face->GetFaceObject();
    // The same bit is tested twice, first in valid and then in the value: not valid gives -1,
    // valid with the bit clear gives 0, valid with the bit set gives 1.
    record->gender =
        object->valid & kSmartFaceGenderBit ? (object->values[0] & kSmartFaceGenderBit ? 1 : 0) : -1;
    record->facePicture = RefPtr<CPacket>::Share(face->GetFacePicture());
    record->extPicture = RefPtr<CPacket>::Share(face->GetExtPicture());
    record->scenePicture = RefPtr<CPacket>::Share(face->GetScenePicture());
    record->box = ToBox(face->GetBox());
    record->facePath = face->GetFacePicturePath();
    record->extPath = face->GetExtPicturePath();
    record->scenePath = face->GetScenePicturePath();
    record->textA = face->GetTextA();
    record->textB = face->GetTextB();
    record->time = time;
    record->deviceAddress = face->GetCgiUrl();
    record->deviceId = static_cast<uint32_t>(face->GetDevID());
    return record;
}

std::unique_ptr<HumanSnapRecord> HumanRecord(const IHumanShapeInfo* human, const QString& time)
{
    auto record = std::make_unique<HumanSnapRecord>();
    const tag_JXSMART_FRAME_PEDS_ATTR* attr = human->GetAttrBlock();
    // Each bit of valid vouches for one field: a mask of 0x05 gives the age and the dress colour
    // and leaves the coat colour at -1.
    record->age = attr->valid & 0x01 ? attr->age : -1;
    record->coatColour = attr->valid & 0x02 ? attr->coat : -1;
    record->dressColour = attr->valid & 0x04 ? attr->dress : -1;
    const JXSmartFrameObj* object = human->GetObjectBlock();
    record->gender =
        object->valid & kSmartHumanGenderBit ? (object->values[0] & kSmartHumanGenderBit ? 1 : 0) : -1;
    record->bodyPicture = RefPtr<CPacket>::Share(human->GetObjectPicture());
    record->scenePicture = RefPtr<CPacket>::Share(human->GetScenePicture());
    record->box = ToBox(human->GetRect());
    record->bodyPath = human->GetObjectPicturePath();
    record->scenePath = human->GetScenePicturePath();
    record->textA = human->GetTextA();
    record->textB = human->GetTextB();
    record->time = time;
    return record;
}

std::unique_ptr<VehicleSnapRecord> VehicleRecord(const IVehicleShapeInfo* vehicle, const QString& time)
{
    auto record = std::make_unique<VehicleSnapRecord>();
    record->objectPicture = RefPtr<CPacket>::Share(vehicle->GetObjectPicture());
    record->scenePicture = RefPtr<CPacket>::Share(vehicle->GetScenePicture());
    record->box = ToBox(vehicle->GetRect());
    record->objectPath = vehicle->GetObjectPicturePath();
    record->scenePath = vehicle->GetScenePicturePath();
    record->textA = vehicle->GetTextA();
    record->textB = vehicle->GetTextB();
    record->time = time;
    return record;
}
} // namespace

SmartPic::SmartPic(QWidget* parent) : QLabel(parent)
{
    // The slot is looked up by name at run time because the parent is known only as a QWidget. A
    // parent without an OnDoubleClicked slot gets a Qt warning and no connection.
    if (parent)
        connect(this, SIGNAL(DoubleClicked()), parent, SLOT(OnDoubleClicked()));
}

void SmartPic::mouseDoubleClickEvent(QMouseEvent*)
{
    emit DoubleClicked();
}

TransparentWidget::TransparentWidget(QWidget* parent) : QWidget(parent), m_add(new QPushButton(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    auto* layout = new QHBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);
    m_add->setObjectName(QStringLiteral("addButton"));
    m_add->setFixedSize(kAddButtonSize, kAddButtonSize);
    // a plus on the dark strip, not the program's filled button over the face
    m_add->setIcon(QIcon(QStringLiteral(":res/default/image/svg/add.svg")));
    m_add->setIconSize(QSize(kAddButtonSize - 4, kAddButtonSize - 4));
    m_add->setCursor(Qt::PointingHandCursor);
    // The radius of 10 is half of kAddButtonSize, which makes the hover highlight a circle; the
    // two have to change together.
    m_add->setStyleSheet(
        QStringLiteral("QPushButton#addButton { background: transparent; border: none; padding: 0; "
                       "min-height: 0; border-radius: 10px; }"
                       "QPushButton#addButton:hover { background: rgba(255, 255, 255, 60); }"));
    layout->addWidget(m_add);
    connect(m_add, &QPushButton::clicked, this, &TransparentWidget::onbtnClicked);
}

void TransparentWidget::onbtnClicked()
{
    emit addbtnClicked();
}

void TransparentWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Alpha 150 of 255 is about 59 per cent black, so the picture still shows through the strip.
    painter.setBrush(QColor(0, 0, 0, kOverlayAlpha));
    painter.drawRect(rect());
}

int SmartView::EventType(int kind)
{
    // registered once for every tile: a registry entry per tile would run out as panels are made anew
    static const int types[kKinds] = {QEvent::registerEventType(), QEvent::registerEventType(),
                                      QEvent::registerEventType(), QEvent::registerEventType()};
    // A kind outside the table answers QEvent::None instead of reading past the array.
    return kind >= 0 && kind < kKinds ? types[kind] : QEvent::None;
}

SmartView::SmartView(QWidget* parent, int kind, unsigned pictureWidth)
    : QWidget(parent), m_kind(kind), m_picture(new SmartPic(this)), m_pictureWidth(pictureWidth),
      m_timeIcon(new QLabel(this)), m_cameraIcon(new QLabel(this)), m_channel(new StaticTextLabel(this)),
      m_time(new StaticTextLabel(this)), m_overlay(new TransparentWidget(this))
{
    // Only plate tiles get these three labels. On other tiles they stay null, which event() and
    // SetElidedText check for.
    if (m_kind == FacePanelRules::kPlateKind) {
        m_title = new QLabel(this);
        m_country = new QLabel(this);
        m_plate = new QLabel(this);
        m_plate->setObjectName(QStringLiteral("LPText"));
        m_channel->setObjectName(QStringLiteral("LPName"));
        for (QLabel* label : {m_title, m_country, m_plate})
            label->setTextFormat(Qt::PlainText);
    }
    setObjectName(QStringLiteral("widgetSmartView"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    m_picture->setObjectName(QStringLiteral("smartPic"));
    m_timeIcon->setPixmap(QPixmap(QStringLiteral(":res/default/image/face/time.png")));
    m_timeIcon->hide();
    m_cameraIcon->setPixmap(QPixmap(QStringLiteral(":res/default/image/face/camera.png")));
    m_cameraIcon->hide();
    // The strip and both icons start hidden, and BuildLayout shows them on face tiles only.
    m_overlay->hide();
    // The add button takes the same path as a double click on the picture, so both open the same
    // dialog.
    connect(m_overlay, &TransparentWidget::addbtnClicked, this, &SmartView::OnDoubleClicked);
    // The types are registered here, while the tile is being built and before a result can be
    // posted to it.
    for (int k = 0; k < kKinds; ++k)
        EventType(k);
    BuildLayout();
}

SmartView::~SmartView() = default;

void SmartView::BuildLayout()
{
    const int w = static_cast<int>(m_pictureWidth);
    // the channel's name comes from the device and the store: shown as it is, never as markup
    m_time->setTextFormat(Qt::PlainText);
    m_channel->setTextFormat(Qt::PlainText);
    const Qt::Alignment textAlign = Qt::AlignLeft | Qt::AlignVCenter;
    m_time->setAlignment(textAlign);
    m_channel->setAlignment(textAlign);
    switch (m_kind) {
    case FacePanelRules::kFaceKind: {
        // The height follows from the width, and the rest is placed from it. With p = 160 the
        // strip covers y 120 to 159 over the picture's lower edge, the channel line starts at 161
        // and the time line at 181.
        const int p = static_cast<int>(w / FacePanelRules::kPictureRatio);
        m_picture->setGeometry(1, 1, w - 2, p - 2);
        m_overlay->setGeometry(1, p - kOverlayHeight, w - 2, kOverlayHeight);
        m_overlay->show();
        m_cameraIcon->setGeometry(1, p + 1, kIconSize, kIconSize);
        m_cameraIcon->show();
        m_channel->setGeometry(21, p + 1, w - 2, kTextHeight);
        m_timeIcon->setGeometry(1, p + 21, kIconSize, kIconSize);
        m_timeIcon->show();
        m_time->setGeometry(21, p + 21, w - 2, kTextHeight);
        m_picture->setStyleSheet(QStringLiteral("border-image:url(:res/default/image/smart/face.jpg);"));
        break;
    }
    case FacePanelRules::kHumanKind:
    case FacePanelRules::kVehicleKind: {
        const bool human = m_kind == FacePanelRules::kHumanKind;
        // A vehicle tile 200 wide gets p = 109, so its picture is 198 by 107, the time starts at
        // 110 and the channel at 130.
        const int p = static_cast<int>(w / (human ? FacePanelRules::kPictureRatio : kVehicleRatio));
        m_picture->setGeometry(1, 1, w - 2, p - 2);
        m_time->setGeometry(1, p + 1, w - 2, kTextHeight);
        if (human)
            m_time->setAlignment(Qt::AlignCenter);
        m_channel->setGeometry(1, p + 21, w - 2, kTextHeight);
        m_picture->setStyleSheet(
            human ? QStringLiteral("border-image:url(:res/default/image/smart/AI.jpg);")
                  : QStringLiteral("border-image:url(:res/default/image/smart/Vehicle.jpg);"));
        break;
    }
    case FacePanelRules::kPlateKind: {
        // For a width of 250, p is 80 and half is 124. The plate number starts at y 101 and is 40
        // high, so it stands beside both the country at 101 and the time at 121, which start at x
        // 125; the channel follows at 141.
        const int p = static_cast<int>(w / kPlateRatio);
        const int half = static_cast<int>((w - 2) * 0.5);
        m_title->setGeometry(1, 1, w - 2, kPlateTitleHeight);
        m_picture->setGeometry(1, 21, w - 2, p);
        m_plate->setGeometry(1, p + 21, half, kPlateTextHeight);
        m_country->setGeometry(half + 1, p + 21, w - half - 2, kTextHeight);
        m_time->setGeometry(half + 1, p + 41, w - half - 2, kTextHeight);
        m_channel->setGeometry(1, p + 61, w - 2, kTextHeight);
        for (QLabel* label : {m_title, m_country, m_plate})
            label->setAlignment(textAlign);
        m_picture->setStyleSheet(QStringLiteral("border-image:url(:res/default/image/smart/LPR.jpg);"));
        break;
    }
    default:
        break;
    }
    // Placing the label does not resize the tile itself, so resizeEvent would not catch it.
    // Without this call the blending thread would see a 0 by 0 picture until the tile's first
    // resize.
    CacheSizes();
}

void SmartView::CacheSizes()
{
    m_labelWidth.store(m_picture->width());
    m_labelHeight.store(m_picture->height());
}

void SmartView::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    // show() and hide() both come through here, so the panel's layout keeps the flag current.
    // isHidden is used because isVisible would also be false for a shown tile whose panel is not
    // on screen.
    m_visible.store(!isHidden());
}

void SmartView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    CacheSizes();
}

QSize SmartView::PictureBox() const
{
    return QSize(m_labelWidth.load(), m_labelHeight.load());
}

void SmartView::DecodePicture(Pending* pending)
{
    const CPacket* picture = pending->source.get();
    // With no packet the image stays null; hasPicture is false then too, so the tile keeps the
    // picture it has.
    if (!picture)
        return;
    const QSize size = pending->box;
    const QImage image = OutsidePicture::DecodeRaw(picture->FrameGetData(), picture->FrameGetLength(), size,
                                                   Qt::IgnoreAspectRatio);
    // An image that is null or already of the right size is passed on as it is, and so is any
    // image when the box is empty. Others are stretched to fill the box, even if that changes
    // their proportions.
    pending->picture = image.isNull() || size.isEmpty() || image.size() == size
                           ? image
                           : image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The packet is no longer needed here, and the snapshot record has its own reference. A second
    // call would find no source and leave the image alone.
    pending->source.reset();
}

void SmartView::ShowResult(ISmartInfo* result)
{
    Pending pending = PrepareResult(result);
    // Posting a Pending of kind -1 would overwrite a result still waiting in m_pending, and its
    // event would be ignored.
    if (pending.kind < 0)
        return;
    DecodePicture(&pending);
    Post(std::move(pending));
}

SmartView::Pending SmartView::PrepareResult(ISmartInfo* result)
{
    // Moving m_prepared out at the end leaves its kind as it was, so without this reset a result
    // that matches no case would come back carrying the previous kind.
    m_prepared = Pending();
    if (!result || !m_visible.load())
        return Pending();
    // The kind chooses the interface and the cast confirms it. If they disagree nothing is filled
    // in, and the caller gets kind -1.
    switch (result->GetKind()) {
    case FacePanelRules::kFaceKind:
        if (const auto* face = dynamic_cast<const IWMKSmartFace*>(result))
            SetFaceResult(face);
        break;
    case FacePanelRules::kHumanKind:
        if (const auto* human = dynamic_cast<const IHumanShapeInfo*>(result))
            SetHumanResult(human);
        break;
    case FacePanelRules::kVehicleKind:
        if (const auto* vehicle = dynamic_cast<const IVehicleShapeInfo*>(result))
            SetVehicleResult(vehicle);
        break;
    case FacePanelRules::kPlateKind:
        if (const auto* plate = dynamic_cast<const ILicencePlateInfo*>(result))
            SetPlateResult(plate);
        break;
    default:
        break;
    }
    // The move is spelled out because a member is not moved implicitly on return, and Pending
    // cannot be copied.
    return std::move(m_prepared);
}

void SmartView::SetFaceResult(const IWMKSmartFace* face)
{
    Pending pending;
    pending.kind = FacePanelRules::kFaceKind;
    pending.channel = face->GetChnName();
    pending.time = TimeText(face->GetTime());
    // The ext picture is preferred and the face picture is the fallback. With neither, hasPicture
    // is false.
    CPacket* shown = face->GetExtPicture() ? face->GetExtPicture() : face->GetFacePicture();
    pending.hasPicture = shown != nullptr;
    pending.source = RefPtr<CPacket>::Share(shown);
    // The size is taken now and travels with the result, so DecodePicture can do without the tile.
    pending.box = PictureBox();
    pending.face = FaceRecord(face, pending.time);
    m_prepared = std::move(pending);
}

void SmartView::SetHumanResult(const IHumanShapeInfo* human)
{
    Pending pending;
    pending.kind = FacePanelRules::kHumanKind;
    pending.channel = human->GetChnName();
    pending.time = TimeText(human->GetTime());
    // A body result has no second picture to fall back on, unlike a face.
    pending.hasPicture = human->GetObjectPicture() != nullptr;
    pending.source = RefPtr<CPacket>::Share(human->GetObjectPicture());
    pending.box = PictureBox();
    pending.human = HumanRecord(human, pending.time);
    m_prepared = std::move(pending);
}

void SmartView::SetVehicleResult(const IVehicleShapeInfo* vehicle)
{
    Pending pending;
    pending.kind = FacePanelRules::kVehicleKind;
    pending.channel = vehicle->GetChnName();
    pending.time = TimeText(vehicle->GetTime());
    pending.hasPicture = vehicle->GetObjectPicture() != nullptr;
    pending.source = RefPtr<CPacket>::Share(vehicle->GetObjectPicture());
    pending.box = PictureBox();
    pending.vehicle = VehicleRecord(vehicle, pending.time);
    m_prepared = std::move(pending);
}

void SmartView::SetPlateResult(const ILicencePlateInfo* plate)
{
    Pending pending;
    pending.kind = FacePanelRules::kPlateKind;
    pending.channel = plate->GetChnName();
    // a plate's time is when its record was made
    pending.time = TimeText(plate->GetTime());
    pending.hasPicture = plate->GetObjectPicture() != nullptr;
    pending.source = RefPtr<CPacket>::Share(plate->GetObjectPicture());
    pending.box = PictureBox();
    // The plate's texts are worked out here, on the blending thread, so the GUI thread only has to
    // set them.
    auto record = std::make_unique<SmartPlateSnapshot>();
    const tag_JXSMART_FRAME_LPROBJ* block = plate->GetPlateAttr();
    record->country = FacePanelRules::PlateCountry(*block);
    record->plate = FacePanelRules::PlateNumber(*block);
    record->listNames = FacePanelRules::PlateListNames(*block);
    record->time = pending.time;
    pending.plate = std::move(record);
    m_prepared = std::move(pending);
}

void SmartView::Post(Pending pending)
{
    const int type = EventType(pending.kind);
    {
        std::lock_guard<std::mutex> lock(m_pendingLock);
        // There is one slot, not a queue: a newer result replaces one the GUI thread has not taken
        // yet. After two face results in quick succession the first event shows the second result,
        // and the second event finds the slot empty.
        m_pending = std::move(pending);
    }
    // The event carries only the kind, and Qt deletes it after delivery. It is posted after the
    // lock is released, so the lock covers nothing but the handover.
    QCoreApplication::postEvent(this, new QEvent(static_cast<QEvent::Type>(type)));
}

bool SmartView::event(QEvent* event)
{
    int kind = -1;
    for (int k = 0; k < kKinds; ++k) {
        if (event->type() == EventType(k))
            kind = k;
    }
    // Events that are not one of the tile's own types go on to QWidget, which still needs them for
    // painting, resizing and the rest.
    if (kind < 0)
        return QWidget::event(event);
    Pending pending;
    {
        std::lock_guard<std::mutex> lock(m_pendingLock);
        if (m_pending.kind != kind)
            return true; // a later result of another kind took its place; its own event follows
        pending = std::move(m_pending);
        // The move leaves kind unchanged, so it has to be set back to -1 here. Otherwise a second
        // event of the same kind would be applied again, with an empty time and channel.
        m_pending = Pending();
    }
    // The kind follows the result shown, so a double click opens the matching dialog. The layout
    // stays the one the tile was built with.
    m_kind = kind;
    // Only the record of the arriving kind is replaced; records of other kinds stay, and m_kind
    // decides which one is used.
    if (pending.face)
        m_face = std::move(pending.face);
    if (pending.human)
        m_human = std::move(pending.human);
    if (pending.vehicle)
        m_vehicle = std::move(pending.vehicle);
    if (pending.plate)
        m_plateRecord = std::move(pending.plate);
    m_time->setText(pending.time);
    if (pending.hasPicture) {
        // the placeholder's sheet goes once: clearing it again would polish the label anew each time
        if (!m_picture->styleSheet().isEmpty())
            m_picture->setStyleSheet(QString());
        // QPixmap belongs to the GUI thread, which is why the result travels as a QImage. A
        // picture that failed to decode arrives as a null image and empties the label, so an old
        // picture does not stand beside new texts.
        m_picture->setPixmap(QPixmap::fromImage(pending.picture));
    }
    SetElidedText(m_channel, pending.channel);
    // The plain time set above is replaced by one with a caption on plate tiles. A tile built for
    // another kind has no m_plate and keeps the plain time.
    if (kind == FacePanelRules::kPlateKind && m_plateRecord && m_plate) {
        m_plate->setText(m_plateRecord->plate);
        SetElidedText(m_title, m_plateRecord->listNames);
        SetElidedText(m_country, QStringLiteral(" %1: %2").arg(Tr("K6583_Country"), m_plateRecord->country));
        SetElidedText(m_time, QStringLiteral(" %1: %2").arg(Tr("K4759_Time"), m_plateRecord->time));
    }
    m_hasResult = true;
    return true;
}

void SmartView::SetElidedText(QLabel* label, const QString& text)
{
    if (!label)
        return;
    // The text gets the label's width less a margin: a label 100 wide leaves 77 for it.
    ElidedTextCache::Shared().ShowElided(label, text, label->width() - kElideMargin, kToolTipMs);
}

void SmartView::OnDoubleClicked()
{
    // Until event() has applied a first result there is no record to open.
    if (!m_hasResult)
        return;
    switch (m_kind) {
    case FacePanelRules::kFaceKind: {
        if (!m_face)
            return;
        // the captured face goes into face databases of the operator's choice
        AddFaceWidget dialog(this, AddFaceWidget::kFromSnapshot);
        dialog.FillFromSnapshot(*m_face);
        dialog.exec(ZODUD::ShowModalApp);
        break;
    }
    case FacePanelRules::kHumanKind: {
        if (!m_human)
            return;
        HumanBodyDisplay dialog(this);
        dialog.SetDetail(m_human.get());
        dialog.exec(ZODUD::ShowModalApp);
        break;
    }
    case FacePanelRules::kVehicleKind: {
        if (!m_vehicle)
            return;
        VehicleShapeDisplay dialog(this);
        dialog.SetDetail(m_vehicle.get());
        dialog.exec(ZODUD::ShowModalApp);
        break;
    }
    // Plate results end up here, so double-clicking one opens nothing.
    default:
        break;
    }
}

void SmartView::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A QWidget subclass does not draw its style sheet background by itself, so the style is asked
    // to do it.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
