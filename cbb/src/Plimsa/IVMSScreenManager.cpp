/*
 * Describes the attached screens and moves a widget into a full-screen window and back.
 * FullscreenWidget keeps the old parent, layout index and geometry as properties of the container
 * it returns, and ExitFullscreenWidget reads them there, so both calls need the same container.
 * The screen records are built anew on each query; GetScreen and PrepareFullScreen also keep them
 * in m_cache.
 */
#include "Plimsa/IVMSScreenManager.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <numeric>

namespace {
constexpr int kTestShowMs = 3000;
const char* const kOldParent = "_vms_fs_parent";
const char* const kOldGeometry = "_vms_fs_geometry";
} // namespace

IVMSScreenManager* IVMSScreenManager::instance()
{
    static IVMSScreenManager manager;
    return &manager;
}

std::map<QString, VMSScreen> IVMSScreenManager::GetScreens() const
{
    std::map<QString, VMSScreen> screens;
    int sequence = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        VMSScreen record;
        const QSize pixels = screen->size();
        // Reduces the size to its ratio: 1920 x 1080 has the divisor 120 and gives 16 to 9. The
        // lower bound of 1 keeps the divisor from being 0 for an empty size.
        const int divisor = std::gcd(qMax(1, pixels.width()), qMax(1, pixels.height()));
        record.ratioH = pixels.width() / divisor;
        record.ratioV = pixels.height() / divisor;
        record.widthMM = qRound(screen->physicalSize().width());
        record.heightMM = qRound(screen->physicalSize().height());
        record.orientation = pixels.height() > pixels.width() ? 1 : 0;
        // Counts from 1 in the order Qt lists the screens; it also names a screen that has no name
        // and is the number TestScreens displays.
        record.sequence = ++sequence;
        record.name = screen->name().isEmpty() ? QStringLiteral("Screen%1").arg(sequence) : screen->name();
        screens.emplace(record.name, record);
    }
    return screens;
}

// The pointer leads into m_cache, which the next GetScreen or PrepareFullScreen replaces, so it
// must not be kept beyond that. An unknown name gives null.
VMSScreen* IVMSScreenManager::GetScreen(const QString& name)
{
    m_cache = GetScreens();
    auto it = m_cache.find(name);
    return it == m_cache.end() ? nullptr : &it->second;
}

void IVMSScreenManager::PrepareFullScreen()
{
    m_cache = GetScreens();
}

void IVMSScreenManager::TestScreens()
{
    for (QScreen* screen : QGuiApplication::screens()) {
        const auto screens = GetScreens();
        const auto it = screens.find(screen->name());
        auto* label = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        label->setAttribute(Qt::WA_DeleteOnClose);
        label->setObjectName(QStringLiteral("ScreenTestLabel"));
        label->setAlignment(Qt::AlignCenter);
        label->setText(QString::number(it == screens.end() ? 0 : it->second.sequence));
        QFont font = label->font();
        font.setPixelSize(120);
        label->setFont(font);
        label->resize(240, 200);
        // Takes off half of the 240 x 200 label, so its middle lies on the middle of the screen.
        label->move(screen->geometry().center() - QPoint(120, 100));
        label->show();
        // Closing also deletes the label, through WA_DeleteOnClose; with the label as context, the
        // timer does nothing if it is gone sooner.
        QTimer::singleShot(kTestShowMs, label, &QWidget::close);
    }
}

// A null screen, or a name no attached screen has, falls back to the primary screen. The returned
// container has no parent and lives until ExitFullscreenWidget disposes of it.
QWidget* IVMSScreenManager::FullscreenWidget(QWidget* widget, const VMSScreen* screen)
{
    if (!widget)
        return nullptr;
    QScreen* target = QGuiApplication::primaryScreen();
    if (screen) {
        for (QScreen* candidate : QGuiApplication::screens()) {
            if (candidate->name() == screen->name)
                target = candidate;
        }
    }
    auto* container = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
    container->setObjectName(QStringLiteral("FullScreenContainer"));
    container->setProperty(kOldParent, QVariant::fromValue(static_cast<QObject*>(widget->parentWidget())));
    container->setProperty(kOldGeometry, widget->geometry());
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* oldParent = widget->parentWidget();
    QLayout* oldLayout = oldParent ? oldParent->layout() : nullptr;
    // Has to be read before addWidget below takes the widget out of its old layout; -1 records
    // that there was no layout.
    container->setProperty("_vms_fs_index", oldLayout ? oldLayout->indexOf(widget) : -1);
    layout->addWidget(widget);
    if (target)
        container->setGeometry(target->geometry());
    container->showFullScreen();
    return container;
}

void IVMSScreenManager::ExitFullscreenWidget(QWidget* widget, QWidget* container)
{
    if (!widget || !container)
        return;
    auto* oldParent = qobject_cast<QWidget*>(container->property(kOldParent).value<QObject*>());
    // The widget leaves the container first, or it would be destroyed along with it.
    widget->setParent(oldParent);
    if (oldParent) {
        const int index = container->property("_vms_fs_index").toInt();
        // A box layout takes the widget back at its old index, or at the end for -1. Another
        // layout simply appends it, and without a layout the stored geometry is restored.
        if (auto* box = qobject_cast<QBoxLayout*>(oldParent->layout()))
            box->insertWidget(index < 0 ? box->count() : index, widget);
        else if (oldParent->layout())
            oldParent->layout()->addWidget(widget);
        else
            widget->setGeometry(container->property(kOldGeometry).toRect());
    }
    widget->show();
    container->deleteLater();
}
