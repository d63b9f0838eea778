#pragma once

#include "face/database/FaceImportRules.h"

#include "Plimsa/FrameLessDialog.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QList>
#include <QMutex>
#include <QStringList>

#include <atomic>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

// Imports face pictures from one CSV file, or every CSV file of a folder, into one face database of the shown
// device; each row names a JPEG in the "Image" folder beside the CSV file. Failed rows are listed and can be
// exported in the same layout.
class ImportFaceWidget : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    ImportFaceWidget(const QString& cgiUrl, int32_t faceListId, QWidget* parent = nullptr);
    ~ImportFaceWidget() override;

    bool IsImporting() const { return m_future.isRunning(); }
    // The dialog goes once its import has ended (at once when none runs): the worker reports to it until
    // then, and nobody waits for the row on its way.
    void DeleteWhenImportEnds();
    // Closing the dialog, however it is closed, sends no further row.
    void done(int result) override;
    QTableWidget* FailureTable() const { return m_table; }
    QList<FaceImportRules::Row> FailureRecords() const;
    QString ChosenPath() const { return m_path; }

public slots:
    void on_btnSelectFile_clicked();
    void on_btnSelectPath_clicked();
    void on_btnImport_clicked();
    void on_btnExport_clicked();
    void on_btnCancel_clicked();
    void on_csvFileToTableData(const QStringList& csvFiles);

signals:
    // The summary of an import arrived (successes, failures, total rows).
    void sigImportEnded(int successes, int failures, int total);
    // The import's worker has ended, with or without a summary.
    void sigImportFinished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FaceImportWorker(const QStringList& files);
    void FaceImportRowFailure(int failure, int row, const QString& name, int result);
    void FaceImportSummary(int successes, int failures, int total);
    void WarnLater(const QString& key);
    // A text already translated (a refusal that names the file's encoding).
    void WarnTextLater(const QString& text);
    void SetPath(const QString& path);

    QString m_cgiUrl;
    int32_t m_faceListId;
    QString m_path;
    QFuture<void> m_future;
    QFutureWatcher<void> m_watcher;
    bool m_deleteWhenDone = false;
    std::atomic<bool> m_stop{false};
    mutable QMutex m_lock;
    QList<FaceImportRules::Row> m_failures;

    QLineEdit* m_pathEdit;
    QProgressBar* m_progress;
    QLabel* m_success;
    QLabel* m_fail;
    QTableWidget* m_table;
    QPushButton* m_import;
};
