#pragma once

// A transport page built with its route key, as the shared record page fixture builds pages
// without one.
//
//   RecordPageFixture<Keyed<TransportFaqsPage>> f(u"faqForm"_s, rights, u"admin/transport/faqs"_s);

#include "modules/transport/transport_repository.h"
#include "tenant/module_context.h"

#include <QString>

namespace transporttest {

template<typename Page>
struct Keyed : Page {
    Keyed(ModuleContext ctx, TransportRepository &repo, QString key)
        : Page(std::move(ctx), std::move(key), repo)
    {
    }
};

} // namespace transporttest
