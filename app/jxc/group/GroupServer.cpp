/*
 * Falls back from the given server to the application's, null without an application.
 */
#include "group/GroupServer.h"

#include "Plimsa/Applicatioin.h"

JXCServer* GroupServer(JXCServer* given)
{
    if (given)
        return given;
    ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp();
    return app ? app->GetServer() : nullptr;
}
