#include "lpr/tile/LprView.h"

#include "lpr/tile/ILprPanelMediator.h"
#include "lpr/tile/LprInfoSnapshot.h"
#include "lpr/tile/LprViewRules.h"
#include "smart/records/ILicencePlateInfo.h"
#include "ui_LprView.h"

#include "base/OutsidePicture.h"
#include "base/PictureLoader.h"

#include "VAZavu/CPacket.h"
#include "VAZavu/IJXSmartFrame.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPainter>
#include <QPixmap>

namespace {
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

constexpr int kTextPoints = 9;

// A label not laid out yet takes a picture no larger than this.
constexpr int kUnlaidWidth = 640;
constexpr int kUnlaidHeight = 360;

// A picture packet decoded as a label with scaled contents paints it at width x height (a label not laid
// out yet: within kUnlaidWidth x kUnlaidHeight); null without a packet or for a picture that is refused.
QImage DecodedAsPainted(const CPacket* packet, int width, int height)
{
    if (!packet || packet->FrameGetLength() <= 0)
        return QImage();
    if (width <= 0 || height <= 0)
        return OutsidePicture::Decode(packet->FrameGetBuffer(), QSize(kUnlaidWidth, kUnlaidHeight));
    const QSize box(width, height);
    QImage image = OutsidePicture::Decode(packet->FrameGetBuffer(), box, Qt::IgnoreAspectRatio);
    // a smaller picture is brought up to the label here, so that painting the tile scales nothing
    if (!image.isNull() && image.size() != box)
        image = image.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}
} // namespace

LprView::LprView(QWidget* parent)
    : QWidget(parent), m_ui(new Ui::LprView), m_snapshot(new LprInfoSnapshot()),
      m_objectLoader(new PictureLoader(this)), m_secondLoader(new PictureLoader(this))
{
    SetUp();
}

LprView::LprView(ILprPanelMediator* mediator, QWidget* parent) : LprView(parent)
{
    m_mediator = mediator;
    m_check = new QCheckBox(this);
    m_check->setObjectName(QStringLiteral("chkExport"));
    m_check->hide();
    connect(m_check, &QCheckBox::stateChanged, this, [this](int state) {
        if (m_mediator)
            m_mediator->OnViewChecked(this, state == Qt::Checked);
    });
}

LprView::~LprView()
{
    // the tile's own snapshot goes with it; copies handed out live on through their count
    m_snapshot->Release();
    delete m_ui;
}

void LprView::SetUp()
{
    m_ui->setupUi(this);
    m_ui->labCar->setPixmap(
        QPixmap(QStringLiteral(":res/default/image/controlpanel/btn_VehicleManagement.png"))
            .scaled(kPlaceholderSize, kPlaceholderSize));
    m_ui->labStrChan->setToolTip(Tr("K9234_ANPR_ChannelName"));
    m_ui->labStrPlate->setToolTip(Tr("K9235_ANPR_Plate"));
    m_ui->labStrTime->setToolTip(Tr("K9236_ANPR_CapturedTime"));
    m_ui->labStrChan->setPixmap(QPixmap(QStringLiteral(":res/default/image/anpr/chnname.png")));
    m_ui->labStrPlate->setPixmap(QPixmap(QStringLiteral(":res/default/image/anpr/plate.png")));
    m_ui->labStrTime->setPixmap(QPixmap(QStringLiteral(":res/default/image/anpr/time.png")));
    // where the family is not installed the font system substitutes one, glyph by glyph
    QFont font = m_ui->labChan->font();
    font.setFamily(QStringLiteral("Microsoft YaHei"));
    font.setPointSize(kTextPoints);
    for (QLabel* label : {static_cast<QLabel*>(m_ui->labChan), static_cast<QLabel*>(m_ui->labTime),
                          static_cast<QLabel*>(m_ui->labPlate)})
        label->setFont(font);
    m_ui->labAlarm->hide();
    // Every panel sizes its tiles from outside (ignored or fixed size policy), so what a tile shows never
    // moves the panel: the tile places its stack itself, and a new plate re-lays the tile's inside only
    // instead of the whole page around it.
    layout()->setEnabled(false);
    m_ui->labSmall->installEventFilter(this);
    m_ui->labBig->installEventFilter(this);
    Clear();
    setAutoFillBackground(true);
}

void LprView::SetInfo(ISmartInfo* record)
{
    auto* plate = dynamic_cast<ILicencePlateInfo*>(record);
    if (!plate)
        return;
    const CJXTime& time = plate->GetTime();
    const QString timeText = LprViewRules::TimeOfDay(time.GetHour(), time.GetMinute(), time.GetSecond());
    // decoded here, on the blending thread, straight to the size the labels paint: the GUI thread only
    // turns ready images into pixmaps, and the tile keeps no picture larger than it shows
    const CPacket* object = plate->GetObjectPicture();
    const CPacket* extended = plate->GetExtPicture();
    const QImage shownSmall = DecodedAsPainted(object, m_smallWidth.load(), m_smallHeight.load());
    const QImage shownBig = DecodedAsPainted(extended, m_bigWidth.load(), m_bigHeight.load());
    const CPacket* scene = plate->GetScenePicture();
    const QByteArray sceneBytes =
        scene && OutsidePicture::Inspect(scene->FrameGetBuffer()).verdict == OutsidePicture::Verdict::Ok
            ? scene->FrameGetBuffer()
            : QByteArray();
    const tag_JXSMART_FRAME_LPROBJ* block = plate->GetPlateAttr();
    {
        CJXGuard guard(m_lock);
        // a missing picture keeps the one before; a picture that came but is refused or does not decode
        // leaves its place empty, never the earlier car's picture under this plate
        if (object)
            m_snapshot->objectPicture = shownSmall;
        if (extended)
            m_snapshot->secondPicture = shownBig;
        if (scene) {
            m_snapshot->sceneBytes = sceneBytes;
            m_snapshot->scene64.clear();
        }
        m_snapshot->captureTime = timeText;
        m_snapshot->captured = time.ToQDateTime();
        m_snapshot->textA = plate->GetTextA();
        m_snapshot->textB = plate->GetTextB();
        m_snapshot->channel = plate->GetChnName();
        m_snapshot->deviceId = plate->GetDevID();
        m_snapshot->channelIndex = plate->GetChnIndex();
        m_snapshot->listType = plate->GetListType();
        m_snapshot->plateObjectText = QString::fromUtf8(
            block->country, static_cast<int>(qstrnlen(block->country, sizeof(block->country))));
        m_snapshot->plateNumber = QString::fromUtf8(
            block->number, static_cast<int>(qstrnlen(block->number, sizeof(block->number))));
        m_snapshot->listText = LprViewRules::ListText(m_snapshot->listType, block);
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            Refresh();
            SetContentShown(true);
        },
        Qt::QueuedConnection);
}

