#include "device/tools/DevicesStatusDelegate.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Plimsa/Customization.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace {
constexpr int kMarkSize = 20;
constexpr int kMarkTop = 8;
constexpr int kTextOffset = 30;
constexpr int kTextTop = 10;
constexpr int kDataRole = Qt::UserRole + 1;
constexpr int kRecording = 1;
const char* const kRefreshIcon = ":res/default/image/icons/dev/title/refresh_normal.png";

const QList<ActionInfo>* RefreshActions(QAbstractItemView*, const QStyleOptionViewItem&,
                                        const QModelIndex& index)
{
    static const QList<ActionInfo> actions = {ActionInfo(
        DevicesStatusDelegate::kRefreshIconSize, QLatin1String(kRefreshIcon),
        QCoreApplication::translate("DevicesStatusDlg", "K0414_Refresh"), -1, QString(), QString())};
    return index.column() == DevicesStatusDelegate::kRefreshColumn ? &actions : nullptr;
}
} // namespace

DevicesStatusDelegate::DevicesStatusDelegate(QAbstractItemView* view) : VMSDelegate(view, nullptr, true)
{
    SetDrawAsTable(true);
    // Without theme colours the cells keep the view's own, so their text stays readable.
    const ZODUD::Customization custom;
    const QPalette palette = view ? view->palette() : QPalette();
    m_selectedColor =
        custom.GetUxColor(QStringLiteral("UX_WidgetBorder"), palette.color(QPalette::Highlight));
    m_hoverColor =
        custom.GetUxColor(QStringLiteral("UX_CanvasBackground"), palette.color(QPalette::AlternateBase));
    m_normalColor = custom.GetUxColor(QStringLiteral("UX_ProgramBackground"), palette.color(QPalette::Base));
    SetActionButtonRepo(&RefreshActions);
}

void DevicesStatusDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, m_selectedColor);
    else if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, m_hoverColor);
    else
        painter->fillRect(option.rect, m_normalColor);
    const int column = index.column();
    if (column != kNetworkColumn && column != kRecordingColumn) {
        VMSDelegate::paint(painter, option, index);
        return;
    }
    const QVariant data = index.data(kDataRole);
    if (!data.isValid())
        return;
    const int value = data.toInt();
    if (column == kRecordingColumn && value < 0)
        return;
    const QRect mark(option.rect.left(), option.rect.top() + kMarkTop, kMarkSize, kMarkSize);
    QString text;
    if (column == kNetworkColumn) {
        const bool online = value == VMS_CHN_ONLINE;
        painter->fillRect(mark, online ? Qt::green : Qt::gray);
        text = online ? QCoreApplication::translate("DevicesStatusDlg", "K0475_Online")
                      : QCoreApplication::translate("DevicesStatusDlg", "K0429_Offline");
    } else {
        const bool recording = value == kRecording;
        painter->fillRect(mark, recording ? Qt::green : Qt::gray);
        text = recording ? QCoreApplication::translate("DevicesStatusDlg", "YES")
                         : QCoreApplication::translate("DevicesStatusDlg", "NO");
    }
    const QRect textRect = option.rect.adjusted(kTextOffset, kTextTop, 0, 0);
    const QString elided = option.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width());
    QApplication::style()->drawItemText(painter, textRect, Qt::AlignLeft, QApplication::palette(), true,
                                        elided, QPalette::NoRole);
}
