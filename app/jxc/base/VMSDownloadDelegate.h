#pragma once

#include <QObject>
#include <QPointer>
#include <QStyledItemDelegate>

class IJXRef;

// What a download row's template widget carries: one referenced object, released with the data.
class DownLoadUserData : public QObject
{
    Q_OBJECT
public:
    static constexpr int kUserDataId = 43981;

    explicit DownLoadUserData(IJXRef* object = nullptr, QObject* parent = nullptr);
    ~DownLoadUserData() override;
    IJXRef* GetObject() const { return m_object; }

private:
    IJXRef* m_object;
};

// Draws a download row by laying out a template widget: its buttons, progress bars and labels are
// painted with the application style where they sit in the template.
class VMSDownloadDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kRowWidth = 360;
    static constexpr int kRowHeight = 100;

    explicit VMSDownloadDelegate(QObject* parent = nullptr);

    void SetTemplateWidget(QWidget* widget) { m_template = widget; }
    QWidget* GetTemplateWidget() const { return m_template; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The user data attached to a template, or null.
    static DownLoadUserData* UserDataOf(const QWidget* widget);

private:
    QPointer<QWidget> m_template;
};
