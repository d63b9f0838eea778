#pragma once

#include "base/JXCDispatcher.h"

#include "JXBase/RefPtr.h"
#include "Plimsa/VMSPermWidget.h"

#include <QString>

#include <memory>

class IVMSCmdLOG;
class IVMSList;
class SystemLogDelegate;
class SystemLogModel;
class VMSPagedFilterModel;
struct JXCServer;

namespace Ui {
class PageLogManager;
}

// The log page: searches the server's operation and system log by time, type, operation and keyword,
// shows the found records in a sortable, filtered and paged table, clears the log and writes the table to
// an XML back-up. A page of the settings container; it searches only when asked.
class PageLogManager : public ZODUD::VMSPermWidget, public JXCDispatcher
{
    Q_OBJECT
public:
    explicit PageLogManager(QWidget* parent = nullptr);
    ~PageLogManager() override;

    // The server this page works on; the application's when none was set.
    void SetServer(JXCServer* server);
    JXCServer* GetServer() const;

    int OnDataSyncEvent(VMSAppEvent* event) override;
    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;

    Ui::PageLogManager* GetForm() const { return m_ui.get(); }
    SystemLogModel* GetModel() const { return m_model; }
    VMSPagedFilterModel* GetFilterModel() const { return m_filter; }

    // The busy runner's task: the search of the command in the server's log.
    static RefPtr<IVMSList> SearchLogTask(JXCServer* server, IVMSCmdLOG* command);

public slots:
    void OnKeywordChanged(const QString& text);
    void OnSystemLogSearch();
    void OnSystemLogClear();
    void OnSystemLogBak();
    void OnLogFiltering(const QString& text);
    void OnLogFilterCount();
    void LogHeaderCheckChange(bool checkstate);
    void OnLogTypeCurTextChanged(const QString& text);
    void OnSearchLogReturn(int result);
    // The busy runner's answer to SearchLogTask.
    void SearchLogTaskReturn(int result);

private:
    void SetupForm();
    void UpdatePaging();

    std::unique_ptr<Ui::PageLogManager> m_ui;
    SystemLogModel* m_model = nullptr;
    SystemLogDelegate* m_delegate = nullptr;
    VMSPagedFilterModel* m_filter = nullptr;
    RefPtr<IVMSList> m_result;
    QString m_keyword;
    JXCServer* m_server = nullptr;
};
