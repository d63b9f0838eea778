/*
 * Shows small notice windows on the primary screen, away from the program's visible controls where
 * there is room. notify() and notifyUntilClosed() both build the window through Show(); the first
 * closes it by timer, the second at the next mouse or key press. m_notices holds the notices from
 * oldest to newest and m_lasting those waiting for a press; both hold QPointers, which turn null
 * when a notice is deleted. A new or destroyed notice leads to Relayout(), which asks
 * NoticePlacement for the places of all of them.
 */
#include "Plimsa/NotifierManager.h"

#include "Plimsa/NoticePlacement.h"
#include "Plimsa/VMSTranslator.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace ZODUD {
namespace {
constexpr int kNoticeWidth = 320;
constexpr int kMaxNotices = 5;
const char* const kNoticeName = "NotifierNotice";

QString Readable(const QString& text)
{
    return VMSTranslator::Text(text);
}

bool IsControl(const QWidget* widget)
{
    // qobject_cast also matches derived classes; labels, frames and other passive widgets may be
    // covered.
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QTabBar*>(widget) ||
           qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

// Screen rectangles of the controls shown in the program's windows, as far as they are not clipped away.
QVector<QRect> ShownControls()
{
    QVector<QRect> controls;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Notices are left out, or they would give way to their own close buttons.
        if (!window->isVisible() || window->objectName() == QLatin1String(kNoticeName) ||
            window->windowType() == Qt::ToolTip)
            continue;
        const QList<QWidget*> children = window->findChildren<QWidget*>();
        for (QWidget* child : children) {
            if (!IsControl(child) || !child->isVisible())
                continue;
            // In the child's own coordinates, without the parts clipped by its parents; a control
            // scrolled out of view gives an empty rectangle and is passed over.
            const QRect shown = child->visibleRegion().boundingRect();
            if (!shown.isEmpty())
                controls.append(QRect(child->mapToGlobal(shown.topLeft()), shown.size()));
        }
    }
    return controls;
}
} // namespace

NotifierManager& NotifierManager::instance()
{
    static NotifierManager* manager = new NotifierManager();
    return *manager;
}

NotifierManager::NotifierManager() : QObject(QCoreApplication::instance())
{
    // Notices are windows without a parent: nothing else deletes those still open when the program ends. The
    // manager itself goes with the application's children, too late for widgets; post routines run first
    // thing in the application's destructor.
    qAddPostRoutine(&NotifierManager::ReleaseNotices);
}

NotifierManager::~NotifierManager() = default;

void NotifierManager::ReleaseNotices()
{
    // Emptied before deleting, as each delete sets off the destroyed handler from Show(), which
    // changes m_notices while this loop runs.
    const QList<QPointer<QWidget>> notices = std::exchange(instance().m_notices, {});
    for (const QPointer<QWidget>& notice : notices)
        delete notice.data();
}

int NotifierManager::VisibleCount() const
{
    int count = 0;
    for (const QPointer<QWidget>& notice : m_notices)
        count += notice && notice->isVisible() ? 1 : 0;
    return count;
}

void NotifierManager::notify(const QString& title, const QString& text, int level, const QVariant& extra)
{
    Q_UNUSED(extra)
    QWidget* notice = Show(title, text, level, false);
    // With the notice as context, the timer does nothing if the notice is gone before its time.
    QTimer::singleShot(m_durationMs, notice, &QWidget::close);
}

void NotifierManager::notifyUntilClosed(const QString& title, const QString& text, int level)
{
    QWidget* notice = Show(title, text, level, true);
    m_lasting.append(notice);
    // One filter on the application serves all lasting notices; it is installed with the first and
    // stays.
    if (!m_filterInstalled) {
        qApp->installEventFilter(this);
        m_filterInstalled = true;
    }
}

