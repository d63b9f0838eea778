/*
 * Checks which events AppInputFilter::Swallow holds back and what it posts on the way. The tests
 * hand events straight to the static call, so no filter has to be installed on the application;
 * true means the event stops there, false that it goes on to its receiver. The main window and the
 * exit event's type are parameters, which lets a counting object take the window's place. Posted
 * events wait in the queue and have to be flushed before they are counted.
 */
#include "shell/AppInputFilter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{
// Counts the events of one type that reach it.
class Counter : public QObject
{
public:
    explicit Counter(int type) : m_type(type) {}
    int count = 0;
    bool event(QEvent* e) override
    {
        if (int(e->type()) == m_type)
            ++count;
        return QObject::event(e);
    }

private:
    int m_type;
};

QMouseEvent DoubleClick(Qt::MouseButton button)
{
    return QMouseEvent(QEvent::MouseButtonDblClick, QPointF(1, 1), button, button, Qt::NoModifier);
}
} // namespace

TEST(AppInputFilterTest, RightDoubleClicksAreSwallowedLeftOnesDelivered)
{
    QWidget receiver;
    QMouseEvent right = DoubleClick(Qt::RightButton);
    QMouseEvent left = DoubleClick(Qt::LeftButton);
    EXPECT_TRUE(AppInputFilter::Swallow(&receiver, &right, nullptr, 0));
    EXPECT_FALSE(AppInputFilter::Swallow(&receiver, &left, nullptr, 0));
}

TEST(AppInputFilterTest, EscapePostsTheExitFullScreenEventAndIsStillDelivered)
{
    // A freshly registered type cannot clash with Qt's own events, so the counter sees only what
    // the filter posted.
    const int exitType = QEvent::registerEventType();
    Counter mainWindow(exitType);
    QWidget receiver;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    EXPECT_FALSE(AppInputFilter::Swallow(&receiver, &escape, &mainWindow, exitType));
    EXPECT_FALSE(AppInputFilter::Swallow(&receiver, &other, &mainWindow, exitType));
    // Without a main window nothing is posted.
    EXPECT_FALSE(AppInputFilter::Swallow(&receiver, &escape, nullptr, exitType));
    // Three calls were made, but only Escape with a window given posts, hence a count of 1.
    QCoreApplication::sendPostedEvents(&mainWindow);
    EXPECT_EQ(mainWindow.count, 1);
}

TEST(AppInputFilterTest, FocusAndActivationOfPlayerWindowsAreIgnored)
{
    const QEvent::Type types[] = {QEvent::FocusOut, QEvent::WindowActivate, QEvent::WindowDeactivate,
                                  QEvent::ActivationChange, QEvent::WindowStateChange};
    QWidget player;
    player.setObjectName(QStringLiteral("CPlayWindow"));
    QWidget alarm;
    alarm.setObjectName(QStringLiteral("CAlarmPreiviewWindow"));
    QWidget other;
    for (QEvent::Type type : types) {
        QEvent event(type);
        EXPECT_TRUE(AppInputFilter::Swallow(&player, &event, nullptr, 0)) << type;
        EXPECT_TRUE(AppInputFilter::Swallow(&alarm, &event, nullptr, 0)) << type;
        EXPECT_FALSE(AppInputFilter::Swallow(&other, &event, nullptr, 0)) << type;
    }
    // Losing focus is swallowed for a player window, gaining it is not.
    QEvent focusIn(QEvent::FocusIn);
    EXPECT_FALSE(AppInputFilter::Swallow(&player, &focusIn, nullptr, 0));
}
