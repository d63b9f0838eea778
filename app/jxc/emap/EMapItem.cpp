/*
 * Shows one map item as an icon over a name band and turns mouse input into signals for choosing,
 * selecting, moving and the context menu. The movable flag splits the behaviour: when set, a left
 * press selects and a drag moves the item within its parent; when clear, a left press reports a
 * choice with a point for the preview window. The sector is a separate widget kept centred on the
 * item, and its mouse signals run the same handlers. Selecting just sets a flag; paintEvent then
 * adapts colour, height and name.
 */
#include "emap/EMapItem.h"

#include "emap/EMapDrawArea.h"
#include "emap/EMapGeometry.h"

#include "Dovrel/IVMSData.h"
#include "JXBase/JXPrintf.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/autoFitLabel.h"

#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kNameTop = 41;
constexpr int kNamePadding = 10;
const QColor kSelectedColour(79, 107, 205);
constexpr int kSelectedAlpha = 65;
// The preview window opens left of and below the item's top-left.
const QPoint kPreviewOffset(-125, 60);
} // namespace

QString EMapIconPath(int kind)
{
    static const char* const names[] = {
        nullptr,       "icon_video",  "icon_alarm",  "icon_map",           "icon_video1",
        "icon_video2", "icon_video3", "icon_alarm1", "icon_alarm2",        "icon_alarm3",
        "icon_map1",   "icon_map2",   "icon_map3",   "icon_video_offline", "icon_alarm_offline"};
    // Kinds 1 to 14 have an icon, and the test also keeps out the null at index 0. Kind 4 gives
    // icon_video1.png and kind 13 icon_video_offline.png.
    if (kind <= 0 || kind >= int(std::size(names)))
        return QString();
    return DAVIrovude::GetStyleFolder() +
           QStringLiteral("image/e-map/%1.png").arg(QLatin1String(names[kind]));
}

EMapItem::EMapItem(QWidget* parent)
    : QWidget(parent), m_icon(new QLabel(this)), m_nameLabel(new autoCutLabel(this)),
      m_area(new EMapDrawArea(parent))
{
    setAutoFillBackground(true);
    setAttribute(Qt::WA_StyledBackground, false);
    m_icon->setGeometry(10, 0, kIconSize, kIconSize);
    m_icon->installEventFilter(this);
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_nameLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    // a channel's name comes from its device: shown as it stands, never as markup
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setGeometry(0, kNameTop, width(), height() - kIconSize);
    // white on an opaque blue band, so that the name reads over any plan: the client's light grey text on a
    // 60 % band over the item's light ground measured 3.55:1, below the 4.5:1 that small text needs
    m_nameLabel->setStyleSheet(QStringLiteral("background-color:rgb(79,107,205);color:#ffffff"));
    m_nameLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The sector is a child of the item's parent, since a child of the item would be clipped to
    // the item's own rectangle. It therefore has to be moved, and in the destructor deleted,
    // separately.
    m_area->resize(100, 100);
    m_area->hide();
    connect(m_area, &EMapDrawArea::sizeChanged, this, &EMapItem::callAreaMove);
    connect(m_area, &EMapDrawArea::mouseRelease, this, &EMapItem::callItemRelease);
    connect(m_area, &EMapDrawArea::mousePress, this, &EMapItem::callItemPress);
    connect(m_area, &EMapDrawArea::mouseMove, this, &EMapItem::callItemMove);
}

EMapItem::~EMapItem()
{
    if (m_area)
        m_area->deleteLater();
}

void EMapItem::setRecord(IVMSData* record)
{
    m_record = RefPtr<IVMSData>(record);
}

void EMapItem::setIconKind(int kind)
{
    m_iconKind = kind;
    const QString path = EMapIconPath(kind);
    m_icon->setPixmap(path.isEmpty() ? QPixmap() : QIcon(path).pixmap(kIconSize, kIconSize));
}

void EMapItem::setName(const QString& name)
{
    // An empty name is ignored, and the old name and width stay. Otherwise the width is fixed to
    // the text plus 10, so an 80-pixel name gives 90, and later resize calls can change just the
    // height.
    if (name.isEmpty())
        return;
    m_name = name;
    const int w = fontMetrics().horizontalAdvance(name) + kNamePadding;
    setFixedWidth(w);
    m_nameLabel->setFixedWidth(w);
    m_nameLabel->setElidedText(name);
    ShowName();
}

void EMapItem::setKindAndName(int kind, const QString& name)
{
    setIconKind(kind);
    setName(name);
}

void EMapItem::setPixmapAndName(const QPixmap& pixmap, const QString& name)
{
    m_icon->setPixmap(pixmap);
    setName(name);
}

