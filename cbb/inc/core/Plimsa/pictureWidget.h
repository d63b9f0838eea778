#pragma once

#include <QPixmap>
#include <QWidget>

class QCheckBox;
class QLabel;
class QToolButton;

// One picture cell: the picture (or a default picture while it has none), an info text under it, and, when
// selectable, a check box; sample cells show a delete button. Clicks outside the box and the button go to
// the list the cell sits in.
class pictureWidget : public QWidget
{
    Q_OBJECT
public:
    explicit pictureWidget(QWidget* parent = nullptr);

    void setPixmap(const QPixmap& pixmap);
    QPixmap getPixmap() const { return m_pixmap; }
    void setDefaultPixmap(const QPixmap& pixmap);
    // Shows the default picture again.
    void clear();
    void setInfo(const QString& text);
    QString getInfo() const { return m_info; }
    // With true the cell shows its check box.
    void select(bool selectable);
    void setPicId(int id) { m_picId = id; }
    int getPicId() const { return m_picId; }
    void setData(void* data) { m_data = data; }
    void* getData() const { return m_data; }
    // Ticks or unticks without a signal.
    void setChecked(bool checked);
    // Ticks or unticks as the operator does: checkState follows when the state changes.
    void setCheckState(bool checked);
    bool isChecked() const;
    void showDelete(bool shown);
    // The picture area's size (the picture is shown scaled into it).
    void setPictureSize(const QSize& size);

signals:
    // picture id, new state (2 ticked, 0 unticked), the cell's picture, the cell
    void checkState(int picId, int state, QPixmap* pixmap, pictureWidget* cell);
    void deletePic(int picId);

private:
    void ShowPicture();

    QLabel* m_picture;
    QLabel* m_infoLabel;
    QCheckBox* m_check;
    QToolButton* m_delete;
    QPixmap m_pixmap;
    QPixmap m_default;
    QString m_info;
    int m_picId = -1;
    void* m_data = nullptr;
};
