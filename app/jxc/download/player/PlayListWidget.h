#pragma once

#include <QColor>
#include <QDateTime>
#include <QListWidget>
#include <QPoint>
#include <QStyledItemDelegate>

#include <cstdint>
#include <memory>

class QPushButton;

// Item data roles of the playlist rows.
enum PlaylistRole : int {
    PlaylistIdRole = 257,
    PlaylistNameRole = 258,
    PlaylistStartRole = 259,
    PlaylistEndRole = 260,
    PlaylistSizeRole = 261,
    PlaylistFlagsRole = 262,
};

// Draws a playlist row: name, time range and size on three lines, a selection bar, a separator, and a
// delete button under the mouse whose click is reported as deleteItem.
class JXPlayListItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit JXPlayListItemDelegate(QObject* parent = nullptr);
    ~JXPlayListItemDelegate() override;

    void SetColors(const QColor& normal, const QColor& selected, const QColor& hover, const QColor& marked,
                   const QColor& bar, const QColor& line);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    static QString ElideName(const QString& name, int width);
    static QString FormatTimeRange(const QDateTime& start, const QDateTime& end);
    static QString FormatSize(uint64_t bytes);
    // The delete button of a row.
    static QRect DeleteRect(const QRect& row);

signals:
    void deleteItem(const QModelIndex& index);

private:
    QPoint m_mouse;
    int m_buttonLook = -1; // 0 normal, 1 hover, 2 pressed
    std::unique_ptr<QPushButton> m_styleButton;
    QColor m_normal, m_selected, m_hover, m_marked, m_bar, m_line;
};

// The local player's list of recordings. It only reports delete clicks; the listener removes rows.
class PlayListWidget : public QListWidget
{
    Q_OBJECT
public:
    explicit PlayListWidget(QWidget* parent = nullptr);

    void AddItem(uint64_t id, const QString& name, const QDateTime& start, const QDateTime& end, uint64_t size);
    uint64_t GetItemId(int row) const;
    QString GetItemName(int row) const;
    uint64_t GetItemFlags(QListWidgetItem* item) const;
    void SetItemFlag(int row, unsigned bit, bool on);
    void SetColors(const QColor& normal, const QColor& selected, const QColor& hover, const QColor& marked,
                   const QColor& bar, const QColor& line);
    JXPlayListItemDelegate* Delegate() const { return m_delegate; }

signals:
    void deleteItem(const QModelIndex& index);

public slots:
    void on_item_deleted(const QModelIndex& index);

private:
    JXPlayListItemDelegate* m_delegate;
};
