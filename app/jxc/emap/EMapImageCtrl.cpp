/*
 * Shows one map picture in a scrollable label, keeps the items on it in place through zooming and
 * dragging, and lays the tool widgets over it. Each item stores its place in picture pixels; a
 * zoom rescales the full-size source image, recomputes the items' screen positions from those
 * points and then refreshes the slider and the guider. Mouse, wheel and tools act through setScale
 * or the scroll bars, while item signals come back to slots here that select, move, open or
 * remove. Editing and drops need the page to be set, and loading a picture clears the items, so
 * they are added after it.
 */
#include "emap/EMapImageCtrl.h"

#include "emap/EMapAdjustTool.h"
#include "emap/EMapCanvasHost.h"
#include "emap/EMapControl.h"
#include "emap/EMapDrawArea.h"
#include "emap/EMapGeometry.h"
#include "emap/EMapGuider.h"
#include "emap/EMapItem.h"
#include "emap/SelectPreviewDlg.h"

#include "Dovrel/IVMSData.h"
#include "Dovrel/VMSDBG.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/PreviewDragDropMSg.h"
#include "base/PlainToolTip.h"

#include <QAction>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

namespace {
constexpr uint32_t kLogMask = 0x7fff;
constexpr int kScrollStep = 20;
constexpr int kToolTipMs = 10000;
constexpr int kItemWidth = 60;
const char kRemoveData[] = "delItem";
const char kMapData[] = "delmap";

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

const char kNoMapIcon[] = ":res/default/image/e-map/nomap.png";
const char kGuiderExpand[] = ":res/default/image/preview/btn_gud_expand.png";
const char kGuiderRetract[] = ":res/default/image/preview/btn_gud_retract.png";
constexpr int kNoMapTextHeight = 23;
} // namespace

EMapImageCtrl::EMapImageCtrl(QWidget* parent)
    : QScrollArea(parent), m_label(new QLabel), m_noMapIcon(new QLabel(this)), m_noMapText(new QLabel(this)),
      m_btnAddImage(new QPushButton(this)), m_btnback(new QPushButton(this)),
      m_guiderToggle(new QToolButton(this)), m_control(new EMapControl(this)),
      m_mapAdjustTool(new EMapAdjustTool(this)), m_guider(new EMapGuider(this)),
      m_rubberBand(new QWidget(this)), m_menu(new EMapMenu(this))
{
    setObjectName(QStringLiteral("emapCanvas"));
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setFrameShape(QFrame::NoFrame);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(203, 203, 203));
    setPalette(palette);
    setAutoFillBackground(true);
    // A picture smaller than the viewport is centred, so the label's corner can lie away from the
    // viewport's. Code that turns viewport points into label points has to subtract that offset,
    // as placeItem does.
    setAlignment(Qt::AlignCenter);
    m_label->resize(0, 0);
    m_label->setObjectName(QStringLiteral("emapPicture"));
    // The label was created without a parent; from here the scroll area owns it, and the items
    // parented to the label scroll along with the picture.
    setWidget(m_label);
    m_label->hide();

    m_noMapIcon->setPixmap(QIcon(QLatin1String(kNoMapIcon)).pixmap(70, 70));
    m_noMapIcon->resize(70, 70);
    m_noMapText->setText(Tr("K5210_NoMap"));
    m_noMapText->setAlignment(Qt::AlignCenter);
    m_noMapText->resize(m_noMapText->fontMetrics().horizontalAdvance(m_noMapText->text()) + 15,
                        kNoMapTextHeight);
    m_btnAddImage->setObjectName(QStringLiteral("m_btnAddImage"));
    m_btnAddImage->resize(120, 32);
    m_btnAddImage->setText(Tr("K5209_AddMap"));
    connect(m_btnAddImage, &QPushButton::pressed, this, &EMapImageCtrl::on_pushButton_clicked_AddImage);
    m_btnback->setObjectName(QStringLiteral("m_btnback"));
    m_btnback->resize(120, 30);
    m_btnback->setText(Tr("K5207_BacktolastMap"));
    m_btnback->hide();
    connect(m_btnback, &QPushButton::pressed, this, &EMapImageCtrl::onBacktolastMap);

    m_control->hide();
    connect(m_control, &EMapControl::onDraw, this, &EMapImageCtrl::onDrawRectClicked);
    connect(m_control, &EMapControl::onMenu, this, &EMapImageCtrl::onMenuShowClicked);
    m_rubberBand->setGeometry(0, 0, 0, 0);
    m_rubberBand->setStyleSheet(QStringLiteral("border: 1px solid red; background-color: #44880000"));
    // The band lies under the cursor while it is drawn, so it lets mouse events through to the
    // canvas, which needs them to keep stretching it.
    m_rubberBand->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_menu->hide();
    connect(m_menu, &EMapMenu::onActionTriggered, this, &EMapImageCtrl::onActionTriggered);
    m_mapAdjustTool->setObjectName(QStringLiteral("m_mapAdjustTool"));
    m_mapAdjustTool->resize(66, 211);
    m_mapAdjustTool->hide();
    connect(m_mapAdjustTool, &EMapAdjustTool::btnClicked, this, &EMapImageCtrl::mapAdjustToolBtnClicked);
    connect(m_mapAdjustTool, &EMapAdjustTool::sliderValueChanged, this,
            &EMapImageCtrl::mapAdjustToolSildetValueChanged);
    m_guiderToggle->resize(7, 40);
    m_guiderToggle->setIconSize(QSize(7, 40));
    m_guiderToggle->hide();
    connect(m_guiderToggle, &QToolButton::clicked, this, &EMapImageCtrl::on_btnGuiderIsShow_clicked);
    m_guider->resize(200, 180);
    m_guider->setCanvas(this);
    m_guider->hide();
    connect(m_guider, &EMapGuider::showRectMove, this, &EMapImageCtrl::showRectInGuiderMoved);

    // Runs while m_mapLoaded and m_guiderShown are still false, so it places the overlays but
    // leaves the guider and its toggle hidden.
    layoutOverlays();
    m_guiderPix0 = QPixmap(QLatin1String(kGuiderExpand));
    m_guiderToggle->setIcon(m_guiderPix0);
    m_guiderPix1 = QPixmap(QLatin1String(kGuiderRetract));
}

