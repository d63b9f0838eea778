/*
 * Carries distances between the slider and the strip's owner: sigStitchingDistance2value moves the
 * slider, and the slider's realValueChanged goes out as sigStitchingDistanceChanged. Closing hides
 * the strip and ends stitching through the current controller if its state has it on.
 */
#include "cell/live/bars/StitchingWidget.h"

#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/bars/customslider.h"

#include "ui_StitchingWidget.h"

StitchingWidget::StitchingWidget(PreviewActionCtrl* ctrl, QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::StitchingWidget>()), m_ctrl(ctrl)
{
    // setupUi also connects btn_close's click to on_btn_close_clicked by the slot's name, so
    // neither can be renamed alone.
    m_ui->setupUi(this);
    m_ui->btn_close->setIcon(QIcon(QStringLiteral(":res/default/image/common/close.png")));
    connect(m_ui->horizontalSlider, &customslider::realValueChanged, this,
            &StitchingWidget::on_horizontalSlider_sliderReleased);
    connect(this, &StitchingWidget::sigStitchingDistance2value, m_ui->horizontalSlider,
            [this](int metres) { m_ui->horizontalSlider->SetDistance(metres); });
    setWindowFlags(Qt::FramelessWindowHint | Qt::SubWindow);
    setAttribute(Qt::WA_StyledBackground, true);
}

// Defined here because unique_ptr needs the complete Ui::StitchingWidget to delete it, and the
// header only declares that class.
StitchingWidget::~StitchingWidget() = default;

customslider* StitchingWidget::Slider() const
{
    return m_ui->horizontalSlider;
}

QToolButton* StitchingWidget::CloseButton() const
{
    return m_ui->btn_close;
}

void StitchingWidget::SetController(PreviewActionCtrl* ctrl)
{
    m_ctrl = ctrl;
}

void StitchingWidget::on_btn_close_clicked()
{
    // the window's stitching ends too: the tool bar's button goes off and the page goes on with its tour
    hide();
    if (m_ctrl && m_ctrl->GetPreviewState()->stitching > 0)
        m_ctrl->SetStitchingMode(false);
}

void StitchingWidget::on_horizontalSlider_sliderReleased(double value)
{
    emit sigStitchingDistanceChanged(value);
}

void StitchingWidget::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    setCursor(Qt::ArrowCursor);
}

void StitchingWidget::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    unsetCursor();
}
