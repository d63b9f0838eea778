#pragma once

#include "settings/config/SysConfigPage.h"

#include "Plimsa/JXCOptions.h"

#include <QStandardItemModel>

class QPushButton;
class VMSDelegate;

// Table model of the alarm sound page: the type and file columns answer their text as tool tip.
class AlarmModel : public QStandardItemModel
{
    Q_OBJECT
public:
    using QStandardItemModel::QStandardItemModel;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

// The alarm sound page: one row per alarm type with its WAV file. The built-in types come first with
// fixed names; the operator adds user-defined types below them, names them, gives each a sound, plays a
// row's sound and deletes user-defined rows. The linkage service that sounds alarms reads the same block.
class AlarmConfig : public SysConfigPage
{
    Q_OBJECT
public:
    enum Column {
        ColNumber = 0,
        ColType = 1,
        ColFile = 2,
        ColChoose = 3,
        ColPlay = 4,
        ColDelete = 5,
        ColCount = 6
    };

    AlarmConfig(int kind, SysConfig* owner);

    void Reload() override;
    int Save() override;
    void Restore() override;
    void CheckUnsaved(bool warn) override;
    void OptionToUI(JXC::OptionBlock* block) override;

    // The file dialog of the page, answering a path with native separators (empty when cancelled).
    QString SelectAudioFile();
    int GetBuiltinCount() const { return m_builtinCount; }
    AlarmModel* GetModel() const { return m_model; }
    // The row's button of a column (3 choose, 4 play, 5 delete).
    QPushButton* RowButton(int row, int column) const;
    // Shown name of a stored built-in type name (its translation); other names as they are.
    static QString BuiltinName(const QByteArray& name);

public slots:
    void ClickTvButton();
    void OnAddAudioClicked();
    void OnItemChanged(QStandardItem* item);

private:
    void ApplyLook();
    void BindButtons(int row);
    void SetNumber(int row);
    void CommitEditing();

    int m_builtinCount = 0;
    JXC::AlarmOption m_defaults;
    AlarmModel* m_model;
    VMSDelegate* m_delegate;
};