void LprView::SetSnapshot(const LprInfoSnapshot* snapshot)
{
    if (!snapshot)
        return;
    m_objectLoader->Cancel();
    m_secondLoader->Cancel();
    {
        CJXGuard guard(m_lock);
        m_snapshot->CopyFrom(*snapshot);
    }
    Refresh();
    SetContentShown(true);
}

void LprView::LoadPictures(const QByteArray& object64, const QByteArray& second64, const QSize& box)
{
    const auto load = [this, box](PictureLoader* loader, const QByteArray& text,
                                  QImage LprInfoSnapshot::*kept) {
        loader->Run([text, box] { return OutsidePicture::Decode(QByteArray::fromBase64(text), box); },
                    [this, kept](const QImage& picture) {
                        {
                            CJXGuard guard(m_lock);
                            m_snapshot->*kept = picture;
                        }
                        Refresh();
                    });
    };
    load(m_objectLoader, object64, &LprInfoSnapshot::objectPicture);
    load(m_secondLoader, second64, &LprInfoSnapshot::secondPicture);
}

void LprView::Refresh()
{
    CJXGuard guard(m_lock);
    m_ui->labChan->setText(m_snapshot->channel);
    m_ui->labPlate->setText(m_snapshot->plateNumber);
    m_ui->labTime->setText(m_snapshot->captureTime);
    m_ui->labSmall->setPixmap(QPixmap::fromImage(m_snapshot->objectPicture));
    m_ui->labBig->setPixmap(QPixmap::fromImage(m_snapshot->secondPicture));
    const QString elided = m_ui->labAlarm->fontMetrics().elidedText(m_snapshot->listText, Qt::ElideRight,
                                                                    m_ui->labAlarm->width());
    // the list's colour comes from the label's style, the device's names stay plain text
    m_ui->labAlarm->setText(elided);
    // a style sheet set again polishes the label and lays the whole page out anew: only when it changes
    const QString style = LprViewRules::ListStyle(m_snapshot->listType);
    if (m_ui->labAlarm->styleSheet() != style)
        m_ui->labAlarm->setStyleSheet(style);
    m_ui->labAlarm->setToolTip(elided != m_snapshot->listText ? m_snapshot->listText : QString());
}

void LprView::Clear()
{
    m_ui->labSmall->setPixmap(QPixmap());
    m_ui->labBig->setPixmap(QPixmap());
    const QString empty = QStringLiteral("--");
    m_ui->labChan->setText(empty);
    m_ui->labPlate->setText(empty);
    m_ui->labTime->setText(empty);
    m_ui->labAlarm->setText(empty);
    SetContentShown(false);
}

void LprView::SetContentShown(bool shown)
{
    m_hasContent = shown;
    m_ui->stackedWidget->setCurrentIndex(shown ? 0 : 1);
}

LprInfoSnapshot* LprView::GetSnapshotCopy() const
{
    CJXGuard guard(m_lock);
    return m_snapshot->Duplicate();
}

void LprView::OpenDetail()
{
    if (m_mediator && m_hasContent)
        m_mediator->OpenDetail(this);
}

void LprView::SetSelected(bool selected)
{
    m_selected = selected;
    update();
}

void LprView::SetCheckable(bool checkable)
{
    if (!m_check)
        return;
    if (checkable) {
        m_check->move(width() - kCheckBoxInset, 0);
        m_check->show();
        m_check->raise();
    } else {
        m_check->setChecked(false);
        m_check->hide();
    }
}

void LprView::SetListLabelShown(bool shown)
{
    m_ui->labAlarm->setVisible(shown);
    Refresh();
}

bool LprView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_ui->labSmall) {
            m_smallWidth.store(m_ui->labSmall->width());
            m_smallHeight.store(m_ui->labSmall->height());
        } else if (watched == m_ui->labBig) {
            m_bigWidth.store(m_ui->labBig->width());
            m_bigHeight.store(m_ui->labBig->height());
        }
    }
    return QWidget::eventFilter(watched, event);
}

void LprView::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (m_mediator)
        m_mediator->OnViewSelected(this);
}

void LprView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
    OpenDetail();
}

void LprView::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!m_selected)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QBrush(Qt::red), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void LprView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_ui->stackedWidget->setGeometry(rect().marginsRemoved(layout()->contentsMargins()));
    if (m_check && m_check->isVisible())
        m_check->move(width() - kCheckBoxInset, 0);
    // the list text is cut again for the new width
    QMetaObject::invokeMethod(this, &LprView::Refresh, Qt::QueuedConnection);
}
