/*
 * Builds the picker's button groups, keeps their visibility and mark in step with the opener, and
 * turns clicks into signals. InitUi sorts the form's buttons into four vectors, and from then on a
 * button's position in its vector stands for a layout: a standard, corridor or panoramic id, or a
 * place in the server's list of customised layouts. PopUpAbove is the usual way in: it places the
 * window, applies the limit, counts and marks the customised layouts and then shows the picker.
 * The mark is a dynamic property on the buttons, which the event filter reads when a button
 * paints.
 */
#include "preview/layout/ViewSelectWnd.h"

#include "preview/layout/LayoutIcon.h"
#include "preview/layout/PreviewLayoutRules.h"
#include "ui_ViewSelectWnd.h"

#include "base/DataServer.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataPanelLayout.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/DAVIrovude.h"
#include "base/PlainToolTip.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QToolButton>

#include <iterator>

namespace {
// Name of the dynamic property that carries the mark. It is separate from Qt's checked state,
// which a click toggles; the underline and MarkedButton go by this property alone.
constexpr char kSelected[] = "selected";
constexpr int kToolTipMs = 10000;
constexpr int kMarkWidth = 2;
constexpr int kDefaultLimit = 128;
constexpr int kWidestLayout = 256;
constexpr int kGrid256 = 16;
constexpr int kPickerLeft = 145;
constexpr int kPickerWidth = 300;
constexpr int kPickerHeight = 300;
constexpr int kPickerAbove = 50;
// Runs parallel to m_standard: the id at position i belongs to the button at position i. Both hold
// 15 entries, and loops over m_standard index this table unchecked, so a new standard layout has
// to be added to both at the same place.
const uint32_t kStandardIds[] = {1, 4, 5, 6, 8, 9, 13, 16, 20, 25, 32, 36, 64, 128, 256};

// The picture of the resource bundle where it has one; the bundle carries none of these pictures, so the
// buttons draw their layout's shape instead.
QIcon Picture(const QString& name, const QIcon& drawn)
{
    const QString path = QStringLiteral(":res/default/image/preview/") + name;
    return QFile::exists(path) ? QIcon(path) : drawn;
}

// The icon of a predefined id: its layout's shape; 256 windows as a 16 x 16 grid.
QIcon DrawnIconOf(uint32_t id)
{
    if (const SplitLayout* layout = GetSplitLayout(static_cast<int>(id)))
        return LayoutIcon(*layout);
    // Reached by an id that has no split layout; 16 x 16 gives the 256 cells of the widest
    // standard button.
    SplitLayout grid;
    grid.SetGrid(kGrid256, kGrid256, true);
    return LayoutIcon(grid);
}

// Ten ids in a row from kCorridorFirst have picture names of their own, four corridor and then six
// panoramic; the panoramic names fit only while kPanoramicFirst is kCorridorFirst + 4. So
// kCorridorFirst + 1 looks for ico-Corridor4.png, while 16 looks for ico-16.png.
QIcon IconOf(uint32_t id)
{
    static const char* const kSpecial[] = {"Corridor3",  "Corridor4",  "Corridor5",  "Corridor6",
                                           "Panoramic1", "Panoramic2", "Panoramic3", "Panoramic4",
                                           "Panoramic5", "Panoramic6"};
    // The lower bound also protects the subtraction below: the ids are unsigned, so a smaller id
    // would wrap to a huge index.
    const bool special = id >= PreviewLayoutRules::kCorridorFirst &&
                         id < PreviewLayoutRules::kCorridorFirst + std::size(kSpecial);
    const QString name = special ? QString::fromLatin1(kSpecial[id - PreviewLayoutRules::kCorridorFirst])
                                 : QString::number(id);
    return Picture(QStringLiteral("ico-%1.png").arg(name), DrawnIconOf(id));
}

// The position counts from 1 and goes into the picture's name. In the drawn icon the merged window
// covers four cells and the five single ones the rest, so all nine cells are filled.
QIcon CustomizedIcon(int position)
{
    // a 3 x 3 grid with one merged 2 x 2 window
    return Picture(
        QStringLiteral("ico-Customize%1.png").arg(position),
        LayoutIcon(SplitLayout(
            0, 3, 3, {{0, 0, 2, 2}, {2, 0, 1, 1}, {2, 1, 1, 1}, {0, 2, 1, 1}, {1, 2, 1, 1}, {2, 2, 1, 1}})));
}
} // namespace

