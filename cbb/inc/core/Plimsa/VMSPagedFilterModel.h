#pragma once

#include <QList>
#include <QRegExp>
#include <QSortFilterProxyModel>

#include <vector>

// Sort-and-filter proxy that also pages: only the rows of the current page pass. The filter tests the
// chosen columns (any of them matching lets a row pass).
class VMSPagedFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    enum NavigateMode { NavFirst = 0, NavPrevious = 1, NavGoto = 2, NavNext = 3, NavLast = 4 };

    explicit VMSPagedFilterModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* model) override;
    // Page numbers start at 1; size 0 turns paging off.
    void SetPageInfo(int currentPage, int pageSize);
    void GetPageInfo(int& items, int& pages, int& current, int& size) const;
    // Moves to a page (NavGoto: to current) and writes the numbers back.
    void Navigate2Page(int mode, int& current, int& pages, int& size, int& items);
    void SetFilterColumns(const QList<int>& columns);
    // Whole words of text, each matched literally and case-insensitively anywhere in the columns.
    void SetFilterKeywords(const QString& text);
    void SetFilterSortType(int type) { m_sortType = type; }

    // These re-rank the pages before filtering again. An expression keeps its own case sensitivity, which
    // becomes the proxy's; a pattern takes the proxy's.
    void setFilterRegExp(const QRegExp& regExp);
    void setFilterRegExp(const QString& pattern);
    void setFilterCaseSensitivity(Qt::CaseSensitivity sensitivity);
    void invalidate();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool Matches(int sourceRow) const;
    void Rerank() const;
    void MarkDirty() { m_dirty = true; }

    QList<int> m_columns;
    int m_current = 1;
    int m_size = 0;
    int m_sortType = 0;
    mutable bool m_dirty = true;
    mutable std::vector<int> m_rank; // per source row: rank among matching rows, -1 no match
    mutable int m_items = 0;
};
