#pragma once

#include <QObject>
#include <QPointer>
#include <QStyledItemDelegate>

class IJXRef;

QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
// What a download row's template widget carries under its user-data id: one referenced object, released
// with the data (the widget deletes its user data with itself).
class DownLoadUserData : public QObjectUserData
{
public:
    static constexpr uint kUserDataId = 43981;

    explicit DownLoadUserData(IJXRef* object = nullptr);
    ~DownLoadUserData() override;
    DownLoadUserData(const DownLoadUserData&) = delete;
    DownLoadUserData& operator=(const DownLoadUserData&) = delete;
    IJXRef* GetObject() const { return m_object; }

private:
    IJXRef* m_object;
};
QT_WARNING_POP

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
    static void AttachUserData(QWidget* widget);

    QPointer<QWidget> m_template;
};
