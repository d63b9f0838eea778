/*
 * Builds the bar over the map and its filter menu, in code rather than from a form. User clicks
 * leave both widgets as signals: the bar forwards the checked state of its two buttons, and the
 * menu sends the full text of the clicked box with its state. The object names given here matter,
 * since the style sheets select widgets by them.
 */
#include "emap/EMapControl.h"

#include "Plimsa/autoFitCheckBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString Tr(const char* key)
{
    // Without a matching translation Qt returns the key itself, so the caller gets visible text
    // either way.
    return QCoreApplication::translate("QObject", key);
}

QPushButton* MakeToolButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setMaximumSize(25, 25);
    button->setMinimumSize(25, 25);
    button->setCheckable(true);
    return button;
}
} // namespace

EMapControl::EMapControl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("EMapControlClass"));
    resize(160, 40);
    setWindowTitle(QCoreApplication::translate("EMapControlClass", "EMapControl"));
    auto* outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    widget->setMaximumSize(200, 40);
    outer->addWidget(widget);
    auto* inner = new QHBoxLayout(widget);
    inner->setObjectName(QStringLiteral("horizontalLayout_2"));
    inner->setSpacing(20);
    inner->setContentsMargins(8, 0, 8, 0);
    m_drawBtn = MakeToolButton(widget, "drawBtn");
    m_menuBtn = MakeToolButton(widget, "menuBtn");
    inner->addWidget(m_drawBtn);
    inner->addWidget(m_menuBtn);
    // The checked state shows only as a swapped border image; the transparent, borderless base
    // rule removes the native look of the button.
    setStyleSheet(QStringLiteral(
        "QWidget#widget{background-color: black}QPushButton,QPushButton:checked{background-color:transparent; "
        "border: none}QPushButton#drawBtn{border-image:url(:res/default/image/e-map/icon_rect1.png)}"
        "QPushButton#drawBtn:checked{border-image:url(:res/default/image/e-map/icon_rect2.png)}"
        "QPushButton#menuBtn{border-image:url(:res/default/image/e-map/icon_filter1.png)}"
        "QPushButton#menuBtn:checked{border-image:url(:res/default/image/e-map/icon_filter2.png)}"));
    // clicked fires for user clicks and not for setChecked, so a change made in code has to be
    // announced separately, as setDrawChecked does.
    connect(m_drawBtn, &QPushButton::clicked, this, &EMapControl::OnDraw);
    connect(m_menuBtn, &QPushButton::clicked, this, &EMapControl::OnMenu);
    m_drawBtn->setToolTip(Tr("K9366_Popup_DeviceSelection"));
    m_menuBtn->setToolTip(Tr("ugm_authdisp.OutputConfig"));
}

void EMapControl::setDrawChecked(bool checked)
{
    m_drawBtn->setChecked(checked);
    // Emitted by hand because setChecked triggers no clicked signal. It goes out even when the
    // button already had this state, so receivers must tolerate repeats.
    emit onDraw(checked);
}

void EMapControl::setDrawEnabled(bool enabled)
{
    m_drawBtn->setEnabled(enabled);
}

EMapMenu::EMapMenu(QWidget* parent) : QWidget(parent)
{
    auto* layout1 = new QVBoxLayout(this);
    layout1->setObjectName(QStringLiteral("layout1"));
    auto* widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    layout1->addWidget(widget);
    auto* layout2 = new QVBoxLayout(widget);
    layout2->setObjectName(QStringLiteral("layout2"));
    const char* const keys[] = {"K9813_Map_CameraHotSpot", "K9814_Map_AlarmInputHotSpot", "K9815_Map_HotArea",
                                "K9816_Map_CameraFOV"};
    for (int i = 0; i < 4; ++i) {
        // a long translation is elided to the menu's width, the whole text kept as its tool tip
        m_boxes[i] = new AutoCheckBox(Tr(keys[i]), widget);
        // The first three boxes start checked and the camera sectors start unchecked. No
        // onActionTriggered results from this, so the initial visibility on the map has to agree
        // with it.
        m_boxes[i]->setChecked(i < 3);
        m_boxes[i]->setStyleSheet(QStringLiteral("color: white"));
        layout2->addWidget(m_boxes[i]);
        connect(m_boxes[i], &QCheckBox::clicked, this, &EMapMenu::OnCheckBoxClicked);
    }
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("QWidget#widget{background-color: black}"));
    resize(150, 100);
}

void EMapMenu::OnCheckBoxClicked(bool checked)
{
    // sender() is null when the slot is called directly instead of through a signal; there is then
    // no box to report.
    auto* box = qobject_cast<QCheckBox*>(sender());
    if (!box)
        return;
    // The box may display a shortened text, so the tool tip is preferred as the whole one.
    // Receivers get translated text, not an index, and must compare it with the same translation.
    emit onActionTriggered(box->toolTip().isEmpty() ? box->text() : box->toolTip(), checked);
}
