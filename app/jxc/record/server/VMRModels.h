/*
 * Declares the table models and, through their Column enums, the layout that the rest of the code
 * relies on. The constructors place headers by these numbers, GetColumnData chooses values by
 * them, and the delegates and VMRActions use them to find bar and icon columns. The shared base
 * only stores the column count that each model passes up. Equal names can have different values in
 * two models, so a number must be taken from the enum of the model that is shown.
 */
#pragma once

#include "Plimsa/VMSDataModel.h"

// The six tables of a record server: each model turns one record-server record into the cells of a row and
// keeps nothing of its own but its header texts (column 0 is the check box, the operation column empty).

// Beneath the six: a fixed number of columns and no header labels of the framework's own.
class VMRTableModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    // columns counts column 0 too, so it must be greater than the highest named column.
    VMRTableModel(int columns, IVMSList* rows, QObject* parent);
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QStringList headerLabels() const override { return {}; }

private:
    // Fixed at construction; a model never gains or loses columns afterwards.
    const int m_columns;
};

class VMRDiskModel : public VMRTableModel
{
    Q_OBJECT
public:
    // Also read outside the model: VMRDiskDelegate paints ColSpace, and VMRActions::Disks tests
    // ColOperation and reads ColSpace.
    enum Column { ColNumber = 1, ColName = 2, ColSpace = 3, ColOperation = 4, ColumnCount = 5 };
    explicit VMRDiskModel(IVMSList* rows = nullptr, QObject* parent = nullptr);
    QVariant GetColumnData(IVMSData* record, int column) const override;
};

class VMRDiskStatusModel : public VMRTableModel
{
    Q_OBJECT
public:
    // ColState and ColSpace are the two bar columns of VMRDiskStatusDelegate.
    enum Column {
        ColNumber = 1,
        ColName = 2,
        ColState = 3,
        ColType = 4,
        ColOperation = 5,
        ColSpace = 6,
        ColPath = 7,
        ColumnCount = 8
    };
    explicit VMRDiskStatusModel(IVMSList* rows = nullptr, QObject* parent = nullptr);
    QVariant GetColumnData(IVMSData* record, int column) const override;
};

class VMRChnModel : public VMRTableModel
{
    Q_OBJECT
public:
    enum Column {
        ColChannel = 1,
        ColCuid = 2,
        ColName = 3,
        ColOperation = 4,
        ColBitRate = 5,
        ColRecordState = 6,
        // One more than the named columns need, so column 7 stays empty.
        ColumnCount = 8
    };
    explicit VMRChnModel(IVMSList* rows = nullptr, QObject* parent = nullptr);
    QVariant GetColumnData(IVMSData* record, int column) const override;
};

class VMRStreamModel : public VMRTableModel
{
    Q_OBJECT
public:
    enum Column {
        ColId = 1,
        ColStream = 2,
        ColRecordType = 3,
        ColCodec = 4,
        ColBitRate = 5,
        ColFps = 6,
        ColResolution = 7,
        ColRecordState = 8,
        // Includes the blank column 9 after the last named one.
        ColumnCount = 10
    };
    explicit VMRStreamModel(IVMSList* rows = nullptr, QObject* parent = nullptr);
    QVariant GetColumnData(IVMSData* record, int column) const override;
};

class VMRBlockModel : public VMRTableModel
{
    Q_OBJECT
public:
    enum Column {
        ColId = 1,
        ColDisk = 2,
        // Holds state and used clusters as one text, which VMRBlockDelegate takes apart.
        ColUsage = 3,
        ColCuid = 4,
        ColMedia = 5,
        ColStream = 6,
        ColOperation = 7,
        ColBegin = 8,
        ColEnd = 9,
        ColRecordType = 10,
        ColUsedTime = 11,
        ColFiles = 12,
        ColFrames = 13,
        ColumnCount = 14
    };
    explicit VMRBlockModel(IVMSList* rows = nullptr, QObject* parent = nullptr);
    QVariant GetColumnData(IVMSData* record, int column) const override;
};

class VMRRecordFileModel : public VMRTableModel
{
    Q_OBJECT
public:
    enum Column {
        ColSerial = 1,
        ColBegin = 2,
        ColEnd = 3,
        ColCuid = 4,
        ColSize = 5,
        ColResolution = 6,
        ColCodec = 7,
        ColOperation = 8,
        ColRecordType = 9,
        ColFileName = 10,
        // Includes the blank column 11 after the file name.
        ColumnCount = 12
    };
    explicit VMRRecordFileModel(IVMSList* rows = nullptr, QObject* parent = nullptr);
    QVariant GetColumnData(IVMSData* record, int column) const override;
};
