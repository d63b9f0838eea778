#include "lpr/library/PlateSignals.h"

namespace {
// made before main runs, so that no listener can attach to a signal still being built
IJXSignal g_plateEdit;
IJXSignal g_plateImport;
} // namespace

IJXSignal& PlateEditSignal()
{
    return g_plateEdit;
}

IJXSignal& PlateImportSignal()
{
    return g_plateImport;
}
