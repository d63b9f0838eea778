/*
 * Builds a column of icon buttons beside a hidden slider whose value holds the zoom step. Zooming
 * in or out changes that value by one, and the slider's valueChanged is passed on as
 * sliderValueChanged, so button clicks and setSliderValue report through one path. The fit button
 * leaves the slider alone and emits btnClicked.
 */
#include "emap/EMapAdjustTool.h"

#include "Plimsa/IconHelper.h"

#include <QMouseEvent>
#include <QPushButton>

namespace {
constexpr int kButton = 28;
constexpr int kGap = 14;
constexpr ushort kGlyphFit = 0xF0B2;
constexpr ushort kGlyphZoomIn = 0xF067;
constexpr ushort kGlyphZoomOut = 0xF068;

QPushButton* MakeButton(QWidget* parent, const char* name, ushort glyph, int iconSize, const QRect& geometry)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    ZODUD::IconHelper::SetIcon(button, QChar(glyph), iconSize);
    button->setGeometry(geometry);
    button->show();
    return button;
}
} // namespace

void clickedSlider::mousePressEvent(QMouseEvent* event)
{
    // On a vertical slider 100 high with maximum 8, a click at y = 25 gives 8 - 25 * 8 / 100 = 6;
    // qMax keeps a zero size from dividing by zero.
    if (event->button() == Qt::LeftButton) {
        if (orientation() == Qt::Horizontal)
            setValue(event->pos().x() * maximum() / qMax(1, width()));
        else
            setValue(maximum() - event->pos().y() * maximum() / qMax(1, height()));
    }
    QSlider::mousePressEvent(event);
}

EMapAdjustTool::EMapAdjustTool(QWidget* parent) : QWidget(parent)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 255, 0));
    setPalette(palette);
    setAutoFillBackground(true);
    m_fit = MakeButton(this, "btnFit", kGlyphFit, m_iconSize, QRect(23, 0, kButton, kButton));
    connect(m_fit, &QPushButton::clicked, this, &EMapAdjustTool::btnFitClicked);
    // QRect::bottom() is y + height - 1, so the tops of the three buttons come out at 0, 41 and
    // 82.
    m_zoomIn = MakeButton(this, "btnZoomIn", kGlyphZoomIn, m_iconSize,
                          QRect(m_fit->x(), m_fit->geometry().bottom() + kGap, kButton, kButton));
    connect(m_zoomIn, &QPushButton::clicked, this, &EMapAdjustTool::btnAddClicked);
    m_zoomOut = MakeButton(this, "btnZoomOut", kGlyphZoomOut, m_iconSize,
                           QRect(m_fit->x(), m_zoomIn->geometry().bottom() + kGap, kButton, kButton));
    connect(m_zoomOut, &QPushButton::clicked, this, &EMapAdjustTool::btnReduceClicked);
    m_slider = new clickedSlider(this);
    m_slider->setMinimum(1);
    m_slider->setMaximum(8);
    m_slider->setTickInterval(1);
    m_slider->setTickPosition(QSlider::TicksBothSides);
    m_slider->hide();
    // Connected after the range is set, because raising the minimum to 1 already moves the value
    // from 0 and would emit the signal during construction.
    connect(m_slider, &QSlider::valueChanged, this, &EMapAdjustTool::sliderValueChanged);
}

void EMapAdjustTool::setSliderValue(int value)
{
    m_slider->setValue(value);
}

int EMapAdjustTool::sliderValue() const
{
    return m_slider->value();
}

void EMapAdjustTool::btnAddClicked()
{
    // QSlider bounds the value to its range, so a step past 8 changes nothing and emits no signal.
    m_slider->setValue(m_slider->value() + 1);
}

void EMapAdjustTool::btnReduceClicked()
{
    m_slider->setValue(m_slider->value() - 1);
}