ViewSelectWnd::ViewSelectWnd(QWidget* parent) : QWidget(parent), m_ui(new Ui::ViewSelectWnd)
{
    m_ui->setupUi(this);
    InitUi();
}

// Frees only the form's struct of pointers; the buttons are children of this widget and go with
// QWidget's destructor.
ViewSelectWnd::~ViewSelectWnd()
{
    delete m_ui;
}

// Runs once, after setupUi has made the buttons. The vectors are filled first because the icons,
// connections, event filter and mark below all go through them.
void ViewSelectWnd::InitUi()
{
    // As a Qt::Popup the window is closed by Qt when the operator presses outside it.
    setWindowFlags(windowFlags() | Qt::Popup);
    m_ui->label_standard->setText(tr("K0836_StandardGrid"));
    m_ui->label_corridor->setText(tr("K1540_Corridormode"));
    m_ui->label_panoramic->setText(tr("K10348_PanoramicMode"));
    m_ui->label_customize->setText(tr("K0835_CustomizedGrid"));

    // The order has to follow kStandardIds, since icons, tool tips, visibility and the mark are
    // all found by position.
    m_standard = {m_ui->btnView1,   m_ui->btnViews4,  m_ui->btnViews5,  m_ui->btnViews6,   m_ui->btnViews8,
                  m_ui->btnViews9,  m_ui->btnViews13, m_ui->btnViews16, m_ui->btnViews20,  m_ui->btnViews25,
                  m_ui->btnViews32, m_ui->btnViews36, m_ui->btnViews64, m_ui->btnViews128, m_ui->btnViews256};
    m_customized = {m_ui->btnCustomized1, m_ui->btnCustomized2, m_ui->btnCustomized3, m_ui->btnCustomized4,
                    m_ui->btnCustomized5, m_ui->btnCustomized6, m_ui->btnCustomized7, m_ui->btnCustomized8};
    m_corridor = {m_ui->btnCorridor1, m_ui->btnCorridor2, m_ui->btnCorridor3, m_ui->btnCorridor4};
    m_panoramic = {m_ui->btnPanoramic1, m_ui->btnPanoramic2, m_ui->btnPanoramic3,
                   m_ui->btnPanoramic4, m_ui->btnPanoramic5, m_ui->btnPanoramic6};

    for (size_t i = 0; i < m_standard.size(); ++i) {
        const uint32_t id = kStandardIds[i];
        m_standard[i]->setIcon(IconOf(id));
        m_standard[i]->setToolTip(QString::number(id));
    }
    for (size_t i = 0; i < m_corridor.size(); ++i) {
        const uint32_t id = PreviewLayoutRules::kCorridorFirst + static_cast<uint32_t>(i);
        m_corridor[i]->setIcon(IconOf(id));
        // Connected by hand because the slot's name lacks the button's number, so Qt's matching by
        // name does not find btnCorridor1 and its neighbours. The panoramic buttons need the same.
        connect(m_corridor[i], &QToolButton::clicked, this, &ViewSelectWnd::on_btnCorridor_clicked);
    }
    for (size_t i = 0; i < m_panoramic.size(); ++i) {
        const uint32_t id = PreviewLayoutRules::kPanoramicFirst + static_cast<uint32_t>(i);
        m_panoramic[i]->setIcon(IconOf(id));
        connect(m_panoramic[i], &QToolButton::clicked, this, &ViewSelectWnd::on_btnPanoramic_clicked);
    }
    // the standard, customised and edit buttons reach their slots by name (on_<button>_clicked)
    for (size_t i = 0; i < m_customized.size(); ++i)
        m_customized[i]->setIcon(CustomizedIcon(static_cast<int>(i) + 1));
    m_ui->btn_edit->setIcon(
        Picture(QStringLiteral("ico-edit.png"), QIcon(QStringLiteral(":/res/default/image/svg/edit.svg"))));

    // With the default of 128 the 256 button starts hidden. SetMaxWindowNum decides anew for this
    // button too, by the limit it is given.
    if (DAVIrovude::GetAppSetting(QStringLiteral("PagePreview/SupportWinNum"), kDefaultLimit).toInt() <
        kWidestLayout)
        m_ui->btnViews256->hide();
    // Without this Qt would not fill the widget with the palette's Window colour set below.
    setAutoFillBackground(true);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, QColor(DAVIrovude::GetAppSetting(QStringLiteral("Color/ColorSelectVie"),
                                                                      QStringLiteral("#F0F0F0"))
                                                .toString()));
    setPalette(shade);

    // The filter has to sit on each button, as it draws the underline and closes the picker. The
    // edit button gets it separately below: it belongs to no group and so never carries the mark.
    for (const auto* group : {&m_standard, &m_customized, &m_corridor, &m_panoramic}) {
        for (QToolButton* button : *group) {
            button->setCursor(Qt::PointingHandCursor);
            button->installEventFilter(this);
            button->setCheckable(true);
            button->setProperty(kSelected, false);
        }
    }
    m_ui->btn_edit->setCursor(Qt::PointingHandCursor);
    m_ui->btn_edit->installEventFilter(this);
    // No customised button shows until PopUpAbove has asked the server how many layouts there are.
    ShowCustomizedButtons(0);
}