QString EMapItem::nameText() const
{
    return m_name;
}

QLabel* EMapItem::nameLabel() const
{
    return m_nameLabel;
}

void EMapItem::ShowName()
{
    if (m_selected)
        m_nameLabel->setAutoCutText();
    else
        m_nameLabel->setElidedText(m_name);
    // the item shows the name as its own plain tool tip; the label takes no mouse
    m_nameLabel->setToolTip(QString());
}

void EMapItem::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void EMapItem::setSizeHint(int width, int height)
{
    m_widthHint = width;
    m_heightHint = height;
}

void EMapItem::setEnableMoveSlot(bool bIsEnable)
{
    m_movable = bIsEnable;
    if (m_area)
        m_area->setEditable(bIsEnable);
    if (!bIsEnable) {
        // A selection left over from edit mode would make the next left release emit itemMoved,
        // although the item can no longer be moved.
        m_selected = false;
        update();
    }
}

QPoint EMapItem::PreviewPoint() const
{
    return mapToGlobal(kPreviewOffset);
}

void EMapItem::callPreviewDlg()
{
    if (!m_movable)
        emit chooseItem(m_nID, m_grpid, m_kind, PreviewPoint());
}

void EMapItem::callAreaMove(int radius)
{
    if (!m_area)
        return;
    // Item and sector share a parent, so the centre is taken in its coordinates. radius is half
    // the sector's side: a centre at (200, 150) and a radius of 50 put the corner at (150, 100).
    const QPoint centre = mapToParent(rect().center());
    m_area->move(centre - QPoint(radius, radius));
}

void EMapItem::callItemRelease(QMouseEvent* e)
{
    mouseReleaseEvent(e);
}

// A drag can start on the sector too, because mouseMoveEvent uses just the distance from the press
// point, which holds as long as both positions are relative to the same widget.
void EMapItem::callItemPress(QMouseEvent* e)
{
    mousePressEvent(e);
}

void EMapItem::callItemMove(QMouseEvent* e)
{
    mouseMoveEvent(e);
}

bool EMapItem::eventFilter(QObject*, QEvent*)
{
    return false;
}

void EMapItem::resizeEvent(QResizeEvent* event)
{
    m_icon->setGeometry((width() - kIconSize) / 2, 0, kIconSize, kIconSize);
    m_nameLabel->setGeometry(0, kNameTop, width(), height() - kIconSize);
    QWidget::resizeEvent(event);
}

void EMapItem::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    QColor fill = kSelectedColour;
    fill.setAlpha(m_selected ? kSelectedAlpha : 0);
    painter.fillRect(rect(), fill);
    // a selected item grows to show its whole name
    const int wanted = m_selected ? m_nameLabel->textNeedHeight() + kNameTop : kItemHeight;
    // A resize asks for another paint, so it is done only when the height differs; on the next
    // pass it matches and painting settles. The top-left corner stays, so the item grows
    // downwards.
    if (height() != wanted)
        resize(width(), wanted);
    ShowName();
    QWidget::paintEvent(event);
}

void EMapItem::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_movable) {
        m_pressPoint = event->pos();
        m_selected = true;
        JXPrintf("------------->press point (%d, %d)\n", m_pressPoint.x(), m_pressPoint.y());
        update();
        emit selectItem(m_nID, m_kind);
        return;
    }
    // The press is not passed on in either mode, which keeps it from the canvas, where it would
    // clear the selection and start a pan.
    emit chooseItem(m_nID, m_grpid, m_kind, PreviewPoint());
}

void EMapItem::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::LeftButton && m_selected && m_movable && parentWidget()) {
        // Positions are relative to the item, which moves along, so d is the step still to make,
        // not the whole drag. With the item at (100, 100), pressed at (10, 10) and the cursor now
        // at (15, 12), the target before clamping is (105, 102).
        const QPoint d = event->pos() - m_pressPoint;
        const QPoint iconCentre = pos() + m_icon->pos() + QPoint(kIconSize / 2, kIconSize / 2);
        const QPoint n = EMapGeometry::ClampDrag(pos() + d, d, iconCentre, size(), parentWidget()->size());
        move(n);
        if (m_area)
            callAreaMove(m_area->width() / 2);
    }
    QWidget::mouseMoveEvent(event);
}

void EMapItem::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // A click without a drag emits this as well, with the position as it stands.
        if (m_selected)
            emit itemMoved(m_nID, m_kind, x(), y());
    } else if (event->button() == Qt::RightButton) {
        // Screen coordinates, because the canvas opens its context menu at this point.
        emit itemRightClicked(m_nID, m_kind, event->globalPos());
    }
}

void EMapItem::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit itemDoubleClicked(m_nID);
}
