#pragma once

struct JXCServer;

// The data server a page or dialog works on: the one it was given, else the application's.
JXCServer* DataServer(JXCServer* given);