// ---- Clicks ---------------------------------------------------------------------------------------------

void ViewSelectWnd::on_btnView1_clicked()
{
    // The standard slots send the id that kStandardIds holds for their button. A click does not
    // move the mark; that happens in SetCheckedLayout, once the opener says which layout it shows.
    emit selectView(1);
}
void ViewSelectWnd::on_btnViews4_clicked()
{
    emit selectView(4);
}
void ViewSelectWnd::on_btnViews5_clicked()
{
    emit selectView(5);
}
void ViewSelectWnd::on_btnViews6_clicked()
{
    emit selectView(6);
}
void ViewSelectWnd::on_btnViews8_clicked()
{
    emit selectView(8);
}
void ViewSelectWnd::on_btnViews9_clicked()
{
    emit selectView(9);
}
void ViewSelectWnd::on_btnViews13_clicked()
{
    emit selectView(13);
}
void ViewSelectWnd::on_btnViews16_clicked()
{
    emit selectView(16);
}
void ViewSelectWnd::on_btnViews20_clicked()
{
    emit selectView(20);
}
void ViewSelectWnd::on_btnViews25_clicked()
{
    emit selectView(25);
}
void ViewSelectWnd::on_btnViews32_clicked()
{
    emit selectView(32);
}
void ViewSelectWnd::on_btnViews36_clicked()
{
    emit selectView(36);
}
void ViewSelectWnd::on_btnViews64_clicked()
{
    emit selectView(64);
}
void ViewSelectWnd::on_btnViews128_clicked()
{
    emit selectView(128);
}
void ViewSelectWnd::on_btnViews256_clicked()
{
    emit selectView(256);
}
void ViewSelectWnd::on_btn_edit_clicked()
{
    emit editCustomizeGrid();
}
void ViewSelectWnd::on_btnCustomized1_clicked()
{
    // Customised buttons send their position counted from 1, not a record id: 1 means the first
    // layout in the server's list. The receiver has to look the record up itself.
    emit selectCustomizedGrid(1);
}
void ViewSelectWnd::on_btnCustomized2_clicked()
{
    emit selectCustomizedGrid(2);
}
void ViewSelectWnd::on_btnCustomized3_clicked()
{
    emit selectCustomizedGrid(3);
}
void ViewSelectWnd::on_btnCustomized4_clicked()
{
    emit selectCustomizedGrid(4);
}
void ViewSelectWnd::on_btnCustomized5_clicked()
{
    emit selectCustomizedGrid(5);
}
void ViewSelectWnd::on_btnCustomized6_clicked()
{
    emit selectCustomizedGrid(6);
}
void ViewSelectWnd::on_btnCustomized7_clicked()
{
    emit selectCustomizedGrid(7);
}
void ViewSelectWnd::on_btnCustomized8_clicked()
{
    emit selectCustomizedGrid(8);
}

// One slot serves the four buttons and finds the clicked one by sender(), so it works only when
// called through a signal. The third button is at i = 2 and sends kCorridorFirst + 2.
void ViewSelectWnd::on_btnCorridor_clicked()
{
    for (size_t i = 0; i < m_corridor.size(); ++i) {
        if (sender() == m_corridor[i]) {
            emit selectView(PreviewLayoutRules::kCorridorFirst + static_cast<uint32_t>(i));
            return;
        }
    }
}