EMapImageCtrl::~EMapImageCtrl()
{
    // the items' sectors are the label's children too: they go with it
    m_items.clear();
}

// ---- Items ----------------------------------------------------------------------------------------------

bool EMapImageCtrl::addItem(const QString& name, int kind, const EMapPointItem& point, IVMSData* record,
                            bool dropped)
{
    // Being a child of the label, the item scrolls with the picture. It is appended to m_items
    // further down, and addPixmapItem counts on that when it picks the new item with last().
    auto* item = new EMapItem(m_label);
    const int x = static_cast<int>(point.x);
    const int y = static_cast<int>(point.y);
    placeItem(item, x, y, dropped);
    // This call chooses the icon and fixes the width from the name; setKind below sets the kind
    // that findItem, the highlight and the menu filters compare. The two are separate, so
    // setItemIconKind can change the icon without changing what the item counts as.
    item->setKindAndName(kind, name);
    item->setRecord(record);
    item->setKind(kind);
    item->setId(static_cast<int>(point.id));
    item->setGrpid(static_cast<int>(point.groupId));
    item->setToolTip(PlainToolTip(name));
    item->setToolTipDuration(kToolTipMs);
    EMapDrawArea* area = item->fovArea();
    area->setStartAngle(point.startAngle);
    area->setEndAngle(point.endAngle);
    area->resize(2 * point.radius, 2 * point.radius);
    if (m_sectorsShown && kind == EMapKindCamera)
        area->show();
    m_items.append(item);
    connect(item, &EMapItem::itemMoved, this, &EMapImageCtrl::itemMoved);
    connect(item, &EMapItem::selectItem, this, &EMapImageCtrl::selectItem);
    connect(item, &EMapItem::chooseItem, this, &EMapImageCtrl::chooseItem);
    connect(item, &EMapItem::itemRightClicked, this, &EMapImageCtrl::onItemRightClicked);
    connect(item, &EMapItem::itemDoubleClicked, this, &EMapImageCtrl::onItemDoubleClicked);
    connect(this, &EMapImageCtrl::setItemEnableMoveSignal, item, &EMapItem::setEnableMoveSlot);
    item->setSizeHint(item->width(), item->height());
    // Placed a second time because the first call ran before the name had set the width and before
    // the sector had its size. Both are positioned by their size, so this pass gives the final
    // corners: a sector of radius 40 is 80 by 80, and for a drop its corner goes 40 left of and
    // above the point.
    placeItem(item, x, y, dropped);
    // The signal reaches every connected item, the new one included, since its connection is made
    // above. Adding with dropped false therefore fixes all items and enables drawing; adding with
    // dropped true frees them all and disables it.
    setItemsMovable(dropped);
    m_guider->update();
    return true;
}

