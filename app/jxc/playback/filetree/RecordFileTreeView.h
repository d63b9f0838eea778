#pragma once

#include "playback/filetree/RecordFileModel.h"

#include <QTreeView>

class CJXFileDescList;
class RecordFileDelegate;

// The list of what a playback search found: recordings under the channel's name, or pictures under their
// groups. A double-click on a row asks for its file to be played; the page marks the playing file.
class RecordFileTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit RecordFileTreeView(QWidget* parent = nullptr);

    void SetRecordFiles(const CJXFileDescList* list, const QString& title);
    void SetPictureFiles(const QMap<int, FileGroup>& groups);
    // The row of that file (the first one when the address is empty and nothing is selected) becomes the
    // playing, selected and visible row; an address that matches nothing changes nothing.
    void MarkPlaying(const QString& fileUrl);
    // The same choice, selected and scrolled to, without the playing mark.
    void SelectFile(const QString& fileUrl);
    RecordFileModel* Model() const { return m_model; }

signals:
    void sigPlayFileDesc(QString fileUrl);
    void sigPlayFileDesc2(int idx, QString fileUrl);

protected:
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

private:
    QModelIndex ChooseRow(const QString& fileUrl) const;
    void ShowRow(const QModelIndex& row);
    void OnDoubleClicked(const QModelIndex& index);

    RecordFileModel* m_model;
    RecordFileDelegate* m_delegate;
};