void ViewSelectWnd::on_btnPanoramic_clicked()
{
    for (size_t i = 0; i < m_panoramic.size(); ++i) {
        if (sender() == m_panoramic[i]) {
            emit selectView(PreviewLayoutRules::kPanoramicFirst + static_cast<uint32_t>(i));
            return;
        }
    }
}

void ViewSelectWnd::SetMaxWindowNum(int limit)
{
    if (limit < 1)
        return;
    // Hidden and shown again by position, so a larger limit brings buttons back. Customised
    // buttons are not touched here: their visibility follows the count alone.
    for (size_t i = 0; i < m_standard.size(); ++i)
        m_standard[i]->setVisible(PreviewLayoutRules::IsOffered(kStandardIds[i], limit));
    for (size_t i = 0; i < m_corridor.size(); ++i)
        m_corridor[i]->setVisible(PreviewLayoutRules::IsOffered(
            PreviewLayoutRules::kCorridorFirst + static_cast<uint32_t>(i), limit));
    for (size_t i = 0; i < m_panoramic.size(); ++i)
        m_panoramic[i]->setVisible(PreviewLayoutRules::IsOffered(
            PreviewLayoutRules::kPanoramicFirst + static_cast<uint32_t>(i), limit));
}

void ViewSelectWnd::ShowCustomizedButtons(int count)
{
    // A count of 3 shows positions 0 to 2; zero or less hides the whole group, and more than eight
    // shows all eight.
    for (size_t i = 0; i < m_customized.size(); ++i)
        m_customized[i]->setVisible(static_cast<int>(i) < count);
}

// Reads the list from the server on each call. Null entries are passed over but keep their place,
// so the result matches the button positions; it can lie beyond the eighth button, which the
// caller has to check.
int ViewSelectWnd::GetCustomizedIndex(uint32_t id) const
{
    RefPtr<IVMSList> layouts(IVMSList::CreateObject());
    JXCGetVMSObjectAll(DataServer(m_server), VMS_OBJ_PANEL_LAYOUT, layouts.get());
    for (int i = 0; i < layouts->GetCount(); ++i) {
        if (layouts->At(i) && layouts->At(i)->GetID() == id)
            return i;
    }
    return -1;
}

void ViewSelectWnd::SetCheckedLayout(bool customised, uint32_t id)
{
    if (customised) {
        // A layout that is absent or lies past the last button has nothing to mark, and the marks
        // stay as they are.
        const int position = GetCustomizedIndex(id);
        if (position >= 0 && position < PreviewLayoutRules::kMaxCustomized)
            MarkSelectedButton(m_customized[static_cast<size_t>(position)]);
        return;
    }
    const int position = GetButtonIndex(id);
    if (position < 0)
        return;
    // The panoramic ids are tested first because they lie above the corridor ids. The other way
    // round they would be taken for corridor ids, and a position up to 5 would overrun the four
    // corridor buttons.
    if (id >= PreviewLayoutRules::kPanoramicFirst)
        MarkSelectedButton(m_panoramic[static_cast<size_t>(position)]);
    else if (id >= PreviewLayoutRules::kCorridorFirst)
        MarkSelectedButton(m_corridor[static_cast<size_t>(position)]);
    else
        MarkSelectedButton(m_standard[static_cast<size_t>(position)]);
}

void ViewSelectWnd::RefreshCustomizedLayouts()
{
    RefPtr<IVMSList> layouts(IVMSList::CreateObject());
    JXCGetVMSObjectAll(DataServer(m_server), VMS_OBJ_PANEL_LAYOUT, layouts.get());
    // The server may hold more layouts than there are buttons, so the loop stops at whichever ends
    // first. A null entry or a record of another type fails the cast and leaves its button's tip
    // unchanged.
    for (int i = 0; i < layouts->GetCount() && i < PreviewLayoutRules::kMaxCustomized; ++i) {
        const auto* layout = dynamic_cast<const IVMSDataPanelLayout*>(layouts->At(i));
        if (!layout)
            continue;
        m_customized[static_cast<size_t>(i)]->setToolTip(PlainToolTip(layout->GetName()));
        m_customized[static_cast<size_t>(i)]->setToolTipDuration(kToolTipMs);
    }
}

