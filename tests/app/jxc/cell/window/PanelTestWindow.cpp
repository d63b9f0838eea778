/*
 * Builds the column of button bar, panel host and status line, and keeps the status line current.
 * A subclass creates its panel on PanelHost and passes it to SetPanel, which starts the poll. Poll
 * and bar buttons both end in UpdateStatus, which asks the subclass for its text and passes on
 * changes only.
 */
#include "PanelTestWindow.h"

#include "cell/panel/CellPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kStatusPollMs = 200;
} // namespace

PanelTestWindow::PanelTestWindow(const QString& title, QWidget* parent) : QWidget(parent)
{
    setWindowTitle(title);
    auto* column = new QVBoxLayout(this);
    m_column = column;
    column->setContentsMargins(4, 4, 4, 4);
    m_bar = new QHBoxLayout;
    column->addLayout(m_bar);
    m_host = new QWidget(this);
    auto* hostLayout = new QHBoxLayout(m_host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch gives the panel all spare height; the bar and the status line keep theirs.
    column->addWidget(m_host, 1);
    m_status = new QLabel(this);
    column->addWidget(m_status);
}

void PanelTestWindow::SetPanel(CellPanel* panel)
{
    panel->setStyleSheet(QStringLiteral("background:#202226;"));
    m_host->layout()->addWidget(panel);
    connect(panel, &CellPanel::sigFullScreen, this, [panel] {
        if (panel->IsFullScreen())
            panel->ExitPanelFullScreen();
        else
            panel->EnterPanelFullScreen();
    });
    // The first poll comes from the event loop, so SetPanel may be called in a subclass
    // constructor before everything StatusText reads is ready.
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, &PanelTestWindow::UpdateStatus);
    poll->start(kStatusPollMs);
}

void PanelTestWindow::AddBelowPanel(QWidget* widget)
{
    // The status line starts at index 2, so a first widget goes in there and moves it to 3; a
    // second widget then lands below the first.
    m_column->insertWidget(m_column->indexOf(m_status), widget);
}

QPushButton* PanelTestWindow::AddButton(const QString& name, const QString& text,
                                        std::function<void()> action)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    connect(button, &QPushButton::clicked, this, [this, action] {
        action();
        UpdateStatus();
    });
    m_bar->addWidget(button);
    return button;
}

QPushButton* PanelTestWindow::Button(const QString& name) const
{
    // Searches all descendants and gives null for an unknown name.
    return findChild<QPushButton*>(name);
}

void PanelTestWindow::UpdateStatus()
{
    const QString text = StatusText();
    if (text == m_lastStatus)
        return;
    // Stored before the signal, so a slot that leads back here with the same text ends at the
    // comparison.
    m_lastStatus = text;
    m_status->setText(text);
    emit sigStatusChanged(text);
}

QString PanelTestWindow::PlaceLine(const QString& name, const QWidget* widget, const QPoint& local)
{
    const QPoint at = widget->mapToGlobal(local);
    return QStringLiteral("place %1 %2 %3").arg(name).arg(at.x()).arg(at.y());
}
