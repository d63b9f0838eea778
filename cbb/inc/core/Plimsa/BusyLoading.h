#pragma once

#include <QByteArray>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

class QTimer;

namespace ZODUD {
// Covers a widget with a spinner that blocks input, runs a task off the GUI thread and answers on the GUI
// thread. The typed form (Run) hands the task's value to an answer; the named forms (animate) answer by the
// signal returned(int) and, when nothing is connected to it, the owner's slot named after the task with
// "Return" appended. One task per covered widget at a time.
class BusyLoading : public QWidget
{
    Q_OBJECT
public:
    using Task = std::function<int()>;

    // Runs work on the thread pool and answer(its value) on the GUI thread, with cover covered meanwhile.
    // work takes copies of what it needs and never touches a widget; answer may. When cover goes before
    // the work ends the answer is dropped (the work still ends on its thread). Null when cover is busy.
    template <class Result>
    static BusyLoading* Run(QWidget* cover, std::function<Result()> work, std::function<void(Result)> answer)
    {
        if (!work)
            return nullptr;
        auto value = std::make_shared<std::optional<Result>>();
        return StartTyped(
            cover, [work = std::move(work), value]() { value->emplace(work()); },
            [answer = std::move(answer), value]() {
                if (answer && value->has_value())
                    answer(std::move(**value));
            });
    }
    // The same with the result type taken from the work (a lambda or any callable).
    template <class Work, class Answer, class Result = std::decay_t<std::invoke_result_t<Work&>>,
              class = std::enable_if_t<!std::is_same<std::decay_t<Work>, std::function<Result()>>::value>>
    static BusyLoading* Run(QWidget* cover, Work work, Answer answer)
    {
        return Run<Result>(cover, std::function<Result()>(std::move(work)),
                           std::function<void(Result)>(std::move(answer)));
    }

    // Member task; name is the task's name for the "<name>Return" slot.
    template <class Owner>
    static BusyLoading* animate(QWidget* cover, Owner* owner, int (Owner::*task)(void*), void* arg = nullptr,
                                const char* name = nullptr)
    {
        return Start(cover, owner,
                     owner && task ? Task([owner, task, arg]() { return (owner->*task)(arg); }) : Task(),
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
    // The percentage the progress display shows.
    double GetPercent() const { return m_percent; }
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
    static BusyLoading* StartTyped(QWidget* cover, std::function<void()> work, std::function<void()> answer);
    void RunTask(Task task);
    void RunTyped(std::function<void()> work, std::function<void()> answer);
    void Answer(int result);

    QPointer<QObject> m_owner;
    QByteArray m_name;
    QTimer* m_spin;
    int m_angle = 0;
    bool m_progress = false;
    double m_percent = 0;
};
} // namespace ZODUD
