/*
 * Holds the data behind the face database page: one record per picture, the table model and
 * delegate that show those records, and the tree model and delegate for a device with its
 * databases. A picture record copies the query's data, and the table model turns its coded fields
 * into translated text. The tree model keeps each database twice, as an item for the view and as a
 * full record in a map by id, so changes go through its methods to keep both alike. The delegates
 * offer the action icons, and the page acts on an icon's position in its list.
 */
#include "face/database/FaceListModels.h"

#include "face/database/FacePictureRules.h"
#include "face/database/FaceText.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>

using FacePictureRules::Text;

IVMSDataFacePic::IVMSDataFacePic() : IVMSData(kLocalRow), m_info(FacePictureRules::EmptyRecord()) {}

// Takes over a query's picture so that GetInfo stays usable for as long as this record lives. A
// null picture or a size of zero or less is stored as no picture: a null pointer and size 0.
void IVMSDataFacePic::SetInfo(const FacePictureInfo& info)
{
    // Copies the picture pointer too, which still leads into the caller's buffer until it is
    // redirected below.
    m_info = info;
    m_picture = info.picture && info.pictureSize > 0
                    ? QByteArray(reinterpret_cast<const char*>(info.picture), info.pictureSize)
                    : QByteArray();
    // Points the record at its own bytes. It has to come after m_picture is filled, and any later
    // change of m_picture would leave this pointer stale.
    m_info.picture = m_picture.isEmpty() ? nullptr : reinterpret_cast<const uint8_t*>(m_picture.constData());
    m_info.pictureSize = m_picture.size();
}

QString IVMSDataFacePic::GetName() const
{
    return Text(m_info.name);
}
QString IVMSDataFacePic::GetBirthday() const
{
    return Text(m_info.birthday);
}
QString IVMSDataFacePic::GetGender() const
{
    return Text(m_info.gender);
}
QString IVMSDataFacePic::GetIdType() const
{
    return Text(m_info.idType);
}
QString IVMSDataFacePic::GetProvince() const
{
    return Text(m_info.province);
}
QString IVMSDataFacePic::GetCity() const
{
    return Text(m_info.city);
}
QString IVMSDataFacePic::GetIdNumber() const
{
    return Text(m_info.idNumber);
}

// The titles are translated once, here, so they keep the language that was active when the model
// was built.
FaceListModel::FaceListModel(QObject* parent) : VMSTableDataModel(nullptr, parent)
{
    SetHeaders({{kCheck, QString()},
                {kName, FaceTr("K6841_Name")},
                {kGender, FaceTr("K6829_Gender")},
                {kBirthday, FaceTr("K6843_Birthday")},
                {kProvince, FaceTr("K6843_Province")},
                {kCity, FaceTr("K6844_City")},
                {kIdType, FaceTr("K6845_CertificateType")},
                {kIdNumber, FaceTr("K6850_CertificateNumber")},
                {kState, FaceTr("K6956_ModelingState")},
                {kActions, FaceTr("K0474_Operation")}});
}

// The table is flat, so a valid parent has no columns; the root has kActions + 1, which is 10. A
// column added after kActions would need this count changed.
int FaceListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kActions + 1;
}

// The text of one cell. A null record or one of another type gives an empty value, as do the check
// box and action columns, which have no text of their own.
QVariant FaceListModel::GetColumnData(IVMSData* record, int column) const
{
    const auto* picture = dynamic_cast<const IVMSDataFacePic*>(record);
    if (!picture)
        return QVariant();
    // Skips the translation when the rules give an empty key, so such a cell stays blank.
    const auto translated = [](const QString& key) { return key.isEmpty() ? QString() : FaceTr(key); };
    switch (column) {
    case kName:
        return picture->GetName();
    case kGender:
        return translated(FacePictureRules::GenderKey(picture->GetGender()));
    case kBirthday:
        return picture->GetBirthday();
    case kProvince:
        return picture->GetProvince();
    case kCity:
        return picture->GetCity();
    case kIdType:
        return translated(FacePictureRules::IdTypeKey(picture->GetIdType()));
    case kIdNumber:
        return picture->GetIdNumber();
    case kState:
        return translated(FacePictureRules::ModelStateKey(picture->GetModelState()));
    default:
        return QVariant();
    }
}

// The icons depend on the column alone, so each row offers the same ones.
FaceListDelegate::FaceListDelegate(QAbstractItemView* view) : VMSTableDelegate(view, view)
{
    SetActionButtonRepo([](QAbstractItemView*, const QStyleOptionViewItem&, const QModelIndex& index) {
        return RowActions(index.column());
    });
}

const QList<ActionInfo>* FaceListDelegate::RowActions(int column)
{
    // Static because a pointer to the list is handed out and must outlive the call. The order is
    // what counts: OnTableAction of the page receives the position in this list.
    static const QList<ActionInfo> actions = {
        ActionInfo(20, QStringLiteral(":res/default/image/anpr/edit.png"), FaceTr("K6936_Modify"), -1),
        ActionInfo(20, QStringLiteral(":res/default/image/anpr/delete.png"), FaceTr("K0008_Delete"), -1)};
    return column == FaceListModel::kActions ? &actions : nullptr;
}

FaceListTreeModel::FaceListTreeModel(QObject* parent) : QStandardItemModel(parent) {}

// clear() deletes the items, the device item among them, so the pointer to it must be dropped as
// well. The map of records and the current ids stay; SetDevice refills the map.
void FaceListTreeModel::ClearAll()
{
    clear();
    m_device = nullptr;
}