bool EMapImageCtrl::addPixmapItem(const QString& name, int kind, const EMapPointItem& point, IVMSData* record,
                                  const QPixmap& pixmap, bool dropped)
{
    if (!addItem(name, kind, point, record, dropped))
        return false;
    m_items.last()->setPixmapAndName(pixmap, name);
    return true;
}

bool EMapImageCtrl::setItemIconKind(int index, int kind)
{
    // value() gives null for an index out of range, negative ones included, so the methods that
    // take an index can be handed the -1 of selectedItemIndex.
    EMapItem* item = m_items.value(index);
    if (!item)
        return false;
    item->setIconKind(kind);
    return true;
}

bool EMapImageCtrl::setItemPosition(int index, const QPoint& picturePoint)
{
    EMapItem* item = m_items.value(index);
    if (!item)
        return false;
    placeItem(item, picturePoint.x(), picturePoint.y(), false);
    return true;
}

bool EMapImageCtrl::setItemName(int index, const QString& name)
{
    EMapItem* item = m_items.value(index);
    if (!item)
        return false;
    item->setName(name);
    item->setToolTip(PlainToolTip(name));
    return true;
}

IVMSData* EMapImageCtrl::itemRecord(int index) const
{
    EMapItem* item = m_items.value(index);
    return item ? item->record() : nullptr;
}

// Takes a point in one of two meanings. With inViewport it is where something was dropped, and it
// is turned into label pixels and then divided by the zoom factor; otherwise it is already in
// picture pixels and is scaled for display. Both branches store the picture point, because
// relayoutItems rebuilds the screen position from it after a zoom.
void EMapImageCtrl::placeItem(EMapItem* item, int x, int y, bool inViewport)
{
    if (!item)
        return;
    EMapDrawArea* area = item->fovArea();
    if (inViewport) {
        // a drop point: relative to the label when it lies on it
        const QPoint labelTopLeft = m_label->mapTo(viewport(), QPoint(0, 0));
        const QRect labelRect(labelTopLeft, m_label->size());
        if (labelRect.contains(x, y)) {
            x -= labelTopLeft.x();
            y -= labelTopLeft.y();
        }
        // With the label's corner at (100, 50) and a factor of 2, a drop at (300, 200) becomes
        // (200, 150) on the label and (100, 75) in the picture.
        item->setPicturePos(QPoint(static_cast<int>(x / m_factor), static_cast<int>(y / m_factor)));
        item->move(x - item->width() / 2, y - item->height() / 2);
        area->move(x - area->width() / 2, y - area->height() / 2);
    } else {
        item->setPicturePos(QPoint(x, y));
        item->move(EMapGeometry::TopLeftAt(QPoint(x, y), m_factor, item->size()));
        area->move(EMapGeometry::TopLeftAt(QPoint(x, y), m_factor, area->size()));
    }
    // A name has fixed the width beforehand, and a resize cannot override a fixed width, so for a
    // named item only the height changes here.
    item->resize(kItemWidth, EMapItem::kItemHeight);
    item->show();
    item->raise();
}

// Both id and kind must match, so a camera and a hot zone with the same id are told apart. If the
// pair occurs twice, the first in the list wins.
EMapItem* EMapImageCtrl::findItem(int id, int kind) const
{
    for (EMapItem* item : m_items) {
        if (item->id() == id && item->kind() == kind)
            return item;
    }
    return nullptr;
}

QRect EMapImageCtrl::itemRect(int index) const
{
    EMapItem* item = m_items.value(index);
    return item ? item->geometry() : QRect(0, 0, 0, 0);
}

int EMapImageCtrl::selectedItemIndex() const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i)->isSelected())
            return i;
    }
    return -1;
}

bool EMapImageCtrl::removeItem(int index)
{
    EMapItem* item = m_items.value(index);
    if (!item)
        return false;
    // Both refusals come before anything changes: a group video item needs the page's member right
    // for its group, and an item that the page is animating stays. The user is told only about the
    // missing right.
    IVMSData* record = item->record();
    if (record && record->GetObjectID() == VMS_OBJ_GRP_VIDEO_ITEM && m_page &&
        !m_page->hasMemberRight(record->GetID(), static_cast<uint32_t>(item->grpid()), 0)) {
        ZODUD::NotifierManager::instance().notify(Tr("K2356_Fail"), Tr("K4755_ErrNoPri"), 1,
                                                  QStringLiteral("#"));
        return false;
    }
    if (m_page && m_page->isItemAnimating(item))
        return false;
    m_items.removeAt(index);
    if (item->kind() == EMapKindHotZone && m_page)
        m_page->removeHotZoneLink(static_cast<uint32_t>(item->id()));
    item->hide();
    // Removal can start from the item's own right click: its mouseReleaseEvent emits the signal
    // whose slot runs the menu and ends here. The item is still on the call stack then, so the
    // event loop deletes it later.
    item->deleteLater();
    m_guider->update();
    return true;
}

