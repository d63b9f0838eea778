/*
 * Filters a source model and shows one page of the matching rows at a time. Rerank numbers the
 * matching source rows in m_rank, and filterAcceptsRow lets through those whose number falls on
 * the current page. Changes to the filter or the source set m_dirty, and the ranks are rebuilt
 * when next needed. Pages are cut in source order, so sorting the proxy arranges rows within a
 * page only.
 */
#include "Plimsa/VMSPagedFilterModel.h"

#include <QRegularExpression>
#include <QStringList>

VMSPagedFilterModel::VMSPagedFilterModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    QSortFilterProxyModel::setFilterCaseSensitivity(Qt::CaseInsensitive);
}

void VMSPagedFilterModel::setSourceModel(QAbstractItemModel* model)
{
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    MarkDirty();
    if (model) {
        // Rank before the base class re-filters for the change.
        const auto dirty = [this]() { MarkDirty(); };
        // Qt calls slots in the order they were connected, so these must be connected before the
        // base class adds its own in setSourceModel below.
        connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, dirty);
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, dirty);
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, dirty);
        connect(model, &QAbstractItemModel::dataChanged, this, dirty);
        connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, dirty);
    }
    QSortFilterProxyModel::setSourceModel(model);
}

void VMSPagedFilterModel::SetPageInfo(int currentPage, int pageSize)
{
    // Pages count from 1. The upper end is not checked here, since the page count depends on the
    // filter; readers clamp it. A page size of 0 turns paging off.
    m_current = qMax(1, currentPage);
    m_size = qMax(0, pageSize);
    invalidate();
}

void VMSPagedFilterModel::GetPageInfo(int& items, int& pages, int& current, int& size) const
{
    if (m_dirty)
        Rerank();
    items = m_items;
    size = m_size;
    // Rounds up: 45 items at 20 per page give (45 + 19) / 20 = 3 pages. No items still count as
    // one page.
    pages = m_size > 0 ? qMax(1, (m_items + m_size - 1) / m_size) : 1;
    current = qMin(m_current, pages);
}

void VMSPagedFilterModel::Navigate2Page(int mode, int& current, int& pages, int& size, int& items)
{
    int count = 0, pageCount = 0, now = 0, pageSize = 0;
    // Starts from the clamped page, so a step back from a page beyond the end begins at the last
    // real one.
    GetPageInfo(count, pageCount, now, pageSize);
    switch (mode) {
    case NavFirst:
        now = 1;
        break;
    case NavPrevious:
        now = qMax(1, now - 1);
        break;
    case NavNext:
        now = qMin(pageCount, now + 1);
        break;
    case NavLast:
        now = pageCount;
        break;
    default:
        // Other modes jump to the page the caller passed in current, kept within range. The
        // parameter is read here before the last call overwrites it.
        now = qBound(1, current, pageCount);
        break;
    }
    m_current = now;
    invalidate();
    GetPageInfo(items, pages, current, size);
}

void VMSPagedFilterModel::SetFilterColumns(const QList<int>& columns)
{
    m_columns = columns;
    invalidate();
}

void VMSPagedFilterModel::SetFilterKeywords(const QString& text)
{
    QStringList alternatives;
    // Words are alternatives: "cam door" becomes ".*cam.*|.*door.*", so a row with either word
    // matches. Escaping makes special characters literal, and blank input gives an empty
    // expression that accepts all rows.
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        alternatives.append(QStringLiteral(".*%1.*").arg(QRegularExpression::escape(word)));
    setFilterRegExp(QRegExp(alternatives.join(QLatin1Char('|')), Qt::CaseInsensitive, QRegExp::RegExp));
}

// A page sets the proxy's case sensitivity once and then hands it one expression per filter text. The
// expression, made last and for that text, decides whether case counts: a case-sensitive filter text stays
// case-sensitive on a proxy set up without regard to case (the proxy then takes the expression's setting).
void VMSPagedFilterModel::setFilterRegExp(const QRegExp& regExp)
{
    // Must come before the base call, which filters again at once and would otherwise use ranks
    // made for the old expression.
    MarkDirty();
    QSortFilterProxyModel::setFilterRegExp(regExp);
    invalidate();
}

void VMSPagedFilterModel::setFilterRegExp(const QString& pattern)
{
    setFilterRegExp(QRegExp(pattern, filterCaseSensitivity(), QRegExp::RegExp));
}

void VMSPagedFilterModel::setFilterCaseSensitivity(Qt::CaseSensitivity sensitivity)
{
    MarkDirty();
    QSortFilterProxyModel::setFilterCaseSensitivity(sensitivity);
    invalidate();
}

void VMSPagedFilterModel::invalidate()
{
    MarkDirty();
    // Runs the filter again without the base class's full invalidate(), which would also redo the
    // sorting.
    QSortFilterProxyModel::invalidateFilter();
}

bool VMSPagedFilterModel::Matches(int sourceRow) const
{
    const QRegExp expression = filterRegExp();
    if (expression.isEmpty() || !sourceModel())
        return true;
    // Explicit columns come first, then the proxy's key column; a negative key column means all
    // columns.
    QList<int> columns = m_columns;
    if (columns.isEmpty()) {
        if (filterKeyColumn() >= 0) {
            columns.append(filterKeyColumn());
        } else {
            for (int c = 0; c < sourceModel()->columnCount(); ++c)
                columns.append(c);
        }
    }
    for (int column : columns) {
        const QString text = sourceModel()->index(sourceRow, column).data(filterRole()).toString();
        if (text.contains(expression))
            return true;
    }
    return false;
}

void VMSPagedFilterModel::Rerank() const
{
    m_dirty = false;
    const int rows = sourceModel() ? sourceModel()->rowCount() : 0;
    m_rank.assign(static_cast<size_t>(rows), -1);
    m_items = 0;
    for (int row = 0; row < rows; ++row) {
        // If rows 0, 2 and 3 of four match, the ranks are 0, -1, 1, 2 and m_items ends at 3.
        if (Matches(row))
            m_rank[static_cast<size_t>(row)] = m_items++;
    }
}

bool VMSPagedFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (sourceParent.isValid())
        return Matches(sourceRow);
    // The size check covers a source row that the table has no entry for yet.
    if (m_dirty || sourceRow >= static_cast<int>(m_rank.size()))
        Rerank();
    const int rank = m_rank[static_cast<size_t>(sourceRow)];
    if (rank < 0)
        return false;
    if (m_size <= 0)
        return true;
    const int pages = qMax(1, (m_items + m_size - 1) / m_size);
    const int page = qMin(m_current, pages);
    // With page size 2, page 2 takes ranks 2 and 3.
    return rank >= (page - 1) * m_size && rank < page * m_size;
}
