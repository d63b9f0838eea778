#pragma once

struct JXCServer;

// The data server the group pages and dialogs work on: the one they were given, else the application's.
JXCServer* GroupServer(JXCServer* given);
