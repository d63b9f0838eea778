/*
 * Draws groups of values as a bar chart over text categories. Each setter stores its value and
 * calls Redraw, which throws away the series and axes and builds them again from the stored
 * fields, so the setters may come in any order. A group is drawn when its mask shares a bit with
 * m_mask. In empty mode the axes and titles stay and the bars are left out.
 */
#include "Plimsa/CustomChart.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QValueAxis>

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace QtCharts;

namespace ZODUD {
namespace {
// Dense ticks keep a label every so many pixels.
constexpr int kLabelPixels = 42;
constexpr int kMinYRange = 10;
} // namespace

CustomChart::CustomChart(QWidget* parent) : QWidget(parent), m_view(new QChartView(this)), m_chart(new QChart)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_chart->legend()->setAlignment(Qt::AlignTop);
    m_chart->setBackgroundVisible(false);
    m_chart->setMargins(QMargins(4, 4, 4, 4));
    m_view->setChart(m_chart);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setObjectName(QStringLiteral("chartView"));
    layout->addWidget(m_view);
    Redraw();
}

CustomChart::~CustomChart() = default;

void CustomChart::SetTicks(const QVector<double>& positions, const QStringList& labels, bool dense)
{
    m_positions = positions;
    m_labels = labels;
    m_dense = dense;
    Redraw();
}

void CustomChart::SetXLabel(const QString& text)
{
    m_xLabel = text;
    Redraw();
}

void CustomChart::SetYLabel(const QString& text)
{
    m_yLabel = text;
    Redraw();
}

void CustomChart::SetXTickLabelRotation(double degrees)
{
    m_rotation = degrees;
    Redraw();
}

void CustomChart::SetGroupMask(unsigned mask)
{
    m_mask = mask;
    Redraw();
}

void CustomChart::SetGroupItems(const QList<GroupItem>& items)
{
    m_items = items;
    Redraw();
}

void CustomChart::SetEmptyChart(bool empty)
{
    m_empty = empty;
    Redraw();
}

// Repeats the tests Redraw uses for m_empty and the mask, so a change to either must be made in
// both places.
QStringList CustomChart::DrawnSeries() const
{
    QStringList names;
    if (m_empty)
        return names;
    for (const GroupItem& item : m_items) {
        if (item.mask & m_mask)
            names.append(item.name);
    }
    return names;
}

void CustomChart::Redraw()
{
    // The series go before the axes they are attached to, and both go before new ones are added,
    // or each redraw would pile up on the last.
    m_chart->removeAllSeries();
    for (QAbstractAxis* axis : m_chart->axes())
        m_chart->removeAxis(axis);

    auto* x = new QBarCategoryAxis;
    QStringList shown = m_labels;
    if (m_dense && !shown.isEmpty()) {
        // every k-th label stays; the others become blanks that differ, as categories must
        const int fit = std::max(1, m_view->width() / kLabelPixels);
        // In a view 420 pixels wide 10 labels fit, so 24 labels give ceil(24 / 10) = 3 and labels
        // 0, 3, 6 and so on stay.
        const int step = std::max(1, static_cast<int>(std::ceil(double(shown.size()) / fit)));
        for (int i = 0; i < shown.size(); ++i) {
            // U+200B has no width, and the blank at index i holds i + 1 of them, so no two blanks
            // are equal.
            if (i % step != 0)
                shown[i] = QString(i + 1, QChar(0x200B));
        }
    }
    x->append(shown);
    x->setTitleText(m_xLabel);
    x->setLabelsAngle(static_cast<int>(m_rotation));
    auto* y = new QValueAxis;
    y->setTitleText(m_yLabel);
    y->setLabelFormat(QStringLiteral("%d"));
    // the chart draws its texts in its own theme's colour: they take the style's text colour instead
    const QColor text = palette().color(QPalette::WindowText);
    m_chart->legend()->setLabelColor(text);
    for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(x), static_cast<QAbstractAxis*>(y)}) {
        axis->setLabelsColor(text);
        axis->setTitleBrush(text);
    }
    // The axes must belong to the chart before the series is attached to them below.
    m_chart->addAxis(x, Qt::AlignBottom);
    m_chart->addAxis(y, Qt::AlignLeft);

    double top = 0;
    if (!m_empty) {
        auto* bars = new QBarSeries;
        for (const GroupItem& item : m_items) {
            if (!(item.mask & m_mask))
                continue;
            auto* set = new QBarSet(item.name);
            // The labels set the number of bars: a group with fewer values is filled up with 0,
            // and values beyond the last label are not drawn.
            for (int i = 0; i < m_labels.size(); ++i) {
                const double value = i < item.values.size() ? item.values.at(i) : 0;
                set->append(value);
                top = std::max(top, value);
            }
            bars->append(set);
        }
        if (bars->count() > 0) {
            m_chart->addSeries(bars);
            bars->attachAxis(x);
            bars->attachAxis(y);
        } else {
            // The chart takes ownership only in addSeries, so a bar series that was not added is
            // deleted here.
            delete bars;
        }
    }
    // Leaves a tenth of headroom above the tallest bar: 37 gives ceil(40.7) = 41, while small or
    // missing values give kMinYRange. applyNiceNumbers may then widen the range to reach round
    // tick values.
    y->setRange(0, std::max<double>(kMinYRange, std::ceil(top * 1.1)));
    y->applyNiceNumbers();
}
} // namespace ZODUD
