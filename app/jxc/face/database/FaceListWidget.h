#pragma once

#include "ZOZizIRI/JXCGIFace.h"

#include "base/JXCDispatcher.h"

#include "Plimsa/VMSPermWidget.h"

#include <QMap>
#include <QString>

#include <memory>
#include <vector>

class FaceListDelegate;
class FaceListModel;
class FaceListTreeModel;
class FacePictureListManager;
class QAbstractItemView;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;
class QToolButton;
class QTreeView;
class TreeItemDelegate;
namespace Ui {
class FaceListWidgetClass;
}
namespace ZODUD {
class TableHeaderView;
}

// The face databases of one device and the pictures of the open database, 20 a page in a table or as
// thumbnails. Every device call runs on the thread pool with a session of its own on the shown device.
class FaceListWidget : public ZODUD::VMSPermWidget, public JXCDispatcher
{
    Q_OBJECT
public:
    // The conditions of the picture query that paging repeats.
    struct Conditions
    {
        QString name;
        QString idNumber;
        int state = -1;
    };

    explicit FaceListWidget(QWidget* parent = nullptr);
    ~FaceListWidget() override;

    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;

    void RefreshPics();
    void ReloadDevice();

    // Readers for tests and the flow.
    FaceListTreeModel* TreeModel() const { return m_treeModel; }
    FaceListModel* TableModel() const { return m_tableModel; }
    FacePictureListManager* Thumbnails() const { return m_manager; }
    int PageNumber() const { return m_pageNumber; }
    int Total() const { return m_total; }
    uint32_t ShownDevice() const { return m_deviceId; }
    bool IsLoading() const { return m_pending > 0 || m_deviceReads > 0; }
    const std::vector<FaceListInfo>& FaceLists() const { return m_lists; }

public slots:
    void on_btnShowOrHide();
    void OnTreeAction(QAbstractItemView* view, const QModelIndex& index, int action);
    void OnTreeItemDoubleClicked(const QModelIndex& index);
    void OnTableAction(QAbstractItemView* view, const QModelIndex& index, int action);
    void on_toolButton_pic_clicked();
    void on_toolButton_list_clicked();
    void on_btnAdd_clicked();
    void on_btnDelete_clicked();
    void on_btnModeling_clicked();
    void on_btnCopyTo_clicked();
    void on_btnSearch_clicked();
    void on_btnReset_clicked();
    void on_btnDownTemplate_clicked();
    void on_btnImport_clicked();
    QString escapeCsvField(const QString& text) const;
    // The ticked pictures of the visible view (thumbnails: last first; table: first first).
    void GetSelectedPics(std::vector<const FacePictureInfo*>& pictures) const;
    void on_btnExport_clicked();
    void on_btnPrePage_clicked();
    void on_btnNextPage_clicked();
    void on_lineEdit_PageNum_returnPressed();
    // The page size stays 20: the box is hidden.
    void on_cbBox_perpageNum_currentIndexChanged(int index);
    // Reads the device's face databases on the thread pool; UpdateDevFaceList gets the result.
    int GetCurrentDevFaceList(int deviceId);
    int UpdateDevFaceList(int result);
    // The answer of a picture query: -1 when nothing new is shown.
    int OnSearchPicsEnd(int result);
    void on_comboBox_dev_currentIndexChanged(int index);
    void OnHeaderCheckChange(bool checked);
    void OnsigItemCheckStateChange(QAbstractItemView* view, const QModelIndex& index);

signals:
    // A picture query or a device load has been answered (tests and the flow wait for it).
    void sigLoaded();

private:
    struct SearchResult;

    void BuildForm();
    void SetButtonsEnabled(bool enabled);
    void SetSelectionButtons();
    void LoadDeviceList();
    void ShowDeviceList(const QMap<uint32_t, QString>& devices);
    void StartSearchPics(const Conditions& conditions);
    // The query of one page, on the worker: opens the query, reads the page and, when it came, the face
    // databases again; the outcome of each call is in result. Returns 0.
    static int SearchPics(JXCGIHANDLE handle, FacePicQueryCond& cond, FacePicPageRequest& request,
                          SearchResult& result);
    // Fills the views and the paging labels with a page of pictures; -1 for an empty page.
    int ShowPictures(const SearchResult& result);
    void CreateFaceList();
    void DeleteFaceList(int32_t id);
    void EditFaceList(int32_t id);
    void SwitchAutoImport(int32_t id, bool on);
    void ModifyPicture(int row);
    void RemovePicture(int row);
    void RebuildTree();
    // Runs calls on a session of the shown device; answer gets their result on the GUI thread.
    void RunOnDevice(std::function<int(JXCGIHANDLE)> calls, std::function<void(int)> answer,
                     QWidget* cover = nullptr);
    std::vector<int32_t> SelectedIds() const;

    std::unique_ptr<Ui::FaceListWidgetClass> m_ui;
    FaceListTreeModel* m_treeModel = nullptr;
    TreeItemDelegate* m_treeDelegate = nullptr;
    FaceListModel* m_tableModel = nullptr;
    FaceListDelegate* m_tableDelegate = nullptr;
    ZODUD::TableHeaderView* m_header = nullptr;
    FacePictureListManager* m_manager = nullptr;

    uint32_t m_deviceId = 0;
    QString m_cgiUrl;
    QString m_deviceName;
    std::vector<FaceListInfo> m_lists;
    // the face databases a device load read, for UpdateDevFaceList
    std::shared_ptr<std::vector<FaceListInfo>> m_fetchedLists;
    // the answer that OnSearchPicsEnd takes, and the last page that was shown
    std::shared_ptr<SearchResult> m_answer;
    std::shared_ptr<SearchResult> m_lastResult;
    Conditions m_conditions;
    int m_total = 0;
    int m_pageNumber = 1;
    int m_pending = 0;
    int m_loadSerial = 0;
    // the picture query whose answer is shown: an earlier one still running is dropped when it answers
    int m_querySerial = 0;
    int m_deviceReads = 0; // device list reads on the thread pool

    QWidget* m_left = nullptr;
    QComboBox* m_devices = nullptr;
    QTreeView* m_tree = nullptr;
    QToolButton* m_showOrHide = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_idNumber = nullptr;
    QComboBox* m_state = nullptr;
    QComboBox* m_perPage = nullptr;
    QPushButton* m_search = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_copyTo = nullptr;
    QPushButton* m_modeling = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_template = nullptr;
    QToolButton* m_listView = nullptr;
    QToolButton* m_picView = nullptr;
    QTableView* m_table = nullptr;
    QListWidget* m_thumbs = nullptr;
    QLabel* m_totalLabel = nullptr;
    QPushButton* m_prePage = nullptr;
    QLabel* m_currentPage = nullptr;
    QPushButton* m_nextPage = nullptr;
    QLineEdit* m_pageEdit = nullptr;
};
