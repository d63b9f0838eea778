#pragma once

#include <QThread>
#include <QWidget>

#include <atomic>

// Page stand-in for the busy runner: a member task and its "<task>Return" slot.
class BusyOwner : public QWidget
{
    Q_OBJECT
public:
    int Work(void* arg);
    Q_INVOKABLE int Fetch(void* arg) { return Work(arg) + 1; }

public slots:
    void FetchReturn(int result);

public:
    std::atomic<QThread*> workerThread{nullptr};
    QThread* answerThread = nullptr;
    int answer = 0;
};
