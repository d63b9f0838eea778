#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>

// Runs one configuration export or import away from the GUI thread and answers with onResult (queued).
// An import only stages the files; the page decides whether they become the next start's configuration.
class ExportImportThread : public QThread
{
    Q_OBJECT
public:
    explicit ExportImportThread(QObject* parent = nullptr);
    ~ExportImportThread() override;

    // Each starts the thread unless it runs already (then nothing happens).
    void StartExport(const QString& path);
    void StartImport(const QString& path);
    // The last job's own result (ConfigBackup::Result), for the log; read without waiting for a job.
    int LastCode() const { return m_lastCode; }

signals:
    // res 0 success or -1 failure, the message to show, and whether the program must restart.
    void onResult(int res, QString msg, bool bkillexe);

protected:
    void run() override;

private:
    mutable QMutex m_mutex;
    bool m_export = false;
    bool m_import = false;
    QString m_path;
    QString m_dataFolder;
    QStringList m_allowed;
    std::atomic<int> m_lastCode{0};
};