void EMapImageCtrl::clearItems()
{
    // Sent before the list is emptied, so a directly connected receiver can still reach the items.
    emit SignalClearItems();
    const QList<EMapItem*> items = m_items;
    m_items.clear();
    // later, not at once: a hot zone's own press opens another map, which clears the items
    for (EMapItem* item : items) {
        item->hide();
        item->fovArea()->hide();
        item->deleteLater();
    }
}

// Selects the matching item and deselects the others; a pair that matches nothing, such as the
// (-1, -1) of a press on the canvas, clears the selection. repaint acts at once, and the item's
// paintEvent is where its height and name change to suit the new state.
void EMapImageCtrl::highlightItem(int id, int kind)
{
    for (EMapItem* item : m_items) {
        item->setSelected(item->id() == id && item->kind() == kind);
        item->repaint();
    }
}

// Moving an item and drawing a band both use a left drag, so enabling one disables the other.
void EMapImageCtrl::setItemsMovable(bool movable)
{
    emit setItemEnableMoveSignal(movable);
    m_control->setDrawEnabled(!movable);
}

void EMapImageCtrl::updateFovVisibility()
{
    for (EMapItem* item : m_items)
        item->fovArea()->setVisible(item->kind() == EMapKindCamera && m_sectorsShown && m_camerasShown);
}

// ---- Picture and zoom -----------------------------------------------------------------------------------

bool EMapImageCtrl::loadImage(const QImage& image)
{
    // A null image leads to the state without a map and returns false. The hint widgets for that
    // state are switched by resetToNoMap, which calls in here with an empty image.
    if (image.isNull()) {
        m_picture.reset();
        m_label->hide();
        m_factor = 1.0F;
        m_mapLoaded = false;
        return false;
    }
    return loadPixmap(QPixmap::fromImage(image));
}

