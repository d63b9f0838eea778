#include "CellWindow.h"

#include "../livekind/SampleLiveCell.h"
#include "../livekind/SampleLiveCtrl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kLayouts[] = {1, 4, 6, 9, 16, 1007};
constexpr int kStatusPollMs = 200;
} // namespace

CellWindow::CellWindow(int channels, UrlOf urlOf, QWidget* parent) : QWidget(parent), m_channels(channels)
{
    setWindowTitle(QStringLiteral("Cell panel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    for (int id : kLayouts) {
        auto* button = new QPushButton(QString::number(id), this);
        button->setObjectName(QStringLiteral("layout%1").arg(id));
        connect(button, &QPushButton::clicked, this, [this, id] { ApplyLayout(id); });
        bar->addWidget(button);
    }
    bar->addSpacing(20);
    m_prev = new QPushButton(QStringLiteral("< Page"), this);
    m_next = new QPushButton(QStringLiteral("Page >"), this);
    bar->addWidget(m_prev);
    bar->addWidget(m_next);
    bar->addStretch();
    column->addLayout(bar);

    auto* host = new QWidget(this);
    auto* hostLayout = new QHBoxLayout(host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    m_panel = new SampleLivePanel(host);
    m_panel->setStyleSheet(QStringLiteral("background:#202226;"));
    hostLayout->addWidget(m_panel);
    column->addWidget(host, 1);
    m_status = new QLabel(this);
    column->addWidget(m_status);

    connect(m_prev, &QPushButton::clicked, m_panel, [this] { m_panel->PrevPage(); });
    connect(m_next, &QPushButton::clicked, m_panel, [this] { m_panel->NextPage(); });
    connect(m_panel, &CellPanel::sigFullScreen, this, [this] {
        if (m_panel->IsFullScreen())
            m_panel->ExitPanelFullScreen();
        else
            m_panel->EnterPanelFullScreen();
    });

    m_panel->SetSplitLayout(*GetSplitLayout(16), -1, channels);
    for (int i = 0; i < channels; ++i)
        m_panel->LiveCell(i)->SetLiveUrl(urlOf(i + 1), i + 1);
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, &CellWindow::UpdateStatus);
    poll->start(kStatusPollMs);
    UpdateStatus();
}

QPushButton* CellWindow::LayoutButton(int id) const
{
    return findChild<QPushButton*>(QStringLiteral("layout%1").arg(id));
}

void CellWindow::ApplyLayout(int id)
{
    if (const SplitLayout* layout = GetSplitLayout(id))
        m_panel->SetSplitLayout(*layout, 1, m_channels);
    UpdateStatus();
}

QString CellWindow::StatusText() const
{
    QStringList playing;
    for (int i = 0; i < m_panel->GetCellCount(); ++i) {
        const SampleLiveCell* cell = m_panel->LiveCell(i);
        if (cell->IsPlaying())
            playing << QStringLiteral("%1:ch%2").arg(i + 1).arg(cell->Ctrl()->GetChannelRef()->channelIndex);
    }
    return QStringLiteral("page %1/%2 | layout %3 | selected %4 | maximised %5 | playing %6")
        .arg(m_panel->GetCurrentPage())
        .arg(m_panel->GetPageCount())
        .arg(m_panel->GetBaseLayout().GetId())
        .arg(m_panel->GetSelectedIndex() + 1)
        .arg(m_panel->GetSelectedCell() && m_panel->GetSelectedCell()->TestState(CELL_STATE_MAXIMIZED) ? 1
                                                                                                       : 0)
        .arg(playing.join(QLatin1Char(' ')));
}

QString CellWindow::PlacesText() const
{
    QStringList lines;
    const auto place = [&lines](const QString& name, const QWidget* widget) {
        const QPoint centre = widget->mapToGlobal(widget->rect().center());
        lines << QStringLiteral("place %1 %2 %3").arg(name).arg(centre.x()).arg(centre.y());
    };
    for (int id : kLayouts)
        place(QStringLiteral("layout%1").arg(id), LayoutButton(id));
    place(QStringLiteral("prev"), m_prev);
    place(QStringLiteral("next"), m_next);
    // the panel's flip buttons, shown beside a maximised cell while the mouse is near the panel's sides
    if (const QWidget* flipNext = m_panel->findChild<QWidget*>(QStringLiteral("m_btnNextCell")))
        place(QStringLiteral("flipnext"), flipNext);
    for (const Cell* cell : m_panel->GetPageCells())
        place(QStringLiteral("cell%1").arg(cell->GetIndex() + 1), cell);
    return lines.join(QLatin1Char('\n'));
}

void CellWindow::UpdateStatus()
{
    const QString text = StatusText();
    if (text == m_lastStatus)
        return;
    m_lastStatus = text;
    m_status->setText(text);
    emit sigStatusChanged(text);
}
