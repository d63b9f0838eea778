/*
 * Paints a download row by using one template widget as a stencil: the base class draws the item,
 * then each button, progress bar and label in the template's layout is drawn with the application
 * style at its own place, shifted to the row. The template is held by a guarded pointer, so once
 * it is deleted or was never set, only the base drawing remains. Painting also attaches a
 * user-data record to the template, which releases its referenced object when destroyed.
 */
#include "base/VMSDownloadDelegate.h"

#include "JXBase/IJXRef.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionProgressBar>
#include <QToolButton>

// No reference is added here although the destructor releases one, so the caller hands over a
// reference it owns.
DownLoadUserData::DownLoadUserData(IJXRef* object) : m_object(object) {}

DownLoadUserData::~DownLoadUserData()
{
    if (m_object)
        m_object->Release();
}

VMSDownloadDelegate::VMSDownloadDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
DownLoadUserData* VMSDownloadDelegate::UserDataOf(const QWidget* widget)
{
    // The cast is unchecked: it holds only while nothing but DownLoadUserData is stored under this
    // id.
    return widget ? static_cast<DownLoadUserData*>(widget->userData(DownLoadUserData::kUserDataId)) : nullptr;
}

void VMSDownloadDelegate::AttachUserData(QWidget* widget)
{
    // Runs on each paint that has a template, so existing data is kept and its object is not lost.
    if (!UserDataOf(widget))
        widget->setUserData(DownLoadUserData::kUserDataId, new DownLoadUserData());
}
QT_WARNING_POP

void VMSDownloadDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (!m_template)
        return;
    AttachUserData(m_template);
    m_template->resize(kRowWidth, kRowHeight);
    m_template->adjustSize();
    QLayout* layout = m_template->layout();
    if (!layout)
        return;
    QStyle* style = QApplication::style();
    // Every part is drawn at its place in the template, moved to the row.
    const QPoint row = option.rect.topLeft();
    for (int i = 0; i < layout->count(); ++i) {
        // Spacers and nested layouts give no widget here, so only widgets placed directly in the
        // top layout are drawn.
        QWidget* widget = layout->itemAt(i)->widget();
        if (!widget)
            continue;
        // A part at (10, 20) in the template, for a row starting at (0, 200), is drawn at (10,
        // 220).
        const QRect rect = widget->geometry().translated(row);
        if (qobject_cast<QPushButton*>(widget) || qobject_cast<QToolButton*>(widget)) {
            auto* button = static_cast<QAbstractButton*>(widget);
            QStyleOptionButton opt;
            opt.initFrom(button);
            opt.rect = rect;
            opt.text = button->text();
            opt.icon = button->icon();
            opt.iconSize = button->iconSize();
            opt.state |= QStyle::State_Enabled;
            // The hover state belongs to the whole row, so all its buttons light up together.
            if (option.state & QStyle::State_MouseOver)
                opt.state |= QStyle::State_MouseOver;
            style->drawControl(QStyle::CE_PushButton, &opt, painter);
        } else if (auto* bar = qobject_cast<QProgressBar*>(widget)) {
            QStyleOptionProgressBar opt;
            opt.initFrom(bar);
            opt.rect = rect;
            opt.minimum = bar->minimum();
            opt.maximum = bar->maximum();
            opt.progress = bar->value();
            opt.text = bar->text();
            opt.textVisible = bar->isTextVisible();
            style->drawControl(QStyle::CE_ProgressBar, &opt, painter);
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            style->drawItemText(painter, rect, int(label->alignment()), label->palette(), label->isEnabled(),
                                label->text());
        }
    }
}

QSize VMSDownloadDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(kRowWidth, kRowHeight);
}

bool VMSDownloadDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                      const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // Override cursors form a stack: popping one before the push below keeps repeated mouse moves
    // from piling them up.
    QApplication::restoreOverrideCursor();
    if (event->type() == QEvent::MouseMove)
        QApplication::setOverrideCursor(Qt::PointingHandCursor);
    QStyledItemDelegate::editorEvent(event, model, option, index);
    // The base result is dropped and the event reported as not handled, so the view goes on with
    // its own processing.
    return false;
}
