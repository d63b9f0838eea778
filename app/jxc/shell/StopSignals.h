#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP end the client in order instead of killing it: the handler only notes the
// signal, and the GUI thread learns of it through a pipe and takes the exit menu's path (store closed).
// One instance per process; the signals get their default action back when it goes, and what it noted
// is forgotten.
class StopSignals : public QObject
{
    Q_OBJECT
public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

    // Whether a stop signal came (also before the event loop ran), and which one (0 when none).
    static bool Requested();
    static int Signal();

signals:
    // On the GUI thread, once per signal received.
    void SigStop(int signo);

private:
    void OnReadable();

    QSocketNotifier* m_notifier = nullptr;
};
