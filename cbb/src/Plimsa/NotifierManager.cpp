#include "Plimsa/NotifierManager.h"

#include "Plimsa/VMSTranslator.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace ZODUD {
namespace {
constexpr int kNoticeWidth = 320;
constexpr int kMargin = 16;
constexpr int kMaxNotices = 5;

QString Readable(const QString& text)
{
    return VMSTranslator::Text(text);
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
    QTimer::singleShot(m_durationMs, notice, &QWidget::close);
}

void NotifierManager::notifyUntilClosed(const QString& title, const QString& text, int level)
{
    QWidget* notice = Show(title, text, level, true);
    m_lasting.append(notice);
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
        const QList<QPointer<QWidget>> lasting = std::exchange(m_lasting, {});
        for (const QPointer<QWidget>& notice : lasting) {
            if (notice)
                notice->close();
        }
    }
    return QObject::eventFilter(watched, event);
}

QWidget* NotifierManager::Show(const QString& title, const QString& text, int level, bool lasting)
{
    const QString shownTitle = Readable(title);
    const QString shownText = Readable(text);
    emit SigNotified(shownTitle, shownText, level);

    auto* notice = new QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setAttribute(Qt::WA_ShowWithoutActivating);
    notice->setAttribute(Qt::WA_StyledBackground);
    notice->setObjectName(QStringLiteral("NotifierNotice"));
    notice->setProperty("level", level == 0 ? QStringLiteral("info") : QStringLiteral("warning"));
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
    if (shownTitle.isEmpty() && !lasting) {
        titleLabel->hide();
        delete titleRow; // a row no layout took would outlive the notice
    } else {
        layout->addLayout(titleRow);
    }
    layout->addWidget(textLabel);
    notice->adjustSize();

    m_notices.append(notice);
    // the oldest goes at once: closed, it would wait for an event loop that may not run again before the end
    while (m_notices.size() > kMaxNotices)
        delete m_notices.takeFirst().data();
    connect(notice, &QObject::destroyed, this, [this]() {
        m_notices.removeAll(QPointer<QWidget>());
        m_lasting.removeAll(QPointer<QWidget>());
        Relayout();
    });
    notice->show();
    Relayout();
    return notice;
}

void NotifierManager::Relayout()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    int bottom = area.bottom() - kMargin;
    for (int i = m_notices.size() - 1; i >= 0; --i) {
        QWidget* notice = m_notices.at(i);
        if (!notice)
            continue;
        notice->move(area.right() - kMargin - notice->width(), bottom - notice->height());
        bottom -= notice->height() + kMargin / 2;
    }
}
} // namespace ZODUD
