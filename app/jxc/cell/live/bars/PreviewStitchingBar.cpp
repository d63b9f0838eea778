#include "cell/live/bars/PreviewStitchingBar.h"

#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/bars/StitchingSlider.h"
#include "cell/task/AsyncTaskManager.h"

#include "ui_PreviewStitchingBar.h"

#include <QPointer>
#include <QTimerEvent>

namespace {
constexpr char kStitchingTask[] = "OnImageStitching";
} // namespace

PreviewStitchingBar::PreviewStitchingBar(PreviewActionCtrl* ctrl, QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::PreviewStitchingBar>()), m_ctrl(ctrl)
{
    m_ui->setupUi(this);
    m_ui->btn_close->setIcon(QIcon(QStringLiteral(":res/default/image/common/close.png")));
    connect(m_ui->btn_close, &QToolButton::clicked, this, &PreviewStitchingBar::OnCloseClicked);
    connect(m_ui->horizontalSlider, &StitchingSlider::realValueChanged, this,
            &PreviewStitchingBar::OnRealValueChanged);
    setWindowFlags(Qt::FramelessWindowHint | Qt::SubWindow);
    setAttribute(Qt::WA_StyledBackground, true);
}

PreviewStitchingBar::~PreviewStitchingBar() = default;

StitchingSlider* PreviewStitchingBar::Slider() const
{
    return m_ui->horizontalSlider;
}

QToolButton* PreviewStitchingBar::CloseButton() const
{
    return m_ui->btn_close;
}

void PreviewStitchingBar::OnCloseClicked()
{
    m_ctrl->SetStitchingMode(false);
}

void PreviewStitchingBar::OnRealValueChanged(double metres)
{
    PreviewActionCtrl* ctrl = m_ctrl;
    const int distance = static_cast<int>(metres);
    // owned by the controller, which outlives the bar and withdraws its tasks when it goes
    AsyncTaskManager::Instance()->AddTask(
        QString::fromLatin1(kStitchingTask),
        [ctrl, distance] { return QVariant(ctrl->SetImageStitchingConfig(distance)); }, {}, {}, ctrl);
}

void PreviewStitchingBar::ReadDistance()
{
    PreviewActionCtrl* ctrl = m_ctrl;
    // the distance travels in the result, so that the work touches nothing of the bar
    QPointer<PreviewStitchingBar> bar(this);
    AsyncTaskManager::Instance()->AddTask(
        QString::fromLatin1(kStitchingTask),
        [ctrl] {
            int distance = 0;
            return ctrl->GetImageStitchingConfig(&distance) == 0 ? QVariant(distance) : QVariant();
        },
        [bar](const QVariant& result) {
            if (bar && result.isValid())
                bar->Slider()->SetRealValue(result.toInt());
        },
        {}, ctrl);
}

void PreviewStitchingBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ReadDistance();
    if (m_timerId < 0)
        m_timerId = startTimer(kRefreshMs);
}

void PreviewStitchingBar::timerEvent(QTimerEvent* event)
{
    if (isVisible() && event->timerId() == m_timerId)
        ReadDistance();
}

void PreviewStitchingBar::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    setCursor(Qt::ArrowCursor);
}

void PreviewStitchingBar::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    unsetCursor();
}
