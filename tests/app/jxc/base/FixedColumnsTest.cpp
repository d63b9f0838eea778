// The catalogue of fixed-width columns, walked as the program shows them: every column of states, kinds or
// results, in each shipped language, cut at its width in a table with the program's font and style sheet,
// shows no two of its texts alike; and each column's texts are the texts its table's model gives.
#include "base/FixedColumns.h"
#include "shell/AppStyleSheet.h"

#include "audio/BroadcastModel.h"
#include "audio/IVMSDataBC.h"
#include "base/DeviceTypeText.h"
#include "cruise/rules/CruiseEditRules.h"
#include "eventcenter/model/EventTables.h"
#include "face/compare/FaceTaskRules.h"
#include "face/database/FacePictureRules.h"
#include "log/LogRules.h"
#include "playback/classic/panel/PlaybackResultRules.h"
#include "record/server/rules/VMRTableRules.h"

#include "support/TestPaths.h"

#include "Dovrel/IVMSDataLOG.h"
#include "Plimsa/ColumnElision.h"
#include "Plimsa/ColumnTextFit.h"
#include "Plimsa/VMSTranslator.h"
#include "ZOZizIRI/JXCGIFace.h"

#include <QApplication>
#include <QDir>
#include <QTableView>

#include <gtest/gtest.h>

#include <functional>

namespace {
using FixedColumns::Table;

// A key that no installed translator knows comes back unchanged, so comparisons made without a
// language are comparisons of keys.
QString Tr(const QString& key)
{
    return QCoreApplication::translate("QObject", key.toUtf8().constData());
}

// Texts each once, sorted, without empty ones.
QStringList Set(QStringList texts)
{
    // A null and an empty string compare equal in Qt, so this one call drops both.
    texts.removeAll(QString());
    texts.removeDuplicates();
    texts.sort();
    return texts;
}

// Searches by the column's number in its table, not by its position in the catalogue entry. The
// pointer leads into the catalogue's own list, so it relies on that list outliving the call;
// nullptr means the table has no such entry.
const FixedColumns::Column* ColumnOf(Table table, int column)
{
    for (const FixedColumns::Column& entry : FixedColumns::Of(table).columns) {
        if (entry.column == column)
            return &entry;
    }
    return nullptr;
}

// The program's look for the length of a test: its font and its style sheet.
class ProgramLook
{
public:
    // The initialiser saves the font before the body runs, which matters because Apply may replace
    // it.
    ProgramLook() : m_font(QApplication::font()) { AppStyleSheet::Apply(TestPaths::SourceDir()); }
    ~ProgramLook()
    {
        // Both settings belong to the whole application, so they are put back here, also when an
        // ASSERT leaves the test early.
        qApp->setStyleSheet(QString());
        QApplication::setFont(m_font);
    }

private:
    QFont m_font;
};
} // namespace

// For each language file, one table supplies the font and the padding, and each catalogued column
// is then measured against it on its own.
TEST(FixedColumnsTest, NoTwoTextsOfAColumnShowAlikeInAnyShippedLanguage)
{
    // Declared first so that it is destroyed last, after the tables that were styled by it.
    ProgramLook look;
    const QDir languages(TestPaths::SourceDir() + QStringLiteral("/res/lang"));
    const QStringList files = languages.entryList({QStringLiteral("*.lang")}, QDir::Files);
    // Without any file the loop below would check nothing and still pass.
    ASSERT_FALSE(files.isEmpty());
    int walked = 0;
    for (const QString& file : files) {
        VMSTranslator language;
        ASSERT_TRUE(language.LoadFile(languages.filePath(file))) << file.toStdString();
        // Has to come before FixedColumns::Texts, so that the texts measured are those of this
        // language.
        QCoreApplication::installTranslator(&language);
        // a table as the pages make theirs: no grid, the program's font and item padding
        QTableView table;
        table.setShowGrid(false);
        // The table is never shown, and a widget gets its style sheet font only when it is
        // polished. Without this call the metrics below could come from the wrong font.
        table.ensurePolished();
        const QFontMetrics metrics(table.font());
        for (const FixedColumns::Entry& entry : FixedColumns::All()) {
            for (const FixedColumns::Column& column : entry.columns) {
                // A column without keys has no set of texts to tell apart.
                if (column.keys.isEmpty())
                    continue;
                const QStringList texts = FixedColumns::Texts(column);
                const int room = ColumnElision::TextRoom(&table, column.width);
                // One cut is chosen for the whole column, not for each text. Alike then lists the
                // texts that read the same once cut that way to the available room, so an empty
                // list is the pass.
                const ColumnTextFit::Cut cut = ColumnTextFit::Choose(texts, metrics, room);
                EXPECT_EQ(ColumnTextFit::Alike(texts, cut, metrics, room), QStringList())
                    << file.toStdString() << ": " << entry.name << ", column " << column.column;
                ++walked;
            }
        }
        // Taken out before the next file is loaded, so a key missing from one language cannot be
        // answered by another.
        QCoreApplication::removeTranslator(&language);
    }
    // Guards against an empty catalogue, or one in which no column has keys: the loops would then
    // pass without a single measurement.
    EXPECT_GT(walked, 0);
}

