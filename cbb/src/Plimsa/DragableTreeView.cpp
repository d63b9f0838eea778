/*
 * Tree view that lets rows be dragged out but accepts no drops. A drag asks GenerateDragMessage
 * for the current row's message, turns it into JSON, and runs with that as its data; no message
 * means no drag. Derived views decide what can be dragged by overriding that one method.
 */
#include "Plimsa/DragableTreeView.h"

#include "Plimsa/JXCDragDropMessage.h"

#include <QDrag>
#include <QMimeData>

DragableTreeView::DragableTreeView(QWidget* parent) : QTreeView(parent)
{
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
}

JXCDragDropMessage* DragableTreeView::GenerateDragMessage(const QModelIndex& index)
{
    return nullptr;
}

void DragableTreeView::ApplyPanelLook()
{
    setContextMenuPolicy(Qt::CustomContextMenu);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setMidLineWidth(0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    setAlternatingRowColors(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setTextElideMode(Qt::ElideRight);
}

QMimeData* DragableTreeView::CreateDragMimeData(const QModelIndex& index)
{
    if (!index.isValid())
        return nullptr;
    JXCDragDropMessage* message = GenerateDragMessage(index);
    if (!message)
        return nullptr;
    QMimeData* mime = CreateMimeData(*message);
    // The JSON text has been copied into the MIME data by now, so the message can be let go.
    message->Release();
    return mime;
}

QMimeData* DragableTreeView::CreateMimeData(const JXCDragDropMessage& message)
{
    const QByteArray json = message.ToJsonString();
    auto* mime = new QMimeData();
    mime->setText(QString::fromUtf8(json));
    // The same JSON goes in as plain text and under the message's own type, so a receiver can read
    // either.
    mime->setData(QString::fromLatin1(JXCDragDropMessage::kMimeType), json);
    return mime;
}

void DragableTreeView::startDrag(Qt::DropActions supportedActions)
{
    QMimeData* mime = CreateDragMimeData(currentIndex());
    if (!mime)
        return;
    auto* drag = new QDrag(this);
    // The drag takes ownership of the MIME data.
    drag->setMimeData(mime);
    drag->exec(supportedActions, Qt::CopyAction);
}
