/*
 * Shows one face comparison in a tile of fixed size and carries its data from the comparison
 * thread to the GUI thread. SetCompareInfo does the slow work, decoding and formatting, into a
 * local Pending, stores it in m_pending under m_pendingLock and posts a private event. event()
 * then takes the Pending out and fills the labels, so widgets are touched on the GUI thread alone.
 * There is one slot, not a queue: a comparison that arrives before the event has run replaces the
 * one waiting.
 */
#include "face/realtime/FaceCompareView.h"

#include "face/realtime/ElidedTextCache.h"
#include "face/realtime/FacePanelRules.h"
#include "face/realtime/StaticTextLabel.h"

#include "base/OutsidePicture.h"
#include "smart/records/IFaceCompareInfo.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStyleOption>

#include <cstring>

namespace {
constexpr int kIconSize = 20;
constexpr int kSimilaritySize = 40;
constexpr int kElideMargin = 23;
constexpr int kToolTipMs = 10000;
const char kPlaceholder[] = "image:url(:res/default/image/smart/face.jpg);";

// The target size is handed to the decoder, but the result may still differ, so anything not exact
// is stretched here. A null image, or an empty target before any size is known, comes back as it
// is.
QImage Decode(const CPacket* picture, const QSize& size)
{
    const QImage image = OutsidePicture::DecodeRaw(picture->FrameGetData(), picture->FrameGetLength(), size,
                                                   Qt::IgnoreAspectRatio);
    if (image.isNull() || size.isEmpty() || image.size() == size)
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// A zero-terminated UTF-8 text of a fixed field.
QString FieldText(const char* field, size_t size)
{
    // strnlen stops at the field's end, so a field filled to its last byte without a NUL is still
    // read within bounds.
    return QString::fromUtf8(field, static_cast<int>(strnlen(field, size)));
}
} // namespace

int FaceCompareView::EventType()
{
    // once for every tile: a registry entry per tile would run out as columns are made anew
    static const int type = QEvent::registerEventType();
    return type;
}

// All places are computed once, here; no layout moves the labels later. With halfWidth 200 and
// fullWidth 400, a is 200 and c is 200 / 0.875 = 228: the captured picture takes 198 x 226 at (1,
// 1), the library picture the same size at x 201, and the two text rows start at y 229 and 249.
FaceCompareView::FaceCompareView(QWidget* parent, unsigned halfWidth, int fullWidth)
    : QWidget(parent), m_captured(new QLabel(this)), m_library(new QLabel(this)),
      m_time(new StaticTextLabel(this)), m_similarity(new StaticTextLabel(this)),
      m_libraryName(new StaticTextLabel(this)), m_person(new StaticTextLabel(this)),
      m_channel(new StaticTextLabel(this)), m_cameraIcon(new QLabel(this)), m_timeIcon(new QLabel(this)),
      m_faceIcon(new QLabel(this)), m_faceListIcon(new QLabel(this))
{
    setAutoFillBackground(true);
    m_cameraIcon->setPixmap(QPixmap(QStringLiteral(":res/default/image/face/camera.png")));
    m_timeIcon->setPixmap(QPixmap(QStringLiteral(":res/default/image/face/time.png")));
    m_faceIcon->setPixmap(QPixmap(QStringLiteral(":res/default/image/face/faceIcon.png")));
    m_faceListIcon->setPixmap(QPixmap(QStringLiteral(":res/default/image/face/facelist.png")));
    m_similarity->setObjectName(QStringLiteral("simLabel"));
    // read over two light pictures: white on a dark round badge
    m_similarity->setStyleSheet(
        QStringLiteral("QLabel#simLabel { color: #ffffff; background-color: rgba(0, 0, 0, 170); "
                       "border-radius: %1px; }")
            .arg(kSimilaritySize / 2));
    // Without a result the badge would be an empty dark disc over the placeholders; event() shows
    // it with the first comparison.
    m_similarity->hide();
    m_captured->setObjectName(QStringLiteral("capturedPicture"));
    m_library->setObjectName(QStringLiteral("libraryPicture"));
    // names come from the device and the store: shown as they are, never as markup
    for (QLabel* text : {m_time, m_similarity, m_libraryName, m_person, m_channel})
        text->setTextFormat(Qt::PlainText);
    const Qt::Alignment textAlign = Qt::AlignLeft | Qt::AlignVCenter;
    m_time->setAlignment(textAlign);
    m_similarity->setAlignment(Qt::AlignCenter);
    m_libraryName->setAlignment(textAlign);
    m_person->setAlignment(textAlign);

    const int a = static_cast<int>(halfWidth);
    const int b = fullWidth;
    const int c = static_cast<int>(a / FacePanelRules::kPictureRatio);
    m_captured->setGeometry(1, 1, a - 2, c - 2);
    m_library->setGeometry(b - a + 1, 1, a - 2, c - 2);
    // Centred on the seam between the pictures: for a = 200 and c = 228 the corner lies at (180,
    // 94).
    m_similarity->setGeometry(a - kSimilaritySize / 2, c / 2 - kSimilaritySize / 2, kSimilaritySize,
                              kSimilaritySize);
    m_cameraIcon->setGeometry(1, c + 1, kIconSize, kIconSize);
    m_channel->setGeometry(21, c + 1, a - 20, kIconSize);
    m_timeIcon->setGeometry(1, c + 21, kIconSize, kIconSize);
    m_time->setGeometry(21, c + 21, a - 20, kIconSize);
    m_faceIcon->setGeometry(a + 1, c + 1, kIconSize, kIconSize);
    m_person->setGeometry(a + 21, c + 1, a - 20, kIconSize);
    m_faceListIcon->setGeometry(a + 1, c + 21, kIconSize, kIconSize);
    m_libraryName->setGeometry(a + 21, c + 21, a - 20, kIconSize);
    // The badge overlaps both pictures, so it must stay on top of its sibling labels whatever
    // order they were created in.
    m_similarity->raise();

    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    m_captured->setStyleSheet(QLatin1String(kPlaceholder));
    m_library->setStyleSheet(QLatin1String(kPlaceholder));
    // Published once the labels have their geometry; SetCompareInfo reads these copies as its
    // decoding size.
    m_pictureWidth.store(m_captured->width());
    m_pictureHeight.store(m_captured->height());
    // Registers the event type before a comparison can be posted to this tile.
    EventType();
    setObjectName(QStringLiteral("widgetFaceCompareView"));
}

// Decoding and formatting run before the lock is taken, so the GUI thread waits at most for a move
// of the finished data.
void FaceCompareView::SetCompareInfo(IFaceCompareInfo* record)
{
    if (!record)
        return;
    Pending pending;
    pending.ready = true;
    const QSize size(m_pictureWidth.load(), m_pictureHeight.load());
    const CPacket* captured = record->GetOrgPicture();
    // The time comes from the captured picture's frame head; without that picture or its head the
    // time text is empty.
    if (captured) {
        pending.hasCaptured = true;
        pending.captured = Decode(captured, size);
        if (const FRAMEHEAD* head = captured->FrameGetHead())
            pending.time = FacePanelRules::PackedTimeText(head->dateTime);
    }
    // A missing picture leaves its flag false, and event() then keeps the picture already on the
    // label, while the texts are replaced in any case.
    if (const CPacket* library = record->GetComparePicture()) {
        pending.hasLibrary = true;
        pending.library = Decode(library, size);
    }
    const tag_JXSMART_FRAME_FACE_INFO* info = record->GetFaceInfo();
    pending.similarity = FacePanelRules::SimilarityText(info->similarity);
    pending.libraryName = FieldText(info->library, sizeof(info->library));
    pending.person = FieldText(info->name, sizeof(info->name));
    pending.channel = record->GetChannelKey();
    {
        std::lock_guard<std::mutex> lock(m_pendingLock);
        m_pending = std::move(pending);
    }
    // postEvent may be called from any thread and takes ownership of the event, so it is not
    // deleted here.
    QCoreApplication::postEvent(this, new QEvent(static_cast<QEvent::Type>(EventType())));
}

bool FaceCompareView::event(QEvent* event)
{
    if (event->type() != EventType())
        return QWidget::event(event);
    Pending pending;
    {
        std::lock_guard<std::mutex> lock(m_pendingLock);
        // Two comparisons posted in quick succession make two events but leave one Pending: the
        // first event applies the newer data and the second finds nothing ready.
        if (!m_pending.ready)
            return true;
        pending = std::move(m_pending);
        // Moving from m_pending does not clear its plain bool members, so ready would stay true
        // and the next event would apply emptied data. The fresh Pending resets them.
        m_pending = Pending();
    }
    // the placeholders' sheets go once: clearing them again would polish the labels anew each time
    if (pending.hasCaptured) {
        if (!m_captured->styleSheet().isEmpty())
            m_captured->setStyleSheet(QString());
        // A picture that was present but could not be decoded arrives as a null image and clears
        // the label, so the previous face does not stay beside the new texts.
        m_captured->setPixmap(QPixmap::fromImage(pending.captured));
    }
    if (pending.hasLibrary) {
        if (!m_library->styleSheet().isEmpty())
            m_library->setStyleSheet(QString());
        m_library->setPixmap(QPixmap::fromImage(pending.library));
    }
    m_similarity->setText(pending.similarity);
    SetElidedText(m_libraryName, pending.libraryName);
    SetElidedText(m_person, pending.person);
    SetElidedText(m_channel, pending.channel);
    SetElidedText(m_time, pending.time);
    m_similarity->show();
    return true;
}

void FaceCompareView::SetElidedText(QLabel* label, const QString& text)
{
    if (!label)
        return;
    // The four texts share one width, taken from the captured picture and not from their own
    // labels: a 198 pixel picture gives 175.
    ElidedTextCache::Shared().ShowElided(label, text, m_captured->width() - kElideMargin, kToolTipMs);
}

// A QWidget subclass gets its style sheet background and border only if it draws PE_Widget itself.
void FaceCompareView::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
