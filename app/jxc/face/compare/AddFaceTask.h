#pragma once

#include "ZOZizIRI/JXCGIFace.h"

#include "Plimsa/FrameLessDialog.h"

#include <QMap>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSlider;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

// Sets one face comparison task of a channel: enabled, name, monitoring type, alarm threshold, memo and the
// face databases it compares against.
class AddFaceTask : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    enum Mode { kAdd = 0, kModify = 1 };

    explicit AddFaceTask(int mode, QWidget* parent = nullptr);

    int GetMode() const { return m_mode; }
    void FillFromTask(const FaceTaskInfo& task);
    void FillFaceLists(const QString& deviceName, const QMap<int32_t, QString>& lists, uint32_t mask);
    // Writes the form into task; mask bits of databases the dialog did not show keep their value.
    void GetTask(FaceTaskInfo& task) const;
    QTreeWidget* Tree() const { return m_tree; }

public slots:
    void OnConfirm() override;

private slots:
    void OnItemChanged(QTreeWidgetItem* item, int column);

private:
    int TickedCount() const;

    int m_mode = kAdd;
    uint32_t m_shownMask = 0;
    QCheckBox* m_enable;
    QLineEdit* m_name;
    QComboBox* m_type;
    QSlider* m_slider;
    QSpinBox* m_spin;
    QLineEdit* m_memo;
    QTreeWidget* m_tree;
};
