#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

namespace QtCharts {
class QChart;
class QChartView;
} // namespace QtCharts

namespace ZODUD
{
// One series of a chart: the kinds it belongs to (bits the chart's group mask selects), its name and one
// value per tick.
struct GroupItem
{
    unsigned mask = 0;
    QString name;
    QList<double> values;
};

// A bar chart of series over labelled ticks (hours, days, months ...). Series whose mask shares no bit
// with the group mask are kept but not drawn. The chart hands back the ticks, series and mask it was last
// given. Drawn with Qt Charts.
class CustomChart : public QWidget
{
    Q_OBJECT
public:
    explicit CustomChart(QWidget* parent = nullptr);
    ~CustomChart() override;

    // Tick positions and their labels; dense ticks (true) show only as many labels as fit.
    void SetTicks(const QVector<double>& positions, const QStringList& labels, bool dense);
    void SetXLabel(const QString& text);
    void SetYLabel(const QString& text);
    void SetXTickLabelRotation(double degrees);
    void SetGroupMask(unsigned mask);
    void SetGroupItems(const QList<GroupItem>& items);
    // The empty state draws the axes without series (the series given are kept until replaced).
    void SetEmptyChart(bool empty);

    QVector<double> GetTicks() const { return m_positions; }
    QStringList GetTickLablels() const { return m_labels; }
    QList<GroupItem> GetGroupItems() const { return m_items; }
    unsigned GetGroupMask() const { return m_mask; }
    bool IsEmptyChart() const { return m_empty; }
    bool IsDense() const { return m_dense; }
    // The series drawn now (names), for the checks of the operator's flows.
    QStringList DrawnSeries() const;
    QtCharts::QChartView* View() const { return m_view; }

private:
    void Redraw();

    QtCharts::QChartView* m_view;
    QtCharts::QChart* m_chart;
    QVector<double> m_positions;
    QStringList m_labels;
    QList<GroupItem> m_items;
    QString m_xLabel;
    QString m_yLabel;
    double m_rotation = 0;
    unsigned m_mask = 0;
    bool m_dense = false;
    bool m_empty = true;
};
} // namespace ZODUD
