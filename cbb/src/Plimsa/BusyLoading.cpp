#include "Plimsa/BusyLoading.h"

#include "Plimsa/PlimsaResult.h"
#include "PlimsaLog.h"

#include <QEvent>
#include <QFutureWatcher>
#include <QMetaMethod>
#include <QPainter>
#include <QTimer>
#include <QtConcurrent>

namespace ZODUD {
namespace {
const char* const kBusyProperty = "_vms_busy";
constexpr int kSpinMs = 80;
constexpr int kSpinStep = 30;
constexpr int kSpinnerRadius = 18;
bool g_synchronous = false;
} // namespace

void BusyLoading::SetSynchronous(bool synchronous)
{
    g_synchronous = synchronous;
}

bool BusyLoading::IsBusy(QWidget* cover)
{
    return cover && cover->property(kBusyProperty).toBool();
}

BusyLoading* BusyLoading::animate(QWidget* cover, QObject* owner, const char* name, void* arg)
{
    if (!owner || !name)
        return nullptr;
    QPointer<QObject> target(owner);
    const QByteArray method(name);
    Task task = [target, method, arg]() {
        int result = PLIMSA_ERR_PARAM;
        // Direct call on the worker thread, like the member-pointer form.
        if (target)
            QMetaObject::invokeMethod(target.data(), method.constData(), Qt::DirectConnection,
                                      Q_RETURN_ARG(int, result), Q_ARG(void*, arg));
        return result;
    };
    return Start(cover, owner, std::move(task), name);
}

BusyLoading* BusyLoading::animate(QWidget* cover)
{
    return Start(cover, nullptr, Task(), nullptr);
}

BusyLoading* BusyLoading::Start(QWidget* cover, QObject* owner, Task task, const char* name)
{
    if (!cover)
        return nullptr;
    if (IsBusy(cover)) {
        PlimsaLog::Warn("BusyLoading::Start", QStringLiteral("a task is already running on this widget"));
        return nullptr;
    }
    auto* busy = new BusyLoading(cover, owner, name);
    if (task)
        busy->RunTask(std::move(task));
    return busy;
}

BusyLoading* BusyLoading::StartTyped(QWidget* cover, std::function<void()> work, std::function<void()> answer)
{
    if (!cover)
        return nullptr;
    if (IsBusy(cover)) {
        PlimsaLog::Warn("BusyLoading::Run", QStringLiteral("a task is already running on this widget"));
        return nullptr;
    }
    auto* busy = new BusyLoading(cover, nullptr, nullptr);
    busy->RunTyped(std::move(work), std::move(answer));
    return busy;
}

BusyLoading::BusyLoading(QWidget* cover, QObject* owner, const char* name)
    : QWidget(cover), m_owner(owner), m_name(name), m_spin(new QTimer(this))
{
    setObjectName(QStringLiteral("BusyLoading"));
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(cover->rect());
    cover->installEventFilter(this);
    cover->setProperty(kBusyProperty, true);
    connect(m_spin, &QTimer::timeout, this, [this]() {
        m_angle = (m_angle + kSpinStep) % 360;
        update();
    });
    m_spin->start(kSpinMs);
    raise();
    show();
    setFocus();
}

void BusyLoading::RunTyped(std::function<void()> work, std::function<void()> answer)
{
    // the spinner is the cover's child: when the cover goes, the watcher and its answer go with it
    auto finish = [this, answer]() {
        // free first: the answer may cover the widget again
        Stop();
        if (answer)
            answer();
    };
    if (g_synchronous) {
        work();
        QTimer::singleShot(0, this, finish);
        return;
    }
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcher<void>::finished, this, finish);
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

void BusyLoading::RunTask(Task task)
{
    if (g_synchronous) {
        const int result = task();
        // Answer after the caller connected to returned.
        QTimer::singleShot(0, this, [this, result]() { Answer(result); });
        return;
    }
    auto* watcher = new QFutureWatcher<int>(this);
    connect(watcher, &QFutureWatcher<int>::finished, this, [this, watcher]() { Answer(watcher->result()); });
    watcher->setFuture(QtConcurrent::run([task]() { return task(); }));
}

void BusyLoading::Answer(int result)
{
    const bool connected = isSignalConnected(QMetaMethod::fromSignal(&BusyLoading::returned));
    emit returned(result);
    if (!connected && m_owner && !m_name.isEmpty()) {
        const QByteArray slot = m_name + "Return";
        const QMetaObject* meta = m_owner->metaObject();
        if (meta->indexOfMethod(QMetaObject::normalizedSignature(slot + "(int)")) >= 0)
            QMetaObject::invokeMethod(m_owner.data(), slot.constData(), Qt::DirectConnection,
                                      Q_ARG(int, result));
    }
    Stop();
}

void BusyLoading::Stop()
{
    if (QWidget* cover = parentWidget()) {
        cover->removeEventFilter(this);
        cover->setProperty(kBusyProperty, false);
    }
    m_spin->stop();
    hide();
    deleteLater();
}

void BusyLoading::EnableProgress(bool enable)
{
    m_progress = enable;
    update();
}

void BusyLoading::percent(double value)
{
    m_percent = value;
    update();
}

bool BusyLoading::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

bool BusyLoading::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void BusyLoading::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(0, 0, 0, 90));
    const QPointF centre = rect().center();
    QPen track(QColor(255, 255, 255, 50), 4);
    painter.setPen(track);
    painter.drawEllipse(centre, kSpinnerRadius, kSpinnerRadius);
    QPen arc(QColor(26, 160, 224), 4, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(arc);
    const QRectF box(centre.x() - kSpinnerRadius, centre.y() - kSpinnerRadius, 2 * kSpinnerRadius,
                     2 * kSpinnerRadius);
    painter.drawArc(box, -m_angle * 16, 100 * 16);
    if (m_progress) {
        painter.setPen(Qt::white);
        painter.drawText(QRectF(box.left() - 20, box.bottom() + 6, box.width() + 40, 20), Qt::AlignCenter,
                         QStringLiteral("%1%").arg(static_cast<int>(m_percent)));
    }
}
} // namespace ZODUD
