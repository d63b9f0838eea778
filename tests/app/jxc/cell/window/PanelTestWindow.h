#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class CellPanel;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The frame the cell panels' test windows share: a bar of controls over the panel and a status line under
// it that follows StatusText (polled, and after every bar button); the panel's full-screen request
// toggles full screen.
class PanelTestWindow : public QWidget
{
    Q_OBJECT

public:
    QPushButton* Button(const QString& name) const;
    virtual QString StatusText() const = 0;

signals:
    void sigStatusChanged(const QString& text);

protected:
    PanelTestWindow(const QString& title, QWidget* parent);

    // Where the panel is made; SetPanel then lays it out and starts the status line.
    QWidget* PanelHost() const { return m_host; }
    void SetPanel(CellPanel* panel);
    QHBoxLayout* Bar() const { return m_bar; }
    // A widget between the panel and the status line (a time line).
    void AddBelowPanel(QWidget* widget);
    QPushButton* AddButton(const QString& name, const QString& text, std::function<void()> action);
    void UpdateStatus();
    // "place <name> <x> <y>": that point of the widget on the screen.
    static QString PlaceLine(const QString& name, const QWidget* widget, const QPoint& local);

private:
    QVBoxLayout* m_column;
    QHBoxLayout* m_bar;
    QWidget* m_host;
    QLabel* m_status;
    QString m_lastStatus;
};
