#pragma once

#include "smart/people/PeopleCountingChannel.h"
#include "smart/people/PeopleCountingQuery.h"

#include "base/JXCDispatcher.h"

#include "JXBase/RefPtr.h"
#include "Plimsa/PageBase.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class IVMSData;
class IVMSDataGRP;
class IVMSList;
class PeopleCountingDelegate;
class PeopleCountingModel;
class QStandardItem;
namespace Ui {
class PagePeopleCounting;
}

// The people-counting report page: channels ticked in a group tree of people-counting devices (each camera
// on its own, up to four, or one with two periods; or channels of one device summed), a report type and one
// or two periods; the search asks the devices for their counts on the busy runner and draws the entered
// and exited series as a chart with a table beneath, which exports as CSV.
class PagePeopleCounting : public ZODUD::PageBase, public JXCDispatcher
{
    Q_OBJECT
public:
    static constexpr int kTreeFilter = 33;

    explicit PagePeopleCounting(int id, QWidget* parent = nullptr);
    ~PagePeopleCounting() override;

    int OnDataSyncEvent(VMSAppEvent*) override { return 0; }
    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;

    Ui::PagePeopleCounting* GetForm() const { return m_ui; }
    PeopleCountingModel* GetModel() const { return m_model; }
    // The selection of the statistics type shown.
    const QList<PeopleCountingChannel>& ActiveSelection() const;
    // Writes the table to path (the dialog answered); 0, or -1 when the file cannot be opened.
    int WriteCsv(const QString& path) const;
    // The column titles, then each row's cell texts, as shown.
    QList<QStringList> CsvRows() const;
    static int WriteCsv(const QString& path, const QList<QStringList>& rows);
    // The export's suggested file name.
    QString SuggestedFileName() const;
    int ExportCsv(const QString& suggested);

public slots:
    void on_edtSearch_textChanged(const QString& text);
    void OnReportTypeChanged(int idx);
    void OnPeriodTypeChanged(int idx);
    void OnDisplayModeChanged(int idx);
    void OnSearchReport();
    void OnEnterOrExited();
    void OnItemClicked(int type, uint groupId, uint chnId, int state);
    // The rights check of a ticked row (a channel or a group's channels), run for every tick.
    void OnTreeItemChanged(QStandardItem* item);
    void OnBtnExportClicked();

signals:
    // The search ended and the chart and table show its answer (for the operator's flows and tests).
    void sigReportShown(int answered);

private:
    void InitPage();
    void LoadGroupTree();
    void OnGroupChanged(int operation, IVMSData* group, IVMSData* previous);
    IVMSDataGRP* PrunedCopy(IVMSData* group, bool filterZero) const;
    QList<PeopleCountingChannel> Collect(int type, uint32_t groupId, uint32_t chnId) const;
    QList<PeopleCountingChannel>& Selection(int mode);
    void SyncTreeCheckStates(int mode, bool empty);
    void UncheckRow(uint32_t groupId, uint32_t chnId, int type);
    void OnQueryReturned(int code);
    void UpdateChartTicks();
    void UpdateChartSeries();
    void RefreshTable();
    void FillJob(PeopleCountingJob* job) const;
    // The request of a period (0 or 1) from the report type and that period's date edit.
    void FillRequest(PeopleFlowCountingRequest* request, int period) const;
    // The busy runner's task: the job's queries (RunPeopleCountingQuery), off the GUI thread.
    static int QueryPeopleCounting(PeopleCountingJob* job, const PeopleCountingNotify& notify);
    QString ChannelText(const PeopleCountingChannel& channel) const;
    void Fail(const char* key, const QString& argument = QString()) const;

    Ui::PagePeopleCounting* m_ui;
    PeopleCountingModel* m_model = nullptr;
    PeopleCountingDelegate* m_delegate = nullptr;
    RefPtr<IVMSList> m_rows;
    QList<PeopleCountingChannel> m_cameraSelection;
    QList<PeopleCountingChannel> m_deviceSelection;
    QList<PeopleCountingChannel> m_searchChannels;
    std::shared_ptr<PeopleCountingJob> m_job;
    QStringList m_seriesLabels;
    bool m_syncing = false;
};
