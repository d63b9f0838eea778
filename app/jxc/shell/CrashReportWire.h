#pragma once

// What the client and its crash handler program say to each other, and where the handler and its report
// database live.
//
// The client starts the handler with the arguments "--database=<folder>", "--metrics-dir=<folder>" and
// "--url=" (empty: nothing is uploaded), its standard input a pipe from the client, its standard output a
// pipe to it and descriptor 3 held open for the handler's life. The handler says "ready" once it runs. On a
// crash the client writes one report: the line "crash <pid> <signal>", the backtrace lines, then the line
// "end"; the handler adds the crashed process's modules, writes the report file and says "done". A handler
// whose input ends without a report (the client ended) ends too.
namespace CrashReportWire
{
// Below the program folder.
constexpr char kHandlerPath[] = "/vmscrashrpt/bin/vms_crash_handler_x64";
// Below the data folder.
constexpr char kDatabasePath[] = "/vmscrashrpt/c";

constexpr char kDatabaseArgument[] = "--database=";
constexpr char kMetricsArgument[] = "--metrics-dir=";
constexpr char kUrlArgument[] = "--url=";

constexpr char kReady[] = "ready\n";
constexpr char kDone[] = "done\n";
constexpr char kCrash[] = "crash ";
constexpr char kEnd[] = "end\n";
constexpr int kAliveDescriptor = 3;

// The report file of a crashed process: <database>/crash-<pid>.txt, its first line
// "VMS Client crashed, signal <n>"; the metrics folder's "reports.log" gets one line per report.
constexpr char kReportPrefix[] = "/crash-";
constexpr char kReportSuffix[] = ".txt";
constexpr char kReportTitle[] = "VMS Client crashed, signal ";
constexpr char kMetricsFile[] = "/reports.log";
} // namespace CrashReportWire
