/*
 * Prefers the caller's server; without an application object the answer is null.
 */
#include "base/DataServer.h"

#include "Plimsa/Applicatioin.h"

JXCServer* DataServer(JXCServer* given)
{
    if (given)
        return given;
    ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp();
    return app ? app->GetServer() : nullptr;
}
