#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class ComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class VMSPagedFilterModel;

namespace ZODUD {
// The item of the page-size choices to select for a page size (-1: leave the selection) and the page
// size that follows. A size below an item or between two items takes the lower item.
struct PageSizeSelection
{
    int index = -1;
    int pageSize = 0;
};
PageSizeSelection SelectPageSize(const QList<int>& choices, int pageSize);
// Whether a page number typed into the bar is handed to the model: 0 to the page count.
bool IsTypedPageAccepted(int page, int pageCount);

// Paging bar under a table: item and page counts, rows per page, first/previous/next/last and a typed
// page. It drives a paged proxy model, which decides the numbers after every move.
class PageNavigator : public QWidget
{
    Q_OBJECT
public:
    explicit PageNavigator(QWidget* parent = nullptr, int itemCount = 0, int pageSize = 20,
                           int currentPage = 1);
    ~PageNavigator() override;

    // Attaches the model (not owned); nothing else.
    void SetPagedModel(VMSPagedFilterModel* model);
    // Page sizes 10 to 50 in steps of 10, starting with 10. Needs the model.
    void InitPageCapacity();

    int GetItemCount() const { return m_itemCount; }
    int GetPageCount() const { return m_pageCount; }
    int GetPageSize() const { return m_pageSize; }
    int GetCurrentPage() const { return m_currentPage; }

public slots:
    void GotoPage(int p);
    void OnFirstPage();
    void OnLastPage();
    void OnPrePage();
    void OnNextPage();
    void OnPageCapcity(int cbindex);
    void OnPageChanged();
    void GetPageInfo();
    void UpdatePageInfo();
    void OnItemCountlChanged(int total);

signals:
    void SignalPageChanged(int totalpage, int currentpage, int pagecapcity);
    void SignalPageSizeChanged();

private:
    void SetupUi();
    void SelectPageSizeItem();
    void FillPageSizes(const QList<int>& sizes);

    int m_itemCount;
    int m_pageCount = 0;
    int m_pageSize;
    int m_currentPage;
    QPointer<VMSPagedFilterModel> m_model;

    QLabel* lblTotalItem = nullptr;
    ComboBox* cbCountPerPage = nullptr;
    QToolButton* btnFirstPage = nullptr;
    QToolButton* btnPriPage = nullptr;
    QLineEdit* edtCurrentPage = nullptr;
    QToolButton* btnNextPage = nullptr;
    QToolButton* btnLastPage = nullptr;
    QLabel* m_lblTotalPage = nullptr;
};
} // namespace ZODUD
