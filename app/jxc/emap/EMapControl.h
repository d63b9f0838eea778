#pragma once

#include <QWidget>

class QCheckBox;
class QPushButton;

// The bar over the map with the draw-rectangle and filter buttons.
class EMapControl : public QWidget
{
    Q_OBJECT
public:
    explicit EMapControl(QWidget* parent = nullptr);

    void setDrawChecked(bool checked);
    void setDrawEnabled(bool enabled);
    QPushButton* drawButton() const { return m_drawBtn; }
    QPushButton* menuButton() const { return m_menuBtn; }

signals:
    void onDraw(bool checked);
    void onMenu(bool checked);

public slots:
    void OnDraw(bool checked) { emit onDraw(checked); }
    void OnMenu(bool checked) { emit onMenu(checked); }

private:
    QPushButton* m_drawBtn;
    QPushButton* m_menuBtn;
};

// The filter menu: one check box per kind of thing on the map.
class EMapMenu : public QWidget
{
    Q_OBJECT
public:
    explicit EMapMenu(QWidget* parent = nullptr);
    // In order: cameras, alarm inputs, hot zones, camera sectors.
    QCheckBox* checkBox(int index) const { return m_boxes[index]; }

signals:
    void onActionTriggered(QString text, bool checked);

public slots:
    void OnCheckBoxClicked(bool checked);

private:
    QCheckBox* m_boxes[4];
};