// Each catalogued column's texts are the ones its table's model can show, taken from the rules the models
// take them from.
TEST(FixedColumnsTest, EachColumnHoldsTheTextsItsModelShows)
{
    // Asks the key function for each value and translates the answer. Values such as 99, 7 and 9
    // in the calls below go beyond the named constants, so that the text for an unlisted value is
    // collected too.
    const auto translated = [](const std::function<QString(int)>& key, std::initializer_list<int> values) {
        QStringList texts;
        for (int value : values)
            texts.append(Tr(key(value)));
        return texts;
    };
    QStringList events;
    for (uint32_t code : EventTypeCodes())
        events.append(EventTypeName(code));
    // Code 0 is asked for separately from the listed codes; should its name be there already, Set
    // folds the two.
    events.append(EventTypeName(0));
    QStringList encodings;
    // Five video and three audio codes give 15 combinations. Several may share a text, which does
    // no harm because Set removes repeats.
    for (int video : {0, 1, 2, 16, 32})
        for (int audio : {0, 4, 5})
            encodings.append(PlaybackResultRules::EncodingText(video, audio));
    QStringList codecs;
    for (int video : {0, 1, 2, 16, 32})
        for (int audio : {0, 4, 5}) {
            // The codec name can be empty, and "N/A" then takes its place in front of the audio
            // suffix. The catalogue must hold these combined texts, not the bare names.
            const QString name = VMRTableRules::VideoCodecName(video);
            codecs.append((name.isEmpty() ? QStringLiteral("N/A") : name) +
                          VMRTableRules::AudioSuffix(audio));
        }
    QStringList genders;
    for (const char* code : {"U", "UN", "M", "F", "X"})
        genders.append(Tr(FacePictureRules::GenderKey(QLatin1String(code))));
    QStringList idTypes;
    for (const char* code : {"IDENT", "DRIVE", "PAST", "OTHER", "X"})
        idTypes.append(Tr(FacePictureRules::IdTypeKey(QLatin1String(code))));
    const auto deviceTypes = [](DeviceTypeWords words) {
        QStringList texts;
        // Scanning a range instead of listing types means that a new type below 600 is picked up
        // by itself: if its word is not in the catalogue, the sets differ and the test fails.
        // Codes without a type just repeat the same fallback text.
        for (int code = 0; code < 600; ++code)
            texts.append(DeviceTypeText(AsDeviceType(code), words));
        return texts;
    };

    // The same device scan is used with three lists of words, because a type can read differently
    // in the broadcast, device and group tables.
    const struct
    {
        Table table;
        int column;
        QStringList shown;
    } cases[] = {
        {Table::FaceList, 2, genders},
        {Table::FaceList, 6, idTypes},
        {Table::FaceList, 8,
         translated([](int state) { return FacePictureRules::ModelStateKey(state); },
                    {kFaceUnmodelled, kFaceModelled, kFaceModelFailed, kFaceUnmodelledToo, 99})},
        {Table::FaceTasks, 4,
         translated([](int type) { return FaceTaskRules::TypeKey(type); },
                    {FaceTaskRules::kMatch, FaceTaskRules::kNotMatch, FaceTaskRules::kAll})},
        {Table::Log, 2,
         translated([](int kind) { return QString::fromLatin1(LogRules::ClassKey(kind)); },
                    {IVMSDataLOG::LOG_SYSTEM, IVMSDataLOG::LOG_OPERATION, 7})},
        {Table::Broadcast, 3, deviceTypes(DeviceTypeWords::Broadcast)},
        {Table::Broadcast,
         4,
         {BroadcastModel::StatusText(BC_STATUS_PENDING), BroadcastModel::StatusText(BC_STATUS_IN_USE),
          BroadcastModel::StatusText(BC_STATUS_FAILED)}},
        {Table::CruiseTaskChannels, 3,
         translated(
             [](int type) { return QString::fromLatin1(CruiseEditRules::StreamTypeKey(type)); },
             {CruiseEditRules::kStreamAuto, CruiseEditRules::kStreamMain, CruiseEditRules::kStreamSub, 9})},
        {Table::RecordResults, 8, encodings},
        {Table::RecordServerStreams, 2,
         translated([](int number) { return QString::fromLatin1(VMRTableRules::StreamNumberKey(number)); },
                    {0, 1, 2, 3, 4})},
        {Table::RecordServerBlocks, 6,
         translated([](int index) { return QString::fromLatin1(VMRTableRules::BlockStreamKey(index)); },
                    {0, 1, 2, 3})},
        {Table::RecordServerFiles, 7, codecs},
        {Table::CloudDevices, 2, deviceTypes(DeviceTypeWords::Devices)},
        {Table::Devices, 3, deviceTypes(DeviceTypeWords::Devices)},
        {Table::GroupDevices, 2, deviceTypes(DeviceTypeWords::Groups)},
        {Table::EventsRealtime, 3, events},
        {Table::EventsSearch, 3, events},
    };
    for (const auto& c : cases) {
        const FixedColumns::Column* column = ColumnOf(c.table, c.column);
        // Stops before the null pointer is used when the catalogue lacks the column.
        ASSERT_TRUE(column) << FixedColumns::Of(c.table).name << ", column " << c.column;
        // Equality of the two sets works both ways: a text the model shows but the catalogue lacks
        // fails, and so does a catalogued text that the model cannot show. Order and repeats do
        // not count.
        EXPECT_EQ(Set(FixedColumns::Texts(*column)), Set(c.shown))
            << FixedColumns::Of(c.table).name << ", column " << c.column;
    }
}
