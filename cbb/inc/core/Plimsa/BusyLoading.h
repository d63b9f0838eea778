#pragma once

#include <QByteArray>
#include <QPointer>
#include <QWidget>

#include <functional>

class QTimer;

namespace ZODUD
{
// Covers a widget with a spinner that blocks input, runs an owner's task off the GUI thread and answers
// on the GUI thread: the signal returned(int) and, when nothing is connected to it, the owner's slot named
// after the task with "Return" appended. One task per covered widget at a time.
class BusyLoading : public QWidget
{
    Q_OBJECT
public:
    using Task = std::function<int()>;

    // Member task; name is the task's name for the "<name>Return" slot.
    template <class Owner>
    static BusyLoading* animate(QWidget* cover, Owner* owner, int (Owner::*task)(void*), void* arg = nullptr,
                                const char* name = nullptr)
    {
        return Start(cover, owner, owner && task ? Task([owner, task, arg]() { return (owner->*task)(arg); }) : Task(),
                     name);
    }
    // Invokable task by name: int name(void*).
    static BusyLoading* animate(QWidget* cover, QObject* owner, const char* name, void* arg = nullptr);
    // A spinner without a task; stopped by Stop().
    static BusyLoading* animate(QWidget* cover);
    static BusyLoading* Start(QWidget* cover, QObject* owner, Task task, const char* name);

    // Tests: run tasks on the calling thread, answering before animate returns.
    static void SetSynchronous(bool synchronous);
    static bool IsBusy(QWidget* cover);

    void EnableProgress(bool enable);
    void Stop();

public slots:
    void percent(double value);

signals:
    void returned(int result);

protected:
    void paintEvent(QPaintEvent* event) override;
    // Input over the covered widget stops here.
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BusyLoading(QWidget* cover, QObject* owner, const char* name);
    void Run(Task task);
    void Answer(int result);

    QPointer<QObject> m_owner;
    QByteArray m_name;
    QTimer* m_spin;
    int m_angle = 0;
    bool m_progress = false;
    double m_percent = 0;
};
} // namespace ZODUD
