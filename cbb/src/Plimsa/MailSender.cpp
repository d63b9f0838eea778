/*
 * Holds one process-wide factory for mail senders; CreateMailSender returns null until SetFactory
 * has installed one.
 */
#include "Plimsa/MailSender.h"

namespace MailService {
namespace {
Factory& Current()
{
    static Factory factory;
    return factory;
}
} // namespace

void SetFactory(Factory factory)
{
    Current() = std::move(factory);
}

bool IsAvailable()
{
    return bool(Current());
}

MailSender* CreateMailSender(const MailAccount& account)
{
    return Current() ? Current()(account) : nullptr;
}
} // namespace MailService