// The old items go first, as their points belong to the previous picture. m_mapLoaded and
// m_guiderShown must be set before layoutOverlays, which reads them to show the guider and its
// toggle. The guider's rectangle and the slider come last, once the new size and factor stand.
bool EMapImageCtrl::loadPixmap(const QPixmap& pixmap)
{
    clearItems();
    m_picture = std::make_unique<QImage>(pixmap.toImage());
    m_label->resize(pixmap.size());
    m_label->setPixmap(pixmap);
    m_label->show();
    m_guider->setPictureSize(pixmap.width(), pixmap.height());
    m_factor = 1.0F;
    m_mapLoaded = true;
    m_btnAddImage->hide();
    m_noMapText->hide();
    m_noMapIcon->hide();
    m_mapAdjustTool->show();
    m_control->show();
    m_guiderShown = true;
    // The thumbnail is stretched to fill the guider in both directions, whatever the picture's
    // shape. showRectInGuiderMoved relies on this when it scales x and y each by its own ratio.
    m_guider->setThumbnail(pixmap.scaled(m_guider->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    layoutOverlays();
    m_guider->updateShowRect();
    SetSliderFromFactor();
    return true;
}

void EMapImageCtrl::resetToNoMap()
{
    // Comes first because it clears m_mapLoaded, by which layoutOverlays then hides the guider
    // toggle.
    loadImage(QImage());
    m_btnAddImage->show();
    m_noMapText->show();
    m_noMapIcon->show();
    m_guiderShown = false;
    layoutOverlays();
    showMapTools(false);
}

void EMapImageCtrl::showMapTools(bool show)
{
    m_mapAdjustTool->setVisible(show);
    m_control->setVisible(show);
    m_guiderShown = show;
    if (!show) {
        // the button follows the menu, so the next map's first click opens it
        m_menu->hide();
        m_control->menuButton()->setChecked(false);
    }
    layoutOverlays();
    m_btnAddImage->setVisible(!show);
    m_noMapText->setVisible(!show);
    m_noMapIcon->setVisible(!show);
}

void EMapImageCtrl::showBackButton(bool show)
{
    m_btnback->setVisible(show);
    if (show)
        m_btnback->raise();
}

// The clamped factor is the one kept, so asking for more than the limit yields the limit and still
// returns true; false means there is no picture to scale. Items, slider and guider are updated
// only after the label has its new size.
bool EMapImageCtrl::setScale(float factor)
{
    if (!m_picture || m_picture->isNull())
        return false;
    m_factor = EMapGeometry::ClampFactor(factor);
    const QSize scaled(static_cast<int>(m_picture->width() * m_factor),
                       static_cast<int>(m_picture->height() * m_factor));
    // always from the picture at 100 %, never from a scaled copy
    const QPixmap pixmap =
        QPixmap::fromImage(m_picture->scaled(scaled, Qt::KeepAspectRatio, Qt::FastTransformation));
    m_label->setPixmap(pixmap);
    // The label takes the pixmap's own size, because keeping the aspect ratio can give a result
    // slightly different from the size asked for.
    m_label->resize(pixmap.size());
    relayoutItems();
    SetSliderFromFactor();
    m_guider->updateShowRect();
    return true;
}

// Zooms while holding the picture point under anchor in place. That point is worked out in picture
// pixels before scaling, then the bars are set so that it falls under anchor again. With a picture
// 1000 wide at factor 1, a scroll of 100 and an anchor at 200, px is 300; at factor 2 the new
// scroll is 300 * 2 - 200 = 400.
bool EMapImageCtrl::zoomAt(float factor, const QPoint& anchor)
{
    // Read before setScale, because resizing the label changes the bars' ranges and can alter
    // their values.
    const int h0 = horizontalScrollBar()->value();
    const int v0 = verticalScrollBar()->value();
    const int labelWidth = m_label->width();
    const double k = labelWidth > 0 && m_picture ? double(m_picture->width()) / labelWidth : 1.0;
    const int px = static_cast<int>((anchor.x() + h0) * k);
    const int py = static_cast<int>((anchor.y() + v0) * k);
    const bool result = setScale(factor);
    // k and k2 are picture pixels per label pixel before and after. If they are equal the label
    // kept its size and the bars are left alone, as they are in a direction where the whole label
    // fits.
    const double k2 = m_label->width() > 0 && m_picture ? double(m_picture->width()) / m_label->width() : 1.0;
    const int nh = static_cast<int>(px * factor - anchor.x());
    const int nv = static_cast<int>(py * factor - anchor.y());
    if (k2 != k && width() < m_label->width())
        horizontalScrollBar()->setValue(std::abs(nh));
    if (k2 != k && height() < m_label->height())
        verticalScrollBar()->setValue(std::abs(nv));
    m_savedH = horizontalScrollBar()->value();
    m_savedV = verticalScrollBar()->value();
    m_guider->updateShowRect();
    return result;
}

// Each item is placed afresh from its picture point, so repeated zooming does not add up rounding
// errors. The corner is computed from the size hint recorded when the item was added or last
// moved, and the sector is then centred on the item.
void EMapImageCtrl::relayoutItems()
{
    for (EMapItem* item : m_items) {
        item->move(EMapGeometry::TopLeftAt(item->picturePos(), m_factor,
                                           QSize(item->widthHint(), item->heightHint())));
        item->callAreaMove(item->fovArea()->width() / 2);
    }
}

void EMapImageCtrl::SetSliderFromFactor()
{
    m_mapAdjustTool->setSliderValue(EMapGeometry::SliderValue(m_factor));
}

// ---- Slots ----------------------------------------------------------------------------------------------

void EMapImageCtrl::on_pushButton_clicked_AddImage()
{
    if (m_page)
        m_page->setAddPicResult(m_page->AddPic());
}

void EMapImageCtrl::mapAdjustToolBtnClicked(int type)
{
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    switch (type) {
    case EMapAdjustTool::Up:
        // The result is held within the bar's range: from 10, one step of 20 up gives 0, not -10.
        v->setValue(std::max(v->minimum(), v->value() - kScrollStep));
        break;
    case EMapAdjustTool::Left:
        h->setValue(std::max(h->minimum(), h->value() - kScrollStep));
        break;
    case EMapAdjustTool::Fit:
        // Goes to 100 %, whatever the size of the viewport.
        setScale(1.0F);
        break;
    case EMapAdjustTool::Right:
        h->setValue(std::min(h->maximum(), h->value() + kScrollStep));
        break;
    case EMapAdjustTool::Down:
        v->setValue(std::min(v->maximum(), v->value() + kScrollStep));
        break;
    default:
        break;
    }
}

void EMapImageCtrl::mapAdjustToolSildetValueChanged(int value)
{
    // The slider counts in steps of kFactorStep, so the product is the zoom factor. There is no
    // cursor position to zoom at, so the middle of the canvas serves as the anchor.
    zoomAt(value * EMapGeometry::kFactorStep, QPoint(width() / 2, height() / 2));
}

void EMapImageCtrl::on_btnGuiderIsShow_clicked()
{
    const QRect frame = geometry();
    const int right = frame.width() - 1;
    const int bottom = frame.height() - 1;
    // The guider's actual visibility picks the branch, and m_guiderShown is set to match, so that
    // the next layoutOverlays, after a resize for instance, keeps the user's choice.
    if (m_guider->isVisible()) {
        m_guider->hide();
        m_guiderShown = false;
        m_guiderToggle->move(m_guiderToggle->x() + m_guider->width() - m_guiderToggle->width() + 1,
                             m_guiderToggle->y());
        m_guiderToggle->setIcon(m_guiderPix1);
        return;
    }
    m_guiderShown = true;
    m_guider->move(right - m_guider->width(), bottom - m_guider->height());
    m_guider->show();
    m_guider->raise();
    m_guiderToggle->move(m_guider->x() - m_guiderToggle->width(), m_guider->geometry().bottom() -
                                                                      m_guider->height() / 2 -
                                                                      m_guiderToggle->height() / 2);
    m_guiderToggle->setIcon(m_guiderPix0);
}

void EMapImageCtrl::showRectInGuiderMoved(int x, int y)
{
    if (m_guider->width() <= 0 || m_guider->height() <= 0)
        return;
    // x and y are guider pixels, and the ratio of label to guider turns them into scroll values:
    // with a guider 200 wide and a label 1600 wide, x = 50 scrolls to 400. Multiplying first keeps
    // the integer division from losing the fraction.
    horizontalScrollBar()->setValue(x * m_label->width() / m_guider->width());
    verticalScrollBar()->setValue(y * m_label->height() / m_guider->height());
}

// x and y are the item's top-left corner on the label. They are turned back into a picture point
// using the item's present size; without this the next zoom would put the item back where it was
// before the drag. The size hint is renewed too, so relayoutItems works with the same size.
void EMapImageCtrl::itemMoved(int nID, int type, int x, int y)
{
    EMapItem* item = findItem(nID, type);
    if (!item)
        return;
    item->setSizeHint(item->width(), item->height());
    item->setPicturePos(EMapGeometry::PicturePointOf(QPoint(x, y), item->size(), m_factor));
    m_guider->update();
}

void EMapImageCtrl::selectItem(int nID, int type)
{
    highlightItem(nID, type);
}

// A camera leads to showPreview and a hot zone to showMap; a choice of another kind ends here.
void EMapImageCtrl::chooseItem(int nID, int grpid, int type, QPoint pos)
{
    if (type == EMapKindCamera)
        emit showPreview(nID, grpid, pos);
    else if (type == EMapKindHotZone)
        emit showMap(nID);
}

void EMapImageCtrl::onItemRightClicked(int nID, int type, QPoint pos)
{
    if (!m_page || !m_page->isEditing())
        return;
    // The highlight ties the menu to the item: on_removeImage_triggered receives just the action
    // and removes whichever item is selected. exec blocks until the menu closes, so the menu can
    // live on the stack.
    highlightItem(nID, type);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("emapItemMenu"));
    QAction* remove = menu.addAction(QCoreApplication::translate("QObject", "Remove"));
    remove->setData(QString::fromLatin1(kRemoveData));
    connect(&menu, &QMenu::triggered, this, &EMapImageCtrl::on_removeImage_triggered);
    menu.exec(pos);
}

void EMapImageCtrl::on_removeImage_triggered(QAction* action)
{
    const QString data = action ? action->data().toString() : QString();
    if (data == QLatin1String(kMapData) || data != QLatin1String(kRemoveData))
        return;
    const int answer = ZODUD::MessageBox::Warning(this, Tr("K0008_Delete"), Tr("K5217_ConfirmDelItem"),
                                                  QMessageBox::Yes | QMessageBox::No);
    // If nothing is selected by the time the question is answered, the index is -1 and removeItem
    // returns false.
    if (answer == QMessageBox::Yes)
        removeItem(selectedItemIndex());
}

void EMapImageCtrl::onDrawRectClicked(bool checked)
{
    m_drawMode = checked;
}

void EMapImageCtrl::onMenuShowClicked(bool checked)
{
    const int right = width() - 1;
    // Puts the menu right under the control bar, which layoutOverlays places at y 10 with a height
    // of 30. The position is worked out at each click because layoutOverlays does not move the
    // menu.
    m_menu->setGeometry(right - 160, 41, 150, 100);
    m_menu->setVisible(checked);
    if (checked)
        m_menu->raise();
}

// Finds the switch by comparing translated texts, so the menu's entries must carry what Tr returns
// for these keys at that moment; an unknown text changes nothing. A camera's sector needs both the
// camera and the field-of-view switch on, so hiding the cameras hides their sectors as well.
void EMapImageCtrl::onActionTriggered(QString text, bool checked)
{
    if (text == Tr("K9813_Map_CameraHotSpot")) {
        for (EMapItem* item : m_items) {
            if (item->kind() != EMapKindCamera)
                continue;
            m_camerasShown = checked;
            item->setVisible(checked);
            item->fovArea()->setVisible(checked && m_sectorsShown);
        }
    } else if (text == Tr("K9814_Map_AlarmInputHotSpot")) {
        for (EMapItem* item : m_items) {
            if (item->kind() == EMapKindAlarmIn)
                item->setVisible(checked);
        }
    } else if (text == Tr("K9815_Map_HotArea")) {
        for (EMapItem* item : m_items) {
            if (item->kind() == EMapKindHotZone)
                item->setVisible(checked);
        }
    } else if (text == Tr("K9816_Map_CameraFOV")) {
        for (EMapItem* item : m_items) {
            m_sectorsShown = checked;
            item->fovArea()->setVisible(item->kind() == EMapKindCamera && checked && m_camerasShown);
        }
    }
}

// ---- Mouse, wheel, drops --------------------------------------------------------------------------------

void EMapImageCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_leftPressed = true;
        // The press point and scroll positions are frozen here; mouseMoveEvent measures the pan
        // from them, not from the previous move.
        m_pressPoint = m_currentPoint = event->pos();
        m_savedH = horizontalScrollBar()->value();
        m_savedV = verticalScrollBar()->value();
    }
    highlightItem(-1, -1);
    QScrollArea::mousePressEvent(event);
}

