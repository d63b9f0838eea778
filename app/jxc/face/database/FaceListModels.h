#pragma once

#include "ZOZizIRI/JXCGIFace.h"

#include "Dovrel/IVMSData.h"
#include "Plimsa/ActionInfo.h"
#include "Plimsa/VMSDataModel.h"
#include "Plimsa/VMSDelegate.h"

#include <QByteArray>
#include <QMap>
#include <QStandardItemModel>

// One face picture as a table row. It keeps its own copy of the picture bytes, so the record stays whole
// after the query result that filled it is gone.
class IVMSDataFacePic : public IVMSData
{
public:
    static constexpr uint32_t kLocalRow = 0xFFFFFFFF;

    static IVMSDataFacePic* CreateObject() { return new IVMSDataFacePic(); }
    void SetInfo(const FacePictureInfo& info);
    const FacePictureInfo* GetInfo() const { return &m_info; }
    int32_t GetPicId() const { return m_info.id; }
    int32_t GetModelState() const { return m_info.modelState; }
    QString GetName() const;
    QString GetBirthday() const;
    QString GetGender() const;
    QString GetIdType() const;
    QString GetProvince() const;
    QString GetCity() const;
    QString GetIdNumber() const;

    // never stored: it has no JSON form
    bool Exchange(QJsonObject&, bool) override { return false; }

protected:
    IVMSDataFacePic();
    ~IVMSDataFacePic() override = default;

private:
    FacePictureInfo m_info;
    QByteArray m_picture;
};

// The picture table: check box, name, gender, birthday, province, city, ID type, ID number, modelling state
// and the row actions.
class FaceListModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    enum Column {
        kCheck = 0,
        kName,
        kGender,
        kBirthday,
        kProvince,
        kCity,
        kIdType,
        kIdNumber,
        kState,
        kActions
    };

    explicit FaceListModel(QObject* parent = nullptr);
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant GetColumnData(IVMSData* record, int column) const override;
    QVariant GetUserData(const QModelIndex&) const override { return QVariant(); }
};

// Row actions of the table: 0 modify, 1 delete (column 9).
class FaceListDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    explicit FaceListDelegate(QAbstractItemView* view);
    static const QList<ActionInfo>* RowActions(int column);
};

// The shown device and its face databases: "name(count)" items under the device item, with the id (257),
// 1 dynamic / 2 other (258) and the auto-import flag (259).
class FaceListTreeModel : public QStandardItemModel
{
    Q_OBJECT
public:
    static constexpr int kIdRole = 257;
    static constexpr int kKindRole = 258;
    static constexpr int kAutoImportRole = 259;

    explicit FaceListTreeModel(QObject* parent = nullptr);

    void SetDevice(const QString& name, const std::vector<FaceListInfo>& lists);
    void InsertFaceList(const FaceListInfo& info);
    void UpdateFaceList(int32_t id, const FaceListInfo& info);
    void RemoveFaceList(int32_t id);
    void GetFaceList(int32_t id, FaceListInfo& info) const;
    void ClearAll();

    void SetCurrentFaceList(int32_t id) { m_currentList = id; }
    int32_t GetCurrentFaceList() const { return m_currentList; }
    void SetCurrentDevice(int64_t id) { m_currentDevice = id; }
    int64_t GetCurrentDevice() const { return m_currentDevice; }

private:
    static void Describe(QStandardItem* item, const FaceListInfo& info);

    QStandardItem* m_device = nullptr;
    QMap<int32_t, FaceListInfo> m_lists;
    int32_t m_currentList = -1;
    int64_t m_currentDevice = -1;
};

// Tree delegate: action icons while the mouse is over an item, and signals of a click beside them and of a
// double click.
class TreeItemDelegate : public VMSDelegate
{
    Q_OBJECT
public:
    explicit TreeItemDelegate(QObject* parent = nullptr);
    const QList<ActionInfo>* GetIndexAction(QAbstractItemView* view, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // The focused item in red.
    void drawFocus(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect) const override;

signals:
    void itemDoubleClicked(const QModelIndex& index);
};
