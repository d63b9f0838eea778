#pragma once

#include <QLayout>
#include <QList>

// Lays its items out left to right and wraps them onto the next row when the width runs out (the tiles of
// a plan's schedule).
class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(QWidget* parent, int margin = 20, int spacing = 10);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return m_items.size(); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return Arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override;
    // Removes and deletes every item and its widget.
    void clearAll();

private:
    int Arrange(const QRect& rect, bool place) const;

    QList<QLayoutItem*> m_items;
    int m_spacing;
};