bool NotifierManager::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // any press closes them, one on the notice too: a notice never keeps a click from where it lies
    if ((type == QEvent::MouseButtonPress || type == QEvent::KeyPress) && watched->isWidgetType()) {
        // Taken out of the member first, so that each notice is closed once and one added
        // meanwhile waits for the next press.
        const QList<QPointer<QWidget>> lasting = std::exchange(m_lasting, {});
        for (const QPointer<QWidget>& notice : lasting) {
            if (notice)
                notice->close();
        }
    }
    // The base returns false, so the press still reaches its target.
    return QObject::eventFilter(watched, event);
}

QWidget* NotifierManager::Show(const QString& title, const QString& text, int level, bool lasting)
{
    const QString shownTitle = Readable(title);
    const QString shownText = Readable(text);
    emit SigNotified(shownTitle, shownText, level);

    auto* notice = new QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // close() then deletes the window, and the destroyed handler below tidies the lists.
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setAttribute(Qt::WA_ShowWithoutActivating);
    notice->setAttribute(Qt::WA_StyledBackground);
    notice->setObjectName(QLatin1String(kNoticeName));
    notice->setProperty("level", level == 0 ? QStringLiteral("info") : QStringLiteral("warning"));
    // The fixed width makes the text wrap, and adjustSize() below then finds the height.
    notice->setFixedWidth(kNoticeWidth);
    auto* layout = new QVBoxLayout(notice);
    layout->setContentsMargins(14, 10, 14, 12);
    auto* titleRow = new QHBoxLayout();
    auto* titleLabel = new QLabel(shownTitle, notice);
    titleLabel->setObjectName(QStringLiteral("NoticeTitle"));
    titleRow->addWidget(titleLabel, 1);
    if (lasting) {
        auto* close = new QToolButton(notice);
        close->setObjectName(QStringLiteral("NoticeClose"));
        close->setText(QStringLiteral("\u00d7"));
        close->setAutoRaise(true);
        close->setToolTip(VMSTranslator::Text(QStringLiteral("K0016_Close")));
        QObject::connect(close, &QToolButton::clicked, notice, &QWidget::close);
        titleRow->addWidget(close, 0, Qt::AlignTop);
    }
    auto* textLabel = new QLabel(shownText, notice);
    textLabel->setObjectName(QStringLiteral("NoticeText"));
    textLabel->setWordWrap(true);
    // Without title and close button the row would be empty. The hidden label stays a child of the
    // notice and is deleted with it.
    if (shownTitle.isEmpty() && !lasting) {
        titleLabel->hide();
        delete titleRow; // a row no layout took would outlive the notice
    } else {
        layout->addLayout(titleRow);
    }
    layout->addWidget(textLabel);
    notice->adjustSize();

    // Appended before trimming, so the sixth notice pushes out the first and five remain.
    m_notices.append(notice);
    // the oldest goes at once: closed, it would wait for an event loop that may not run again before the end
    while (m_notices.size() > kMaxNotices)
        delete m_notices.takeFirst().data();
    // The QPointers to this notice are null by now, so removing null entries takes it out; the
    // rest can then move up to the freed place.
    connect(notice, &QObject::destroyed, this, [this]() {
        m_notices.removeAll(QPointer<QWidget>());
        m_lasting.removeAll(QPointer<QWidget>());
        Relayout();
    });
    // placed before it shows, so that it never flashes over a control
    Relayout();
    notice->show();
    return notice;
}

void NotifierManager::Relayout()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QList<QWidget*> shown;
    QVector<QSize> sizes;
    for (const QPointer<QWidget>& notice : m_notices) {
        // shown and sizes grow together, so index i means the same notice in both and in places.
        if (!notice)
            continue;
        shown.append(notice);
        sizes.append(notice->size());
    }
    const QVector<QPoint> places =
        NoticePlacement::Place(screen->availableGeometry(), sizes, ShownControls());
    for (int i = 0; i < shown.size(); ++i)
        shown.at(i)->move(places.at(i));
}
} // namespace ZODUD