void ViewSelectWnd::PopUpAbove(const QWidget* button, int limit, bool customised, uint32_t layoutId)
{
    const QPoint corner = button->mapToGlobal(QPoint(0, 0));
    const int bottom = corner.y() - kPickerAbove;
    setGeometry(corner.x() - kPickerLeft, bottom - kPickerHeight, kPickerWidth, kPickerHeight);
    adjustSize();
    // The first geometry was a guess of 300 x 300; now that adjustSize has settled the height, the
    // bottom edge is put back in place. With the button's corner at (500, 900) bottom is 850, and
    // a height of 200 gives the position (355, 650). A corner at y = 100 would give -150, so the
    // top is held at 0.
    move(corner.x() - kPickerLeft, qMax(0, bottom - height()));
    SetMaxWindowNum(limit);
    RefPtr<IVMSList> layouts(IVMSList::CreateObject());
    // Only the number returned matters here; the list itself is dropped, and the calls below fetch
    // their own.
    ShowCustomizedButtons(JXCGetVMSObjectAll(DataServer(m_server), VMS_OBJ_PANEL_LAYOUT, layouts.get()));
    SetCheckedLayout(customised, layoutId);
    RefreshCustomizedLayouts();
    show();
    setFocus();
    raise();
}

// The position must agree with the order of the button vectors, since SetCheckedLayout indexes
// them with it unchecked.
int ViewSelectWnd::GetButtonIndex(uint32_t id)
{
    return PreviewLayoutRules::ButtonIndex(id);
}

// Qt lets a widget be painted only while it handles a paint event, so this may be called only from
// the filter's Paint branch.
void ViewSelectWnd::DrawSelectedMark(QToolButton* button)
{
    QPainter painter(button);
    painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), kMarkWidth));
    const QRect area = button->rect();
    painter.drawLine(area.bottomLeft(), area.bottomRight());
}

// Goes through all four groups so that the former button loses its mark as the new one gets it; at
// most one is marked afterwards, and null clears them all. The update is needed because changing a
// dynamic property does not repaint a button.
void ViewSelectWnd::MarkSelectedButton(QToolButton* button)
{
    for (const auto* group : {&m_standard, &m_customized, &m_corridor, &m_panoramic}) {
        for (QToolButton* other : *group) {
            other->setProperty(kSelected, other == button);
            other->update();
        }
    }
}

QToolButton* ViewSelectWnd::MarkedButton() const
{
    for (const auto* group : {&m_standard, &m_customized, &m_corridor, &m_panoramic}) {
        for (QToolButton* button : *group) {
            if (button->property(kSelected).toBool())
                return button;
        }
    }
    return nullptr;
}

QToolButton* ViewSelectWnd::StandardButton(int position) const
{
    return position >= 0 && position < static_cast<int>(m_standard.size()) ? m_standard[position] : nullptr;
}

QToolButton* ViewSelectWnd::CorridorButton(int position) const
{
    return position >= 0 && position < static_cast<int>(m_corridor.size()) ? m_corridor[position] : nullptr;
}

QToolButton* ViewSelectWnd::PanoramicButton(int position) const
{
    return position >= 0 && position < static_cast<int>(m_panoramic.size()) ? m_panoramic[position] : nullptr;
}

// Counts from 0, unlike selectCustomizedGrid: the button at position 0 sends 1. Outside the group
// the answer is null, as with the other three getters.
QToolButton* ViewSelectWnd::CustomizedButton(int position) const
{
    return position >= 0 && position < static_cast<int>(m_customized.size()) ? m_customized[position]
                                                                             : nullptr;
}

QToolButton* ViewSelectWnd::EditButton() const
{
    return m_ui->btn_edit;
}

bool ViewSelectWnd::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QToolButton*>(watched);
    if (button && event->type() == QEvent::Paint && button->property(kSelected).toBool())
        DrawSelectedMark(button);
    // the picker goes before the button's click reaches the opener
    if (button && event->type() == QEvent::MouseButtonRelease)
        hide();
    // The base filter lets the event through, so the button still paints itself over the mark and
    // still sends its click after the picker has gone.
    return QWidget::eventFilter(watched, event);
}

// A plain QWidget subclass does not draw its style sheet background by itself; drawing PE_Widget
// does it.
void ViewSelectWnd::paintEvent(QPaintEvent* event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}
