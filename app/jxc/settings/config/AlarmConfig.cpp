/*
 * Shows the alarm sounds in a table, lets the operator change them and stores them. The first
 * m_builtinCount rows are the built-in alarms, with a fixed name and no deletion; the rows after
 * them belong to the user. OptionToUI fills the table from the option block, adding, choosing and
 * deleting change just the table, and Save checks the names, writes the rows back and fills the
 * table again. The cell buttons carry their row as a property, so BindButtons has to run for a row
 * that is added or moves.
 */
#include "settings/config/AlarmConfig.h"

#include "base/FileChoosers.h"
#include "settings/SettingsText.h"
#include "settings/config/ConfigOptionRules.h"
#include "settings/config/SysConfig.h"

#include "ui_SysConfig.h"

#include "Plimsa/DAVIrovude.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/SoundPlayer.h"
#include "Plimsa/VMSDelegate.h"
#include "base/FixedColumns.h"
#include "base/PlainToolTip.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QHash>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

#include <iterator>

namespace {
constexpr int kRowHeight = 35;
constexpr int kDeleteWidth = 29;
constexpr int kDeleteHeight = 32;
constexpr int kNoticeWarning = 1;
// Widths of the first five columns; the sixth is stretched over the remaining space in ApplyLook.
const int kColumnWidths[] = {75, 220, 300, 150, 100};
const char* const kBuiltinKeys[] = {"K2220_MobeileDetection", "K2221_AudioVedioAbnor", "K2222_AlarmIn",
                                    "K2223_AIAlarm",          "K2225_DeviceErr",       "K2226_AccessControl",
                                    "K2227_OtherAlarm",       "K2228_UserDefineType"};
constexpr char kRowProperty[] = "row";
constexpr char kColumnProperty[] = "col";

// The built-in names and their texts in the language active when first asked.
const QHash<QByteArray, QString>& NameTable()
{
    static const QHash<QByteArray, QString> table = [] {
        QHash<QByteArray, QString> names;
        for (const char* key : kBuiltinKeys)
            names.insert(QByteArray(key), SettingsText(key));
        return names;
    }();
    return table;
}

const char* ButtonIcon(int column)
{
    switch (column) {
    case AlarmConfig::ColChoose:
        return "edit";
    case AlarmConfig::ColPlay:
        return "play";
    default:
        return "delete";
    }
}

QStandardItem* ReadOnlyItem(const QString& text)
{
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}
} // namespace

QVariant AlarmModel::data(const QModelIndex& index, int role) const
{
    // A long name or path can be wider than its column, so the tooltip gives the whole display
    // text.
    if (role == Qt::ToolTipRole &&
        (index.column() == AlarmConfig::ColType || index.column() == AlarmConfig::ColFile))
        return PlainToolTip(QStandardItemModel::data(index, Qt::DisplayRole).toString());
    return QStandardItemModel::data(index, role);
}

AlarmConfig::AlarmConfig(int kind, SysConfig* owner)
    : SysConfigPage(kind, owner), m_model(new AlarmModel(0, ColCount, this))
{
    SetOption(&JXCConfiguration::GetJXCConfig()->GetAlarmOption());
    m_model->setHorizontalHeaderLabels({SettingsText("K2210_HvNo"), SettingsText("K2211_HvType"),
                                        SettingsText("K2212_HvAudioFile"), SettingsText("K6934_PathSelect"),
                                        SettingsText("K0474_Operation"), QString()});
    QTableView* table = Form()->tvAlarmOption;
    table->setModel(m_model);
    m_delegate = new VMSDelegate(table, this, true);
    table->setItemDelegate(m_delegate);
    FixedColumns::Apply(table, FixedColumns::Table::AlarmSounds);
    ApplyLook();
    connect(Form()->addAudio, &QPushButton::clicked, this, &AlarmConfig::OnAddAudioClicked);
    connect(m_model, &QStandardItemModel::itemChanged, this, &AlarmConfig::OnItemChanged);
    // The defaults tell the built-in alarms from the user's: their count is the index of the first
    // user row, and Save takes the built-in names from them. The count must be known before
    // OptionToUI fills the table.
    m_defaults.reset(true);
    m_builtinCount = m_defaults.alarms.size();
}

QString AlarmSoundDisplayName(const QString& name)
{
    return AlarmConfig::BuiltinName(name.toUtf8());
}

