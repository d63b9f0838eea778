// The simulator's plate libraries as plain logic: which list a passing plate is read on, and the libraries
// with their plates kept in the state folder across a restart.
#include "PlateService.h"

#include "ZOZizIRI/CgiCommands.h"

#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {
// Lets fill write the request's content, then hands it straight to the service, so no HTTP server
// is involved.
CgiAnswer Call(PlateService& service, const char* command, const std::function<void(CgiNode&)>& fill)
{
    CgiRequest request;
    request.command = QString::fromLatin1(command);
    fill(request.content);
    return service.HandleCgi(request);
}

// Returns the new library's id, or the non-zero result code when the service refuses the call.
int AddLibrary(PlateService& service, const QString& name)
{
    const CgiAnswer answer = Call(service, kCgiPlateLib, [&](CgiNode& content) {
        content.Add(QStringLiteral("operation"), 1);
        content.Add(QStringLiteral("name"), name);
    });
    return answer.result == 0 ? static_cast<int>(answer.content.Number(QStringLiteral("id"))) : answer.result;
}

// Without begin the plate has no time limit, whatever end holds. The answer is dropped, so a
// refused plate shows only in the later checks.
void AddPlate(PlateService& service, int library, const QString& number, const QString& begin = QString(),
              const QString& end = QString())
{
    Call(service, kCgiPlateAdd, [&](CgiNode& content) {
        content.Add(QStringLiteral("library"), library);
        CgiNode& plate = content.Add(QStringLiteral("plate"));
        plate.Add(QStringLiteral("sequence"), 1);
        plate.Add(QStringLiteral("timelimit"),
                  begin.isEmpty() ? QStringLiteral("false") : QStringLiteral("true"));
        plate.Add(QStringLiteral("begin"), begin);
        plate.Add(QStringLiteral("end"), end);
        plate.Add(QStringLiteral("number"), number);
        plate.Add(QStringLiteral("owner"), QStringLiteral("Jo"));
    });
}

TEST(PlateServiceTest, ALibraryDecidesTheListAPassingPlateIsReadOn)
{
    PlateService service(1, true);
    // The request carries just a name, with no field for the kind of list, yet plates here are
    // expected on the Blocklist and those in the next library on the Allowlist.
    const int lane = AddLibrary(service, QStringLiteral("Lane block"));
    const int staff = AddLibrary(service, QStringLiteral("Staff allowed"));
    AddPlate(service, lane, QStringLiteral("AB123CD"));
    AddPlate(service, staff, QStringLiteral("KX456ZT"));
    AddPlate(service, staff, QStringLiteral("MN789PQ"));
    // Library 1 is there without having been added. With it MN789PQ sits in two allowing libraries
    // and one blocking one, and the expected result still names Allowlist only once.
    AddPlate(service, 1, QStringLiteral("MN789PQ")); // the camera's own allow list
    AddPlate(service, lane, QStringLiteral("MN789PQ"));
    const struct
    {
        // Entered as AB123CD and looked up in lower case, so the match must ignore case.
        const char* plate;
        QStringList lists;
    } cases[] = {{"ab123cd", {QStringLiteral("Blocklist")}},
                 {"KX456ZT", {QStringLiteral("Allowlist")}},
                 {"MN789PQ", {QStringLiteral("Allowlist"), QStringLiteral("Blocklist")}},
                 {"RT246LV", {}}};
    for (const auto& c : cases)
        EXPECT_EQ(service.ListsOf(QString::fromLatin1(c.plate)), c.lists) << c.plate;
}

TEST(PlateServiceTest, LibrariesAndPlatesOutliveARestartInTheStateFolder)
{
    QTemporaryDir state;
    ASSERT_TRUE(state.isValid());
    // Declared outside the block because the id given by the first service is used again with the
    // second.
    int lane = 0;
    {
        // The inner block destroys this service before the next one opens the same folder, so what
        // the second one knows can only come from the files.
        PlateService service(1, true, state.path());
        lane = AddLibrary(service, QStringLiteral("Lane block"));
        AddPlate(service, lane, QStringLiteral("AB123CD"));
        AddPlate(service, lane, QStringLiteral("OLD1"), QStringLiteral("2020-01-01 00:00:00"),
                 QStringLiteral("2020-02-01 00:00:00"));
    }
    PlateService again(1, true, state.path());
    int status = 0;
    const QString listing = QString::fromUtf8(again.Control({}, &status));
    // The line reads name, true, number of plates, plates. OLD1 still counts although its period
    // ended in 2020: an expired plate stays listed until it is deleted.
    EXPECT_TRUE(listing.contains(QStringLiteral("Lane block true 2: AB123CD,OLD1"))) << listing.toStdString();
    EXPECT_EQ(again.ListsOf(QStringLiteral("AB123CD")), QStringList{QStringLiteral("Blocklist")});
    // the kept period still makes the plate expired, and a new library takes a fresh id
    Call(again, kCgiPlateDelete, [&](CgiNode& content) {
        content.Add(QStringLiteral("library"), lane);
        content.Add(QStringLiteral("expired"), QStringLiteral("true"));
    });
    // Only OLD1 had a period, so the count falls from 2 to 1 and AB123CD stays.
    EXPECT_TRUE(
        QString::fromUtf8(again.Control({}, &status)).contains(QStringLiteral("Lane block true 1: AB123CD")));
    EXPECT_GT(AddLibrary(again, QStringLiteral("Other")), lane);
}
} // namespace