void EMapImageCtrl::mouseMoveEvent(QMouseEvent* event)
{
    // m_leftPressed is set by a press that reached the canvas, so a drag begun on an item, which
    // keeps its press to itself, pans nothing. Draw mode takes the drag ahead of panning.
    if (event->buttons() == Qt::LeftButton && m_leftPressed) {
        if (m_drawMode) {
            m_currentPoint = event->pos();
            // normalized() keeps the rectangle valid when the drag goes left or up: from (200,
            // 150) to (100, 50) it starts at (100, 50).
            m_rubberBand->setGeometry(QRect(m_pressPoint, m_currentPoint).normalized());
            m_rubberBand->raise();
        } else if (m_mapLoaded) {
            QScrollBar* h = horizontalScrollBar();
            QScrollBar* v = verticalScrollBar();
            // The picture follows the cursor, so the bar moves against it: saved at 100, pressed
            // at x 300 and now at 250, it goes to 150.
            h->setValue(std::max(0, std::min(h->maximum(), m_savedH + m_pressPoint.x() - event->pos().x())));
            v->setValue(std::max(0, std::min(v->maximum(), m_savedV + m_pressPoint.y() - event->pos().y())));
            m_guider->updateShowRect();
        }
    }
    QScrollArea::mouseMoveEvent(event);
}

void EMapImageCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QScrollArea::mouseReleaseEvent(event);
        return;
    }
    SelectPreviewDlg picker(this);
    if (m_leftPressed && m_drawMode) {
        // An item is offered when its top-left corner lies in the band, both taken in canvas
        // coordinates. This has to happen before the band is reset below.
        const QRect band = m_rubberBand->geometry();
        for (EMapItem* item : m_items) {
            if (band.contains(item->mapTo(this, QPoint(0, 0))))
                picker.OfferItem(item);
        }
    }
    m_leftPressed = false;
    m_pressPoint = m_currentPoint = QPoint(0, 0);
    m_rubberBand->setGeometry(QRect(QPoint(0, 0), QPoint(0, 0)));
    m_savedH = horizontalScrollBar()->value();
    m_savedV = verticalScrollBar()->value();
    // The picker opens outside edit mode only, and after the drag state and the band are reset,
    // since exec runs its own event loop while the canvas stays on screen.
    if (picker.OfferedCount() > 0 && m_page && !m_page->isEditing()) {
        picker.exec(ZODUD::ShowModalWindow);
        m_control->setDrawChecked(false);
    }
    QScrollArea::mouseReleaseEvent(event);
}

void EMapImageCtrl::wheelEvent(QWheelEvent* event)
{
    if (!m_mapLoaded || m_drawMode)
        return;
    // The base class is not called, so the wheel zooms and does not scroll. The cursor is the
    // anchor, which keeps the spot under it in view.
    zoomAt(EMapGeometry::WheelFactor(m_factor, event->angleDelta().y()), event->position().toPoint());
    event->accept();
}

