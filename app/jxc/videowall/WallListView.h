#pragma once

#include <QWidget>

class WallListItem;
struct VideoWall;

namespace Ui {
class WallListView;
}

// The drop-down of the video wall page: a strip of tiles, one per wall in the page's order, forwarding the
// tiles' requests and marking the tile of the applied wall. Leaving it with the mouse hides it.
class WallListView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTileSize = 160;
    static constexpr int kEntrySize = 210;

    explicit WallListView(QWidget* parent = nullptr);
    ~WallListView() override;

    void AddWall(VideoWall* wall);
    void SetCurrent(int id);
    void RemoveAt(int i);
    int Count() const;
    WallListItem* ItemAt(int i) const;
    // The tile of the wall with that id; null when none shows it.
    WallListItem* ItemOf(int id) const;

signals:
    void onDelete(int id);
    void onUpdate(int id);
    void onApply(int id);
    void onRename(int id);

private slots:
    void OnDelete(int id);
    void OnUpdate(int id);
    void OnApply(int id);

protected:
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void InitView();

    Ui::WallListView* m_ui;
};
