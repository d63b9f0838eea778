/*
 * Chooses the action icons that a table row shows in column 2 and supplies the in-cell editors.
 * The panel's side stores which rows are configured, selected and running; GetIndexAction,
 * IsActionButtonEnabled and drawTextColor read that state again for each row they are asked about.
 * One delegate's icon lists are built on first use and shared by its rows, so icons that depend on
 * the running state are set just before the list is handed out. The two item delegates below are
 * separate: they create an editor, fill it from the model and write its text back.
 */
#include "ptz/PtzDelegates.h"

#include <QComboBox>
#include <QLineEdit>
#include <QObject>

namespace {
constexpr int kIconSize = 20;
// The same column for which PTZDataModel::GetColumnData returns an empty text, so the icons have
// the cell to themselves.
constexpr int kActionColumn = 2;
} // namespace

PTZDelegate::PTZDelegate(QAbstractItemView* view, QObject* parent) : VMSDelegate(view, parent, false)
{
    SetUserMousePress(1);
}

// Only stores the pair; nothing here asks the view to repaint, so the new state shows when the
// rows are next drawn.
void PTZDelegate::SetRunningRow(int row, int state)
{
    m_running = row;
    m_runningState = state;
}

// The returned pointer refers to a member list: it stays owned by the delegate and must not be
// kept beyond it. Null means that the cell has no actions.
const QList<ActionInfo>* PTZDelegate::GetIndexAction(QAbstractItemView*, const QStyleOptionViewItem&,
                                                     const QModelIndex& index) const
{
    if (index.column() != kActionColumn)
        return nullptr;
    // Both lists are filled together, so testing one is enough. The tool tips keep the language
    // that was active at this first request.
    if (m_configuredActions.isEmpty()) {
        m_configuredActions = {
            ActionInfo(kIconSize, QStringLiteral(":res/default/image/preview/input.png"),
                       QObject::tr("K6209_Execute"), 0),
            ActionInfo(kIconSize, QStringLiteral(":res/default/image/preview/del.png"),
                       QObject::tr("K0096_TipDelete"), 2),
        };
        m_otherActions = {ActionInfo(kIconSize, QStringLiteral(":res/default/image/preview/set.png"),
                                     QObject::tr("K3551_Set"), 1)};
    }
    return m_configured.contains(index.row()) ? &m_configuredActions : &m_otherActions;
}

bool PTZDelegate::IsActionButtonEnabled(const QModelIndex& index, const ActionInfo& info) const
{
    // the first icon of a row other than the one clicked last draws dimmed: actions act on that row only
    if (index.row() == m_selected)
        return true;
    // The icon is recognised by its address, so info must refer to the element inside the member
    // list; a copy would never match. constFirst() keeps the mutable lists from detaching, which
    // would move their elements, and the isEmpty() tests guard it before the lists are built.
    const bool first = (!m_configuredActions.isEmpty() && &info == &m_configuredActions.constFirst()) ||
                       (!m_otherActions.isEmpty() && &info == &m_otherActions.constFirst());
    return !first;
}

// On false, role and color are left untouched. A running row of -1 matches no row of the table.
bool PTZDelegate::drawTextColor(const QModelIndex& index, QPalette::ColorRole& role, QColor& color) const
{
    if (index.row() != m_running)
        return false;
    role = QPalette::HighlightedText;
    color = Qt::red;
    return true;
}

const QList<ActionInfo>* PTZCruiseDelegate::GetIndexAction(QAbstractItemView*, const QStyleOptionViewItem&,
                                                           const QModelIndex& index) const
{
    if (index.column() != kActionColumn)
        return nullptr;
    if (m_configuredActions.isEmpty()) {
        m_configuredActions = {
            ActionInfo(kIconSize, QStringLiteral(":res/default/image/preview/play.png"),
                       QObject::tr("K6209_Execute")),
            ActionInfo(kIconSize, QStringLiteral(":res/default/image/preview/stop.png"),
                       QObject::tr("K3534_Stop")),
            ActionInfo(kIconSize, QStringLiteral(":res/default/image/preview/set.png"),
                       QObject::tr("K3551_Set")),
            ActionInfo(kIconSize, QStringLiteral(":res/default/image/preview/del.png"),
                       QObject::tr("K0096_TipDelete")),
        };
        m_otherActions = {ActionInfo(kIconSize, QStringLiteral(":res/default/image/preview/set.png"),
                                     QObject::tr("K3551_Set"), 2)};
    }
    // An unconfigured row gets the single set icon even if it is the running row.
    if (!m_configured.contains(index.row()))
        return &m_otherActions;
    // The icon is set in both directions on each request because the rows share the list: with row
    // 3 running, row 3 gets play_down.png and a request for row 4 puts play.png back.
    const bool running = index.row() == m_running && m_runningState == 0;
    m_configuredActions[0].icon = running ? QStringLiteral(":res/default/image/preview/play_down.png")
                                          : QStringLiteral(":res/default/image/preview/play.png");
    return &m_configuredActions;
}

