#pragma once

#include <QWidget>

class DecoderView;
struct VideoWall;

namespace Ui {
class WallListItem;
}

// A tile of the wall list: the wall's name in an edit, a preview of its grid, an edit, an apply and a remove
// button. Requests go out as signals carrying the wall id; a name edited to its end goes out as onRename.
class WallListItem : public QWidget
{
    Q_OBJECT
public:
    explicit WallListItem(QWidget* parent = nullptr);
    ~WallListItem() override;

    void SetWall(VideoWall* wall);
    // The wall's grid and name again, after the wall changed elsewhere.
    void Refresh();
    VideoWall* GetWall() const { return m_wall; }
    void SetCurrent(int id);
    DecoderView* Preview() const { return m_preview; }
    Ui::WallListItem* GetForm() const { return m_ui; }

signals:
    void onDelete(int id);
    void onUpdate(int id);
    void onApply(int id);
    void onRename(int id);

public slots:
    void OnBtnClick();
    void OnWallNameEdit(QString name);
    void OnWallNameDone();

private:
    void InitItem();
    int WallId() const;

    Ui::WallListItem* m_ui;
    DecoderView* m_preview = nullptr;
    VideoWall* m_wall = nullptr;
    QString m_savedName; // the name the page last wrote
};