// Builds the device item with its databases. It adds a top-level item without removing an older
// one, so call ClearAll first.
void FaceListTreeModel::SetDevice(const QString& name, const std::vector<FaceListInfo>& lists)
{
    m_device = new QStandardItem(name);
    m_device->setEditable(false);
    m_lists.clear();
    for (const FaceListInfo& info : lists)
        InsertFaceList(info);
    // The device joins the model only after its databases are attached, so the view receives one
    // finished branch.
    appendRow(m_device);
}

// Writes all that the view and the page read from an item: 12 pictures in "Staff" give
// "Staff(12)". The count is put into the suffix alone, so a "%1" within a name stays as it is.
void FaceListTreeModel::Describe(QStandardItem* item, const FaceListInfo& info)
{
    item->setText(QString::fromStdString(info.name) + QStringLiteral("(%1)").arg(info.pictureCount));
    item->setData(info.id, kIdRole);
    item->setData(info.dynamic ? 1 : 2, kKindRole);
    item->setData(info.autoImport, kAutoImportRole);
}

// Does nothing before SetDevice has made a device item. SetDevice itself uses it for each database
// it is given.
void FaceListTreeModel::InsertFaceList(const FaceListInfo& info)
{
    if (!m_device)
        return;
    m_lists.insert(info.id, info);
    auto* item = new QStandardItem();
    item->setEditable(false);
    Describe(item, info);
    m_device->appendRow(item);
}

// The map changes only for an id it already holds, so an unknown id adds no record. The matching
// item is described anew in place and keeps its row.
void FaceListTreeModel::UpdateFaceList(int32_t id, const FaceListInfo& info)
{
    if (m_lists.contains(id))
        m_lists[id] = info;
    if (!m_device)
        return;
    for (int row = 0; row < m_device->rowCount(); ++row) {
        QStandardItem* item = m_device->child(row);
        if (item->data(kIdRole).toInt() == id) {
            Describe(item, info);
            return;
        }
    }
}

void FaceListTreeModel::RemoveFaceList(int32_t id)
{
    m_lists.remove(id);
    if (!m_device)
        return;
    for (int row = 0; row < m_device->rowCount(); ++row) {
        if (m_device->child(row)->data(kIdRole).toInt() == id) {
            m_device->removeRow(row);
            return;
        }
    }
}

// Leaves info untouched when the id is unknown, so the caller's defaults remain.
void FaceListTreeModel::GetFaceList(int32_t id, FaceListInfo& info) const
{
    const auto found = m_lists.constFind(id);
    if (found != m_lists.constEnd())
        info = *found;
}

TreeItemDelegate::TreeItemDelegate(QObject* parent) : VMSDelegate(nullptr, parent, true) {}

// Picks the icons for the item under the mouse; any other item gets none. The lists are static
// because their addresses are returned, and OnTreeAction of the page relies on their order: 0
// deletes, 1 edits and 2 switches the automatic import.
const QList<ActionInfo>* TreeItemDelegate::GetIndexAction(QAbstractItemView*,
                                                          const QStyleOptionViewItem& option,
                                                          const QModelIndex& index) const
{
    static const QList<ActionInfo> device = {
        ActionInfo(20, QStringLiteral(":res/default/image/face/plus.png"), QString(), -1)};
    static const QList<ActionInfo> dynamicOff = {
        ActionInfo(20, QStringLiteral(":res/default/image/anpr/delete.png"), QString(), -1),
        ActionInfo(20, QStringLiteral(":res/default/image/anpr/edit.png"), QString(), -1),
        ActionInfo(20, QStringLiteral(":res/default/image/face/pic.png"), QString(), -1)};
    static const QList<ActionInfo> dynamicOn = {
        ActionInfo(20, QStringLiteral(":res/default/image/anpr/delete.png"), QString(), -1),
        ActionInfo(20, QStringLiteral(":res/default/image/anpr/edit.png"), QString(), -1),
        ActionInfo(20, QStringLiteral(":res/default/image/face/pic_hover.png"), QString(), -1)};
    static const QList<ActionInfo> plain = {
        ActionInfo(20, QStringLiteral(":res/default/image/anpr/delete.png"), QString(), -1),
        ActionInfo(20, QStringLiteral(":res/default/image/anpr/edit.png"), QString(), -1)};
    if (!(option.state & QStyle::State_MouseOver) || !index.isValid())
        return nullptr;
    if (!index.parent().isValid())
        return &device;
    // Only a dynamic database has the third icon, and its picture shows whether the automatic
    // import is on.
    if (index.data(FaceListTreeModel::kKindRole).toInt() == 1)
        return index.data(FaceListTreeModel::kAutoImportRole).toBool() ? &dynamicOn : &dynamicOff;
    return &plain;
}

// A double click inside the item is reported and ends here; returning true keeps it from the base
// class, which handles the other events.
bool TreeItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                   const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (option.rect.contains(mouse->pos())) {
            emit itemDoubleClicked(index);
            return true;
        }
    }
    return VMSDelegate::editorEvent(event, model, option, index);
}

void TreeItemDelegate::drawFocus(QPainter* painter, const QStyleOptionViewItem&, const QRect& rect) const
{
    // a red frame: filling the item would hide the face database's name under it
    painter->save();
    painter->setPen(Qt::red);
    painter->setBrush(Qt::NoBrush);
    // A one pixel pen draws a rectangle one pixel wider and higher than its size: 100 by 20 would
    // cover 101 by 21. Taking one off keeps the frame inside the item.
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->restore();
}
