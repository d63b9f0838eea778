/*
 * Builds the dialog for one comparison task in code and moves the task's values into and out of
 * its fields. A caller may fill the fields with FillFromTask, then adds the databases with
 * FillFaceLists, runs the dialog and reads the result with GetTask. The databases hang as
 * checkable children under one device item, and the methods that read ticks look at the first
 * top-level item, so FillFaceLists is meant to run once per dialog. Confirming needs at least one
 * ticked database.
 */
#include "face/compare/AddFaceTask.h"

#include "face/compare/FaceTaskRules.h"
#include "face/database/FaceText.h"

#include "Plimsa/DAVIrovude.h"
#include "Plimsa/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Holds the database id on each child of the device item; GetTask reads it back to build the mask.
constexpr int kIdRole = Qt::UserRole + 1;
// the form's own size as designed; the dialog around it is larger
constexpr QSize kFormSize(433, 452);
} // namespace

AddFaceTask::AddFaceTask(int mode, QWidget* parent) : ZODUD::FrameLessDialog(parent)
{
    setObjectName(QStringLiteral("AddFaceTask"));
    auto* main = new QWidget(GetMainWidget());
    main->setObjectName(QStringLiteral("AddFaceTaskClass"));
    main->setWindowTitle(QStringLiteral("AddFaceTask"));
    main->resize(kFormSize);
    auto* frame = new QVBoxLayout(GetMainWidget());
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(main);
    auto* layout = new QVBoxLayout(main);
    auto* widget = new QWidget(main);
    widget->setObjectName(QStringLiteral("widget"));
    auto* form = new QFormLayout(widget);
    form->setObjectName(QStringLiteral("formLayout"));
    m_enable = new QCheckBox(FaceTr("K6235_Enable"), widget);
    m_enable->setObjectName(QStringLiteral("ckBoxEnable"));
    m_name = new QLineEdit(widget);
    m_name->setObjectName(QStringLiteral("lineEditTaskName"));
    m_name->setMaxLength(FaceTaskRules::kNameLength);
    m_type = new QComboBox(widget);
    m_type->setObjectName(QStringLiteral("cbType"));
    // Each entry carries its type as data, which GetTask reads, while FillFromTask selects by
    // index. The two agree as long as the types start at 0 and have no gaps.
    for (int type = FaceTaskRules::kMatch; type <= FaceTaskRules::kAll; ++type)
        m_type->addItem(FaceTr(FaceTaskRules::TypeKey(type)), type);
    auto* thresholdRow = new QWidget(widget);
    thresholdRow->setObjectName(QStringLiteral("widget_2"));
    thresholdRow->setMaximumHeight(40);
    auto* threshold = new QHBoxLayout(thresholdRow);
    threshold->setContentsMargins(0, 0, 0, 0);
    m_slider = new QSlider(Qt::Horizontal, thresholdRow);
    m_slider->setObjectName(QStringLiteral("sliderThreshold"));
    m_spin = new QSpinBox(thresholdRow);
    m_spin->setObjectName(QStringLiteral("spinBoxThreshold"));
    for (auto* range : std::initializer_list<QAbstractSlider*>{m_slider})
        range->setRange(FaceTaskRules::kMinThreshold, FaceTaskRules::kMaxThreshold);
    m_spin->setRange(FaceTaskRules::kMinThreshold, FaceTaskRules::kMaxThreshold);
    // Slider and spin box are not linked yet, so both need the default set.
    m_slider->setValue(FaceTaskRules::kDefaultThreshold);
    m_spin->setValue(FaceTaskRules::kDefaultThreshold);
    threshold->addWidget(m_slider);
    threshold->addWidget(m_spin);
    m_memo = new QLineEdit(widget);
    m_memo->setObjectName(QStringLiteral("lineEditRemark"));
    m_memo->setMaxLength(FaceTaskRules::kNameLength);
    const auto label = [widget](const char* name, const char* key) {
        auto* text = new QLabel(FaceTr(key), widget);
        text->setObjectName(QString::fromLatin1(name));
        return text;
    };
    QLabel* thresholdLabel = label("labelThreshold", "K10128_AlarmThreshold");
    thresholdLabel->setMinimumHeight(27);
    // the form's rows: 0 the switch, 1 left empty, 2-5 the fields
    form->setWidget(0, QFormLayout::SpanningRole, m_enable);
    const std::pair<QWidget*, QWidget*> rows[] = {{label("labelName", "K9591_ANPR_TaskName"), m_name},
                                                  {label("labelType", "K10129_MonitoringType"), m_type},
                                                  {thresholdLabel, thresholdRow},
                                                  {label("labelRemark", "K6166_Memo"), m_memo}};
    int row = 2;
    for (const auto& [text, field] : rows) {
        form->setWidget(row, QFormLayout::LabelRole, text);
        form->setWidget(row, QFormLayout::FieldRole, field);
        ++row;
    }
    layout->addWidget(widget);
    m_tree = new QTreeWidget(main);
    m_tree->setObjectName(QStringLiteral("treeWidget"));
    m_tree->headerItem()->setText(0, QStringLiteral("1"));
    m_tree->setHeaderHidden(true);
    layout->addWidget(m_tree);
    // Each control sets the other. This ends after one round because setValue emits nothing for an
    // unchanged value: the slider moves to 80, the spin box follows, and its call back finds the
    // slider already at 80. Both need the same range, or one would pull the other back to its own
    // limit.
    connect(m_slider, &QSlider::valueChanged, m_spin, &QSpinBox::setValue);
    connect(m_spin, QOverload<int>::of(&QSpinBox::valueChanged), m_slider, &QSlider::setValue);
    connect(m_tree, &QTreeWidget::itemChanged, this, &AddFaceTask::OnItemChanged);
    resize(500, 550);
    SetDefaultButton(ConfirmCancel);
    if (mode == kAdd)
        SetTitle(FaceTr("K9593_ANPR_TaskConfig"));
    else if (mode == kModify)
        SetTitle(FaceTr("K5302_ModifyMonitorMission"));
    m_mode = mode;
}