void EMapImageCtrl::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    m_btnback->move(40, 30);
    // The text is placed first because the button and the icon are set out from it. In a canvas
    // 400 high the 23-pixel text covers 188 to 210, so the button starts at 228 and the icon at
    // 113. The 120 and 70 below are the sizes given in the constructor.
    m_noMapText->move((width() - m_noMapText->width()) / 2, (height() - m_noMapText->height()) / 2);
    m_btnAddImage->move((width() - 120) / 2, m_noMapText->geometry().bottom() + 18);
    m_noMapIcon->move((width() - 70) / 2, m_noMapText->y() - 75);
    layoutOverlays();
    if (m_mapLoaded)
        m_guider->updateShowRect();
}

void EMapImageCtrl::changeEvent(QEvent* event)
{
    // Texts fetched through Tr keep their old language until they are set again, which is done
    // here when Qt announces a new translation.
    if (event->type() == QEvent::LanguageChange) {
        m_btnAddImage->setText(Tr("K5209_AddMap"));
        m_btnback->setText(Tr("K5207_BacktolastMap"));
        m_noMapText->setText(Tr("Click here to add a map!"));
        m_noMapText->resize(m_noMapText->fontMetrics().horizontalAdvance(m_noMapText->text()),
                            kNoMapTextHeight);
        m_noMapText->move(m_btnAddImage->x() - m_noMapText->width() - 5, m_btnAddImage->y() + 2);
    }
    QScrollArea::changeEvent(event);
}

// The overlays are children of the canvas, not of the label, so they stay put while the picture
// scrolls and must be placed again after a resize. At a width of 800 the shown guider starts at
// 599 with its 7-pixel toggle at 592; with the guider hidden the toggle goes to 793, flush with
// the edge.
void EMapImageCtrl::layoutOverlays()
{
    const int right = width() - 1;
    const int bottom = height() - 1;
    m_mapAdjustTool->setGeometry(width() - 62, bottom - 300, 66, 211);
    m_guider->setGeometry(right - 200, bottom - 180, 200, 180);
    m_control->setGeometry(right - 160, 10, 150, 30);
    if (m_guiderShown) {
        m_guider->show();
        m_guider->raise();
        m_guiderToggle->move(m_guider->x() - m_guiderToggle->width(),
                             m_guider->y() + m_guider->height() / 2 - m_guiderToggle->height() / 2);
    } else {
        m_guiderToggle->move(right - 6, bottom - m_guider->height() / 2 - m_guiderToggle->height() / 2);
        m_guider->hide();
    }
    m_guiderToggle->setVisible(m_mapLoaded);
    // These come last so that the tools end up above the guider, which may just have been raised
    // itself.
    m_guiderToggle->raise();
    m_control->raise();
    m_mapAdjustTool->raise();
}

bool EMapImageCtrl::AcceptsDrag(const QString& text) const
{
    if (!m_page || !m_page->isEditing() || !m_mapLoaded)
        return false;
    RefPtr<PreviewDragDropMSg> message(new PreviewDragDropMSg());
    if (message->LoadJsonString(text.toUtf8()) != 0)
        VMSDBG_Printf_f(kLogMask, 2, "EMapImageCtrl::dragMoveEvent", "!OnAddChannel- error data\n");
    // a message naming nothing is refused
    if (message->GetIDs().isEmpty())
        return false;
    // The dragged ids must also come from the group the page is currently on.
    return int(message->GetGroupId()) == m_page->currentGroupId();
}

void EMapImageCtrl::dragEnterEvent(QDragEnterEvent* event)
{
    // Only the mode is tested on entry. Qt sends no move events for a drag whose entry was
    // refused, so the text is left to dragMoveEvent, which tests it on each move.
    if (m_page && m_page->isEditing() && m_mapLoaded)
        event->acceptProposedAction();
    else
        event->ignore();
}

void EMapImageCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    if (AcceptsDrag(event->mimeData()->text()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void EMapImageCtrl::dropEvent(QDropEvent* event)
{
    if (!m_mapLoaded || !m_page || !m_page->isEditing())
        return;
    // the area hands the viewport's drops on in viewport coordinates
    const QPoint at = event->pos();
    const QRect labelRect(m_label->mapTo(viewport(), QPoint(0, 0)), m_label->size());
    // The ground beside the picture takes no drop, as a point there has no place in picture
    // pixels.
    if (!labelRect.contains(at))
        return;
    event->acceptProposedAction();
    // The point goes on in viewport coordinates, the form placeItem expects when inViewport is
    // true.
    m_page->OnAddItem(at, event->mimeData()->text());
}
