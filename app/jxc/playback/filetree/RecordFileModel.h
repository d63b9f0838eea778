#pragma once

#include "JXBase/RefPtr.h"

#include <QAbstractItemModel>
#include <QMap>
#include <QString>

class CJXFileDescList;
class RecordFileNode;

// A picture group of the playback page: its found pictures and its name. The tree copies what it shows.
struct FileGroup
{
    CJXFileDescList* list = nullptr;
    QString name;
};

// The model of a found-file tree: group rows under an unseen root, file rows under them. Rows show
// nothing through data() but their text as tool tip; the delegate draws them.
class RecordFileModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit RecordFileModel(QObject* parent = nullptr);
    ~RecordFileModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // One group row titled title with a row per file (start and end on two lines); a null or empty list
    // leaves the model empty.
    void LoadRecords(const CJXFileDescList* list, const QString& title);
    // One group row per entry with files, in key order, a row per picture (its start).
    void LoadPictures(const QMap<int, FileGroup>& groups);
    void Clear();
    // The first file row with that address (groups and files in order); key >= 0 looks only in that group.
    QModelIndex FindFile(const QString& uri, int key = -1) const;
    QModelIndex FirstFile() const;
    // Marks the row playing and every other file row not.
    void SetPlaying(const QModelIndex& index);
    RecordFileNode* NodeOf(const QModelIndex& index) const;

private:
    template <class Fill> void Reload(Fill fill);

    RefPtr<RecordFileNode> m_root;
};
