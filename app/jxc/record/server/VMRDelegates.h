#pragma once

#include "Plimsa/VMSDelegate.h"

class QTableView;

// The record-server tables' delegates: usage bars and state cells painted here, everything else (text,
// check box, action icons) by the framework's table delegate.

class VMRDiskDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    VMRDiskDelegate(QTableView* view, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class VMRDiskStatusDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    VMRDiskStatusDelegate(QTableView* view, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class VMRChnDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    VMRChnDelegate(QTableView* view, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class VMRStreamDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    VMRStreamDelegate(QTableView* view, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class VMRBlockDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    VMRBlockDelegate(QTableView* view, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class VMRRecordFileDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    VMRRecordFileDelegate(QTableView* view, QObject* parent = nullptr);
};

// The row actions of the tables (built once, shared): a list for the operation column, none elsewhere.
namespace VMRActions {
enum DiskAction { DiskFormat = 0, DiskStatus = 1 };
enum DiskStatusAction { StatusBlocks = 0, StatusState = 1 };
enum ChannelAction { ChannelStreams = 0 };
enum FileAction { FilePlay = 0, FileDownload = 1 };
VMSDelegate::ActionRepo Disks();
VMSDelegate::ActionRepo DiskStates();
VMSDelegate::ActionRepo Channels();
VMSDelegate::ActionRepo Blocks();
VMSDelegate::ActionRepo Files();
} // namespace VMRActions
