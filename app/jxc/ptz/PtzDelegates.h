#pragma once

#include "Plimsa/VMSDelegate.h"

#include <QItemDelegate>
#include <QSet>
#include <QStringList>

// Row actions of the preset list: call and delete a stored preset, store an empty one. The first icon of a
// row other than the one clicked last (the selected row) draws dimmed; the running row's text is red.
class PTZDelegate : public VMSDelegate
{
    Q_OBJECT
public:
    PTZDelegate(QAbstractItemView* view, QObject* parent);

    void AddConfiguredRow(int row) { m_configured.insert(row); }
    void ClearConfiguredRows() { m_configured.clear(); }
    bool IsConfiguredRow(int row) const { return m_configured.contains(row); }
    void SetSelectedRow(int row) { m_selected = row; }
    int GetSelectedRow() const { return m_selected; }
    // state 0 running, 2 recording a patrol or setting the line scan's borders; -1 nothing.
    void SetRunningRow(int row, int state);
    int GetRunningRow() const { return m_running; }
    int GetRunningState() const { return m_runningState; }

    const QList<ActionInfo>* GetIndexAction(QAbstractItemView* view, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const override;
    bool drawTextColor(const QModelIndex& index, QPalette::ColorRole& role, QColor& color) const override;
    bool IsActionButtonEnabled(const QModelIndex& index, const ActionInfo& info) const override;

protected:
    // The run, stop and two own icons of a line-scan or patrol row.
    const QList<ActionInfo>* RunActions(const QModelIndex& index, const QString& third,
                                        const QString& thirdDown, const QString& fourth,
                                        const QString& thirdTip, const QString& fourthTip) const;

    QSet<int> m_configured;
    int m_selected = -1;
    int m_running = -1;
    int m_runningState = -1;
    mutable QList<ActionInfo> m_configuredActions;
    mutable QList<ActionInfo> m_otherActions;
};

// Tours: run, stop, open in the editor and delete a stored tour; store an empty one.
class PTZCruiseDelegate : public PTZDelegate
{
    Q_OBJECT
public:
    using PTZDelegate::PTZDelegate;
    const QList<ActionInfo>* GetIndexAction(QAbstractItemView* view, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const override;
};

// The line scan: run, stop, and take the head's place as its left and right border.
class PTZLineScanDelegate : public PTZDelegate
{
    Q_OBJECT
public:
    using PTZDelegate::PTZDelegate;
    const QList<ActionInfo>* GetIndexAction(QAbstractItemView* view, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const override;
    bool IsActionButtonEnabled(const QModelIndex& index, const ActionInfo& info) const override
    {
        return true;
    }
};

// Patrols: run, stop, start and stop recording one.
class PTZPatrolDelegate : public PTZDelegate
{
    Q_OBJECT
public:
    using PTZDelegate::PTZDelegate;
    const QList<ActionInfo>* GetIndexAction(QAbstractItemView* view, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const override;
};

// Presets of a tour: the base's drawing. No panel uses it.
class PTZCruiseInfoDelegate : public VMSDelegate
{
    Q_OBJECT
public:
    using VMSDelegate::VMSDelegate;
};

// A choice among fixed texts in a table cell (the edit role carries the text). No panel uses it.
class CruiseCombox : public QItemDelegate
{
    Q_OBJECT
public:
    explicit CruiseCombox(const QStringList& items = QStringList(), QObject* parent = nullptr);

    void SetItems(const QStringList& items) { m_items = items; }
    const QStringList& GetItems() const { return m_items; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    QStringList m_items;
};

// The editor of a preset's name: a plain line edit while editable; every commit reports the row and text.
class PTZLineEdit : public QItemDelegate
{
    Q_OBJECT
public:
    explicit PTZLineEdit(QObject* parent = nullptr);

    void SetEditable(bool editable) { m_editable = editable; }
    bool IsEditable() const { return m_editable; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

signals:
    void TextChanged(int row, QString text);

private:
    bool m_editable = true;
};
