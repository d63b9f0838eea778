/*
 * Builds a management page by key, letting one process-wide override factory take precedence over
 * the factory the caller passes.
 */
#include "settings/HostedPages.h"

namespace {
HostedPageFactory& Override()
{
    static HostedPageFactory factory;
    return factory;
}
} // namespace

void OverrideHostedPages(HostedPageFactory factory)
{
    Override() = std::move(factory);
}

QWidget* CreateHostedPage(HostedPage key, const HostedPageFactory& areas)
{
    if (Override())
        return Override()(key);
    return areas ? areas(key) : nullptr;
}