// Setting the slider is enough, as the spin box follows through the link made in the constructor.
// Values are fitted to the fields: a threshold outside the range is moved to the nearest limit and
// a text over the maximum length is cut, and GetTask returns them that way.
void AddFaceTask::FillFromTask(const FaceTaskInfo& task)
{
    m_enable->setChecked(task.enabled);
    m_name->setText(QString::fromStdString(task.name));
    m_slider->setValue(task.threshold);
    m_type->setCurrentIndex(task.type);
    m_memo->setText(QString::fromStdString(task.memo));
}

void AddFaceTask::FillFaceLists(const QString& deviceName, const QMap<int32_t, QString>& lists, uint32_t mask)
{
    auto* device = new QTreeWidgetItem();
    device->setText(0, deviceName);
    device->setIcon(0, DAVIrovude::getCommonIcon(QStringLiteral("device")));
    device->setFlags(device->flags() | Qt::ItemIsUserCheckable);
    device->setCheckState(0, Qt::Unchecked);
    m_tree->addTopLevelItem(device);
    m_shownMask = 0;
    // QMap runs in ascending order of its keys, so the databases are listed by id, not by name.
    for (auto it = lists.constBegin(); it != lists.constEnd(); ++it) {
        auto* list = new QTreeWidgetItem();
        list->setText(0, it.value());
        list->setData(0, kIdRole, it.key());
        list->setFlags(list->flags() | Qt::ItemIsUserCheckable);
        list->setCheckState(0, FaceTaskRules::Ticked(mask, it.key()) ? Qt::Checked : Qt::Unchecked);
        device->addChild(list);
        if (it.key() >= 0 && it.key() < FaceTaskRules::kMaskBits)
            m_shownMask |= 1U << it.key();
        // The tick was set before the item joined the tree, so no itemChanged was emitted for it.
        // This call brings the device's box up to date by hand.
        OnItemChanged(list, 0);
    }
    m_tree->expandAll();
}

// The task is input as well as output: fields the dialog does not show keep what the caller put
// in, and the old mask must still be in place when the new one is worked out.
void AddFaceTask::GetTask(FaceTaskInfo& task) const
{
    task.enabled = m_enable->isChecked();
    task.name = m_name->text().toStdString();
    task.threshold = m_slider->value();
    task.type = m_type->currentData().toInt();
    task.memo = m_memo->text().toStdString();
    QList<int32_t> shown;
    QList<int32_t> ticked;
    if (QTreeWidgetItem* device = m_tree->topLevelItem(0)) {
        for (int i = 0; i < device->childCount(); ++i) {
            const int32_t id = device->child(i)->data(0, kIdRole).toInt();
            shown.append(id);
            if (device->child(i)->checkState(0) == Qt::Checked)
                ticked.append(id);
        }
    }
    // With databases 0 and 1 shown and only 1 ticked, an old mask of 5 (bits 0 and 2) becomes 6:
    // bit 0 is cleared, bit 1 set, and bit 2 kept because its database was not shown.
    task.faceListMask = FaceTaskRules::WrittenMask(task.faceListMask, shown, ticked);
}

// Counts the databases and not the device's own box, so a device without databases gives 0 and
// cannot be confirmed.
int AddFaceTask::TickedCount() const
{
    int ticked = 0;
    if (QTreeWidgetItem* device = m_tree->topLevelItem(0)) {
        for (int i = 0; i < device->childCount(); ++i)
            ticked += device->child(i)->checkState(0) == Qt::Checked ? 1 : 0;
    }
    return ticked;
}

// Without a ticked database the method returns before the base class handles the confirmation, so
// the user can correct the choice in the same dialog.
void AddFaceTask::OnConfirm()
{
    if (TickedCount() == 0) {
        ZODUD::MessageBox::Warning(this, QString(), FaceTr("K10194_AtleastOneFaceLibrary"));
        return;
    }
    ZODUD::FrameLessDialog::OnConfirm();
}

void AddFaceTask::OnItemChanged(QTreeWidgetItem* item, int column)
{
    if (!item)
        return;
    if (item->childCount() == 0) {
        QTreeWidgetItem* parent = item->parent();
        // An item with neither children nor parent is the device before its first database, and
        // has no other box to follow.
        if (!parent)
            return;
        int ticked = 0;
        for (int i = 0; i < parent->childCount(); ++i)
            ticked += parent->child(i)->checkState(column) == Qt::Checked ? 1 : 0;
        // The device's state is counted afresh from its children on each change, so it does not
        // depend on the order in which they were ticked.
        const auto state =
            static_cast<Qt::CheckState>(FaceTaskRules::ParentState(ticked, parent->childCount()));
        if (parent->checkState(column) != state)
            parent->setCheckState(column, state);
    } else if (item->checkState(column) != Qt::PartiallyChecked) {
        for (int i = 0; i < item->childCount(); ++i) {
            if (item->child(i)->checkState(column) != item->checkState(column))
                item->child(i)->setCheckState(column, item->checkState(column));
        }
    }
}
