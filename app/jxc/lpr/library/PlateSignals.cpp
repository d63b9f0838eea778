#include "lpr/library/PlateSignals.h"

namespace {
// made before main runs, so that no listener can attach to a signal still being built
IJXSignal g_plateSaved;
IJXSignal g_plateImport;
} // namespace

IJXSignal& PlateSavedSignal()
{
    return g_plateSaved;
}

IJXSignal& PlateImportSignal()
{
    return g_plateImport;
}
