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

namespace {
QString UserDataName()
{
    return QStringLiteral("DownLoadUserData_%1").arg(DownLoadUserData::kUserDataId);
}
} // namespace

DownLoadUserData::DownLoadUserData(IJXRef* object, QObject* parent) : QObject(parent), m_object(object)
{
    setObjectName(UserDataName());
}

DownLoadUserData::~DownLoadUserData()
{
    if (m_object)
        m_object->Release();
}

VMSDownloadDelegate::VMSDownloadDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

DownLoadUserData* VMSDownloadDelegate::UserDataOf(const QWidget* widget)
{
    return widget ? widget->findChild<DownLoadUserData*>(UserDataName(), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

void VMSDownloadDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (!m_template)
        return;
    if (!UserDataOf(m_template))
        new DownLoadUserData(nullptr, m_template);
    m_template->resize(kRowWidth, kRowHeight);
    m_template->adjustSize();
    QLayout* layout = m_template->layout();
    if (!layout)
        return;
    QStyle* style = QApplication::style();
    // Every part is drawn at its place in the template, moved to the row.
    const QPoint row = option.rect.topLeft();
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* widget = layout->itemAt(i)->widget();
        if (!widget)
            continue;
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
    QApplication::restoreOverrideCursor();
    if (event->type() == QEvent::MouseMove)
        QApplication::setOverrideCursor(Qt::PointingHandCursor);
    QStyledItemDelegate::editorEvent(event, model, option, index);
    return false;
}