// Shared by the line-scan and patrol delegates. It does not look at m_configured, so every row
// gets the same four icons. The list is built once from the first call's arguments, so a delegate
// has to pass the same icons and tips each time.
const QList<ActionInfo>* PTZDelegate::RunActions(const QModelIndex& index, const QString& third,
                                                 const QString& thirdDown, const QString& fourth,
                                                 const QString& thirdTip, const QString& fourthTip) const
{
    if (index.column() != kActionColumn)
        return nullptr;
    const QString play = QStringLiteral(":res/default/image/preview/play.png");
    if (m_configuredActions.isEmpty()) {
        m_configuredActions = {
            ActionInfo(kIconSize, play, QObject::tr("K6209_Execute")),
            ActionInfo(kIconSize, QStringLiteral(":res/default/image/preview/stop.png"),
                       QObject::tr("K3534_Stop")),
            ActionInfo(kIconSize, third, thirdTip),
            ActionInfo(kIconSize, fourth, fourthTip),
        };
    }
    // the running row shows what runs: the first icon pressed while running, the third while recording or
    // setting borders
    if (index.row() == m_running) {
        if (m_runningState == 0)
            m_configuredActions[0].icon = QStringLiteral(":res/default/image/preview/play_down.png");
        else if (m_runningState == 2)
            m_configuredActions[2].icon = thirdDown;
    } else {
        // Undoes what the running row left in the shared list. With row 1 recording, its request
        // sets the third icon to thirdDown, and the next request for row 2 restores it.
        m_configuredActions[0].icon = play;
        m_configuredActions[2].icon = third;
    }
    return &m_configuredActions;
}

const QList<ActionInfo>* PTZLineScanDelegate::GetIndexAction(QAbstractItemView*, const QStyleOptionViewItem&,
                                                             const QModelIndex& index) const
{
    return RunActions(index, QStringLiteral(":res/default/image/preview/leftborder_normal.png"),
                      QStringLiteral(":res/default/image/preview/leftborder_down.png"),
                      QStringLiteral(":res/default/image/preview/rightborder_normal.png"),
                      QObject::tr("K6923_SetLeftBorder"), QObject::tr("K6924_SetRightBorder"));
}

const QList<ActionInfo>* PTZPatrolDelegate::GetIndexAction(QAbstractItemView*, const QStyleOptionViewItem&,
                                                           const QModelIndex& index) const
{
    return RunActions(index, QStringLiteral(":res/default/image/preview/startpatrol_normal.png"),
                      QStringLiteral(":res/default/image/preview/startpatrol_down.png"),
                      QStringLiteral(":res/default/image/preview/stoppatrol_normal.png"),
                      QObject::tr("K6925_StartRecord"), QObject::tr("K6926_StopRecord"));
}

CruiseCombox::CruiseCombox(const QStringList& items, QObject* parent) : QItemDelegate(parent), m_items(items)
{
}

// The choices are copied into the box here, so a later SetItems() affects only editors opened
// after it.
QWidget* CruiseCombox::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* box = new QComboBox(parent);
    box->addItems(m_items);
    return box;
}

void CruiseCombox::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // The whole text must match, case included. A text not among the items gives -1, which leaves
    // the box with nothing selected.
    if (auto* box = qobject_cast<QComboBox*>(editor))
        box->setCurrentIndex(
            box->findText(index.data(Qt::EditRole).toString(), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void CruiseCombox::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* box = qobject_cast<QComboBox*>(editor))
        model->setData(index, box->currentText(), Qt::EditRole);
}

void CruiseCombox::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex&) const
{
    if (editor)
        editor->setGeometry(option.rect);
}

PTZLineEdit::PTZLineEdit(QObject* parent) : QItemDelegate(parent) {}

// With no editor returned, the view does not start editing. The flag is read only here, so
// SetEditable(false) does not close an editor that is already open.
QWidget* PTZLineEdit::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    return m_editable ? new QLineEdit(parent) : nullptr;
}

void PTZLineEdit::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->setText(index.data(Qt::DisplayRole).toString());
}

void PTZLineEdit::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit)
        return;
    // Written under the display role, which PTZDataModel::setData accepts for its name column just
    // as it does the edit role.
    model->setData(index, edit->text(), Qt::DisplayRole);
    // Emitted after the model write, so a slot that reads the model finds it already done. The
    // cast is needed because the signal is not const while this override has to be.
    emit const_cast<PTZLineEdit*>(this)->TextChanged(index.row(), edit->text());
}

void PTZLineEdit::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                       const QModelIndex&) const
{
    if (editor)
        editor->setGeometry(option.rect);
}
