/*
 * Fetches the usage answer once per load() and shows it as a card of log rows. The constructor
 * draws at once, before any answer, and each later answer is stored first and then drawn by
 * replacing the one widget in the slot. A failed fetch goes to the report callback and leaves the
 * shown content as it was.
 */
#include "modules/ai/ai_usage_tab.h"

#include "core/base/api_client.h"
#include "core/base/json_utils.h"
#include "core/frames/lazy_tabs.h"
#include "core/kit/app_theme.h"
#include "core/kit/kit_label.h"
#include "core/kit/web_card.h"
#include "modules/ai/ai_repository.h"

#include <QBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

AiUsageTab::AiUsageTab(ModuleContext ctx, AiRepository &repo, AiErrorSink report, QWidget *parent)
    : AiTab(parent), _ctx(std::move(ctx)), _repo(&repo), _report(std::move(report))
{
    setObjectName(u"aiUsageTab"_s);
    _slot = new QVBoxLayout(this);
    _slot->setContentsMargins(0, 0, 0, 0);
    _redraw();
}

AiUsageTab::~AiUsageTab()
{
    // Expires the weak pointers held by running loads before the other members are destroyed.
    _alive.reset();
}

bool AiUsageTab::_canViewUsage() const
{
    return _ctx.can(u"ai.usage.view"_s);
}

void AiUsageTab::load()
{
    runDetached(_loadUsage());
}

QCoro::Task<> AiUsageTab::_loadUsage()
{
    // Taken before the first suspension: the tab may be destroyed during the wait, so no member
    // may be touched afterwards until this has been checked.
    const std::weak_ptr<void> alive = _alive;
    json::object answer;
    try {
        answer = co_await _repo->usage();
    } catch (const ApiException &e) {
        if (!alive.expired())
            _report(e.message());
        co_return;
    }
    if (alive.expired())
        co_return;
    _answer = std::move(answer);
    _redraw();
}

void AiUsageTab::_redraw()
{
    if (_content) {
        // deleteLater() waits for the event loop, so the old content is hidden now and does not
        // show beside the new one.
        _content->hide();
        _content->deleteLater();
    }
    // The right is tested before the answer, so a stored answer is not drawn without it.
    if (!_canViewUsage())
        _content =
            aiCentred(aiText("khong_quyen_usage", u"Bạn không có quyền xem lượt sử dụng AI."_s),
                      u"aiNoUsageRight"_s);
    else
        _content = _answer ? _buildUsage() : lazyLoadingText();
    _slot->addWidget(_content);
}

QWidget *AiUsageTab::_buildUsage()
{
    // Needs a stored answer; _redraw() checks for one first.
    const json::object &a = *_answer;
    QVBoxLayout *column = nullptr;
    QWidget *tab = aiTabColumn(column);
    auto *body = new QWidget;
    auto *lines = new QVBoxLayout(body);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    const QList<json::object> logs = asList(member(a, "logs"));
    if (logs.isEmpty())
        lines->addWidget(
            kitLabel(aiText("chua_co_log", u"Chưa có log nào."_s), 14, AppColor::secondary));
    for (const json::object &entry : logs)
        lines->addWidget(aiLogRow(entry));
    const json::value &total = member(a, "total");
    // The count is the answer's own total, not the number of rows shown: 37 gives "Lượt sử dụng
    // (37)", null gives "(0)".
    const QString title = aiText("luot_su_dung", u"Lượt sử dụng"_s) + u" ("_s +
                          (total.is_null() ? u"0"_s : asStr(total)) + u')';
    auto *card = new WebCard(body, {.title = title});
    card->setObjectName(u"aiUsageCard"_s);
    column->addWidget(card);
    column->addStretch(1);
    return tab;
}
