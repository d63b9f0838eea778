#pragma once

#include "Plimsa/FrameLessDialog.h"

#include <QMap>
#include <QString>
#include <QStringList>

class QListView;
class QStandardItemModel;

// A library as the linkage editor offers it.
struct LinkageEntry
{
    enum State { kFree = 0, kThisTask = 1, kOtherTask = 2 };
    int state = kFree;
    QString name;
};

// The linkage editor of one monitor task: the device's plate libraries as check items, those of another
// task shown but not checkable; gives back the names left checked.
class LprUptMonitorTask : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 680;

    explicit LprUptMonitorTask(QWidget* parent = nullptr);

    // By ascending library id.
    void SetLibraries(const QMap<int, LinkageEntry>& libraries);
    QStringList& GetCheckedLibraries(QStringList& names) const;
    QListView* GetListView() const { return m_list; }
    QStandardItemModel* GetItemModel() const { return m_model; }

private:
    QListView* m_list;
    QStandardItemModel* m_model;
};