QString AlarmConfig::BuiltinName(const QByteArray& name)
{
    const auto it = NameTable().constFind(name);
    // A name outside the table, such as one typed by the user, is returned as it is.
    return it == NameTable().constEnd() ? QString::fromUtf8(name) : it.value();
}

void AlarmConfig::ApplyLook()
{
    QTableView* table = Form()->tvAlarmOption;
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setShowGrid(false);
    table->setFocusPolicy(Qt::NoFocus);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    table->setAlternatingRowColors(true);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    for (int column = 0; column < int(std::size(kColumnWidths)); ++column)
        table->setColumnWidth(column, kColumnWidths[column]);
    table->horizontalHeader()->setStretchLastSection(true);
}

QPushButton* AlarmConfig::RowButton(int row, int column) const
{
    return qobject_cast<QPushButton*>(Form()->tvAlarmOption->indexWidget(m_model->index(row, column)));
}

void AlarmConfig::BindButtons(int row)
{
    // setIndexWidget hands the button to the view and deletes the one shown there before, so this
    // can be called again for a row that already has buttons.
    for (int column : {ColChoose, ColPlay, ColDelete}) {
        auto* button = new QPushButton();
        button->setIcon(DAVIrovude::getCommonIcon(QLatin1String(ButtonIcon(column))));
        button->setProperty(kRowProperty, row);
        button->setProperty(kColumnProperty, column);
        connect(button, &QPushButton::clicked, this, &AlarmConfig::ClickTvButton);
        if (column == ColDelete) {
            button->setFixedSize(kDeleteWidth, kDeleteHeight);
            button->setEnabled(row >= m_builtinCount);
        }
        Form()->tvAlarmOption->setIndexWidget(m_model->index(row, column), button);
    }
}

void AlarmConfig::SetNumber(int row)
{
    // setItem replaces and deletes the old item, so this also renumbers an existing row; row 0
    // shows 1.
    m_model->setItem(row, ColNumber, ReadOnlyItem(QStringLiteral("%1").arg(row + 1)));
}

void AlarmConfig::OptionToUI(JXC::OptionBlock* block)
{
    const auto* option = BlockOf<JXC::AlarmOption>(block);
    m_model->setRowCount(option->alarms.size());
    for (int i = 0; i < option->alarms.size(); ++i) {
        const JXC::CustomizeAlarm& alarm = option->alarms.at(i);
        SetNumber(i);
        const bool builtin = i < m_builtinCount;
        // Only built-in rows are translated: a user's alarm keeps its text even if it equals a
        // built-in key.
        auto* type = new QStandardItem(builtin ? BuiltinName(alarm.name) : QString::fromUtf8(alarm.name));
        type->setEditable(!builtin);
        m_model->setItem(i, ColType, type);
        m_model->setItem(i, ColFile, ReadOnlyItem(QString::fromUtf8(alarm.sound)));
        BindButtons(i);
    }
}

void AlarmConfig::Reload()
{
    // Rebuilds the rows from the option block, so table changes that were not saved are lost.
    OptionToUI(nullptr);
    ApplyLook();
}

void AlarmConfig::Restore()
{
    // The defaults go into the option block and the table, but save() is not called here.
    Option()->reset(true);
    OptionToUI(nullptr);
    ApplyLook();
}

QString AlarmConfig::SelectAudioFile()
{
    const QString filter =
        QStringLiteral("%1 %2").arg(SettingsText("K3544_Audio"), QStringLiteral("(*.wav)"));
    const QString path = FileChoosers::ChooseOpenFile(Owner(), SettingsText("K2214_SelectAudioFile"),
                                                      QDir::currentPath(), filter);
    return QDir::toNativeSeparators(path);
}

void AlarmConfig::OnAddAudioClicked()
{
    const QString path = SelectAudioFile();
    if (path.isEmpty())
        return;
    const int row = m_model->rowCount();
    const int number = row + 1;
    // appendRow puts the items into columns 0, 1 and 2, so they must be added in the order number,
    // type, file. The button columns get no item and are filled by BindButtons.
    QList<QStandardItem*> items;
    items << ReadOnlyItem(QStringLiteral("%1").arg(number));
    // With 8 built-in rows and one user row, the new row has index 9, number 10 and a name ending
    // in 2.
    items << new QStandardItem(SettingsText("K2228_UserDefineType") +
                               QString::number(number - m_builtinCount));
    items << ReadOnlyItem(path);
    m_model->appendRow(items);
    BindButtons(row);
    ApplyLook();
}

