#pragma once

#include <QToolButton>

// Large tile of the control panel: icon over the main text; clicked(int) carries the button's id.
class NavigationButton : public QToolButton
{
    Q_OBJECT
public:
    explicit NavigationButton(QWidget* parent = nullptr);
    void setMainText(const QString& text) { setText(text); }
    void setButtonID(int id) { m_id = id; }
    int buttonID() const { return m_id; }

signals:
    void clicked(const int id);

private:
    int m_id = 0;
};

// Wide tile with the main text beside the icon.
class NavigationButtonH : public NavigationButton
{
    Q_OBJECT
public:
    explicit NavigationButtonH(QWidget* parent = nullptr);
};

// Tile of a saved preview with its own menu: open, bind to a screen, delete, recall.
class SubPreviewButton : public NavigationButton
{
    Q_OBJECT
public:
    explicit SubPreviewButton(QWidget* parent = nullptr);
    QString getText() const { return text(); }

signals:
    void SignalDeletePreview();
    void SignalSetPreviewScreen();
    void SignalPreviewRecall();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};
