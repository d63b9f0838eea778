#pragma once

#include "base/JXCDispatcher.h"

#include "Plimsa/FrameLessDialog.h"

class IVMSData;
class IVMSDataPanelLayout;
namespace ZODUD {
class VideoEditPanel;
} // namespace ZODUD
class QListWidgetItem;
struct JXCServer;

namespace Ui {
class CustomizeGrid;
}

// The editor of customised layouts, kept on the server and shared by every page: a list of up to eight
// layouts, the chosen one's name and size, and a grid in which windows are merged and split with the
// mouse. Add, delete and save go to the server; the list follows the server's notices.
class CustomizeGrid : public ZODUD::FrameLessDialog, public JXCDispatcher
{
    Q_OBJECT
public:
    static constexpr int kMaxLayouts = 8;
    // The new layout's shape: nine windows.
    static constexpr int kNewLayoutWindows = 9;

    CustomizeGrid(QWidget* parent, const QString& name);
    ~CustomizeGrid() override;

    void SetServer(JXCServer* server) { m_server = server; }
    // Reads the layouts from the server again; the first becomes current.
    void RefreshLayoutList();
    int GetLayoutCount() const { return m_count; }
    ZODUD::VideoEditPanel* GetEditPanel() const { return m_panel; }
    Ui::CustomizeGrid* GetForm() const { return m_ui; }

    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataSyncEvent(VMSAppEvent* event) override { return 0; }
    void OnSyncData(int operation, IVMSData* record, IVMSData* previous);

signals:
    // A layout was deleted or changed on the server.
    void LayoutChanged(int id);

public slots:
    void OnSaveCustomizedGrid();
    void OnAddCustomizedGrid();
    void OnDeleteCustomizedGrid();

private slots:
    void OnWidthChanged(const QString& text);
    void OnHeightChanged(const QString& text);
    void OnListItemChanged(QListWidgetItem* current, QListWidgetItem* previous);

private:
    JXCServer* Server() const;
    void AddItem(IVMSData* record);
    static IVMSDataPanelLayout* RecordOf(const QListWidgetItem* item);
    void ReleaseItem(QListWidgetItem* item);
    void EnableEditing(bool on);
    // A layout of another id already has this name.
    bool NameTaken(const QString& name, uint32_t except) const;

    Ui::CustomizeGrid* m_ui;
    ZODUD::VideoEditPanel* m_panel = nullptr;
    JXCServer* m_server = nullptr;
    int m_count = 0;
    int m_columns = 4;
    int m_rows = 4;
};
