// Arbitrary answers through the readers of the tenant: "/api/v1/me" and "/api/v1/modules" as the
// signed-in user and rights are made of them, and each section of the tenant settings as its
// tab of the settings page reads and draws it.
#include "answer_bench.h"

#include "core/base/json_utils.h"
#include "modules/settings/settings_page.h"
#include "modules/settings/settings_repository.h"
#include "tenant/tenant_repository.h"

using namespace Qt::StringLiterals;

namespace {

SettingsRepository &settings()
{
    static SettingsRepository *r = new SettingsRepository(bench().api());
    return *r;
}

QCoro::Task<> readContext(std::optional<ModuleContext> *into)
{
    TenantRepository tenant(bench().api());
    *into = co_await tenant.fetchModuleContext();
}

// The user and rights of this answer: every right listed is granted, exactly as written.
void moduleContext(const FuzzAnswer &)
{
    std::optional<ModuleContext> ctx;
    bench().run(readContext(&ctx));
    if (!ctx)
        return;
    for (const QString &key : ctx->permissions())
        require(ctx->can(key));
    asStr(member(ctx->user(), "name"));
}

FuzzReader::Read tab(const char *id)
{
    return [id](const FuzzAnswer &) {
        bench().drive(new SettingsPage(bench().context(), QString::fromLatin1(id), settings()),
                      AnswerBench::OneTab);
    };
}

const QList<FuzzReader> kReaders = {
    {"GET /api/v1/me", moduleContext},
    {"GET /api/v1/modules", moduleContext},
    {"GET /api/v1/settings/general", tab("general")},
    {"GET /api/v1/settings/currency", tab("currency")},
    {"GET /api/v1/settings/email", tab("email")},
    {"GET /api/v1/settings/payment", tab("payment")},
    {"GET /api/v1/settings/staff", tab("staff")},
    {"GET /api/v1/settings/system-logs", tab("logs")},
    {"GET /api/v1/settings/ai", tab("ai")},
    {"GET /api/v1/settings/reminders", tab("reminders")},
    {"GET /api/v1/settings/modules", tab("modules")},
    {"GET /api/v1/settings/languages", tab("languages")},
    {"GET /api/v1/settings/themestyle", tab("themestyle")},
};

} // namespace

PALORA_ANSWER_TARGET(kReaders)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (const auto answer = readFuzzAnswer(data, size))
        SettingsPage::_logTime(member(answer->value, "created_at"));
    return runAnswerTarget(kReaders, data, size);
}