void AlarmConfig::ClickTvButton()
{
    QObject* button = sender();
    if (!button)
        return;
    const int row = button->property(kRowProperty).toInt();
    const int column = button->property(kColumnProperty).toInt();
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (column == ColChoose) {
        const QString path = SelectAudioFile();
        if (!path.isEmpty())
            m_model->item(row, ColFile)->setText(path);
    } else if (column == ColPlay) {
        const int number = m_model->item(row, ColNumber)->text().toInt();
        QString path =
            QString::fromUtf8(JXCConfiguration::GetJXCConfig()->GetAlarmOption().GetAlarmSound(number));
        qDebug() << "AlarmConfig::ClickTvButton" << __LINE__ << "audio==>" << path;
        if (path.isEmpty())
            path = m_model->item(row, ColFile)->text();
        SoundPlayer::Play(path);
    } else if (column == ColDelete && row >= m_builtinCount) {
        m_model->removeRow(row);
        // The rows below have moved up by one, so their numbers and the row kept in their buttons
        // must be renewed. With 8 built-in rows, deleting index 9 of 11 rows moves index 10 to 9
        // and its number from 11 to 10; its old buttons would still say 10, now out of range, and
        // their clicks would be ignored.
        for (int i = m_builtinCount; i < m_model->rowCount(); ++i) {
            SetNumber(i);
            BindButtons(i);
        }
    }
    ApplyLook();
}

void AlarmConfig::OnItemChanged(QStandardItem* item) {}

void AlarmConfig::CommitEditing()
{
    // An open cell editor holds the name being typed: hand it to the model and close it, keeping the rows'
    // buttons.
    QTableView* table = Form()->tvAlarmOption;
    QWidget* focus = QApplication::focusWidget();
    // The cell buttons lie in the viewport too, but they are not editors and must not be closed.
    if (!focus || !table->viewport()->isAncestorOf(focus) || qobject_cast<QPushButton*>(focus))
        return;
    QWidget* editor = focus;
    // The focus may be on a child inside the editor, while the view knows the editor as the direct
    // child of its viewport.
    while (editor->parentWidget() && editor->parentWidget() != table->viewport())
        editor = editor->parentWidget();
    // These slots are protected in the view and so are called by name. The direct connection makes
    // the text reach the model before Save reads it, and the commit must precede the close, which
    // drops the editor.
    QMetaObject::invokeMethod(table, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
    QMetaObject::invokeMethod(table, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget*, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

int AlarmConfig::Save()
{
    CommitEditing();
    // The names are checked before the option is touched, so a refusal leaves the stored alarms
    // unchanged. Built-in rows are skipped because their names cannot be edited.
    for (int i = m_builtinCount; i < m_model->rowCount(); ++i) {
        if (!ConfigOptionRules::IsAlarmNameAllowed(m_model->item(i, ColType)->text().trimmed())) {
            ZODUD::NotifierManager::instance().notify(SettingsText("K2356_Fail"),
                                                      SettingsText("K0103_SpecChars"), kNoticeWarning,
                                                      QStringLiteral("#"));
            return kSaveRefused;
        }
    }
    auto* option = BlockOf<JXC::AlarmOption>(nullptr);
    option->alarms.clear();
    for (int i = 0; i < m_model->rowCount(); ++i) {
        JXC::CustomizeAlarm alarm;
        alarm.number = m_model->item(i, ColNumber)->text().toInt();
        // A built-in row shows a translation, so its stored name comes from the defaults; writing
        // the shown text would tie it to the current language, and BuiltinName could no longer
        // look it up by its key.
        alarm.name = i < m_builtinCount && i < m_defaults.alarms.size()
                         ? m_defaults.alarms.at(i).name
                         : m_model->item(i, ColType)->text().trimmed().toUtf8();
        alarm.sound = m_model->item(i, ColFile)->text().trimmed().toUtf8();
        option->alarms.append(alarm);
    }
    const int result = option->save();
    SyncSiblings();
    NotifyChanged();
    // The rows are shown again as stored, each with its buttons.
    OptionToUI(nullptr);
    ApplyLook();
    return result;
}

void AlarmConfig::CheckUnsaved(bool warn)
{
    if (warn && m_model->rowCount() != BlockOf<JXC::AlarmOption>(nullptr)->alarms.size())
        NotifyUnsaved("K2200_AlarmSound");
}
