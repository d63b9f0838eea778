#pragma once

#include <QStringList>

#include <vector>

class QAbstractItemView;

// The client's table and tree columns of fixed width that show a bounded set of texts (states, kinds,
// results) or names: for each table, the width its page gives such a column and the keys of the texts the
// column can show (none for a column of names). A page applies its table's entry where it sets the widths:
// states and kinds are then cut where their texts differ least, names in the middle, and a cut cell shows
// its whole text as a tool tip (ColumnElision). The widths hold; what a fixed width cut was the means to
// tell one state from another ("Modeling success" read "Modeling ...", next to "Modeling failed").
namespace FixedColumns {
enum class Table {
    FaceList,
    FaceTasks,
    FaceSearchResults,
    Log,
    Broadcast,
    LprPlates,
    CruiseTaskChannels,
    CruiseProjectChannels,
    RecordResults,
    RecordServers,
    RecordServerDisks,
    RecordServerChannels,
    RecordServerStreams,
    RecordServerDiskStates,
    RecordServerBlocks,
    RecordServerFiles,
    VideoDownload,
    PictureDownload,
    CloudDevices,
    CloudAccounts,
    ShareRecords,
    Devices,
    DeviceSearch,
    DeviceOnlineUsers,
    DeviceRecordStatus,
    DevicesStatus,
    GroupDevices,
    EventsRealtime,
    EventsSearch,
    EventRules,
    EventServers,
    EventServerDevices,
    AlarmSounds,
    Hotzones,
    Screens,
};

struct Column
{
    int column;
    int width;
    // keys of the texts the column shows (texts that are no keys stand as they are); empty: names
    QStringList keys;
};

struct Entry
{
    Table table;
    const char* name; // the page and its table, for messages
    std::vector<Column> columns;
};

const std::vector<Entry>& All();
const Entry& Of(Table table);
// The column's texts in the installed language, each once.
QStringList Texts(const Column& column);
// Gives the view's columns of the table's entry their cut and tool tips (once the view has its model and
// delegates).
void Apply(QAbstractItemView* view, Table table);
} // namespace FixedColumns
