#include "modules/restaurant/restaurant_ui.h"

#include "core/api_client.h"
#include "core/api_failures.h"
#include "core/app_theme.h"
#include "core/form_kit.h"
#include "core/i18n.h"
#include "core/json_utils.h"
#include "core/navigation.h"
#include "core/notices.h"
#include "core/page_header.h"
#include "modules/restaurant/setup/setup_parts.h"

#include <QBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <cmath>

using namespace Qt::StringLiterals;

QString restaurantMoney(const json::value &amount)
{
    // A figure the server left out, or sent as words, is shown missing rather than as 0₫.
    bool figure = amount.is_number();
    if (amount.is_string())
        asStr(amount).trimmed().toDouble(&figure);
    if (!figure)
        return u"—"_s;
    return formatMoney(amount) + u"₫"_s;
}

double restaurantAmount(const QString &text)
{
    return parseMoney(text).value_or(0);
}

QString wholeAmountText(double amount)
{
    return QString::number(std::llround(amount));
}

void plainNotice(QWidget *context, const QString &message)
{
    showSnack(context, message);
}

QComboBox *outletDropdown(const QList<json::object> &outlets, qint64 chosen,
                          std::function<void(qint64)> onPick)
{
    FormDropdown<qint64>::Options options;
    for (const json::object &o : outlets)
        options.append({asInt(member(o, "id")).value_or(0), asStr(member(o, "name"))});
    auto *box = formDropdown<qint64>(chosen, std::move(options),
                                     [onPick = std::move(onPick)](std::optional<qint64> id) {
                                         if (id)
                                             onPick(*id);
                                     });
    box->setObjectName(u"outletDropdown"_s);
    box->setFixedWidth(220);
    box->setAccessibleName(t(u"admin.app.pos.co_so"_s, u"Cơ sở"_s));
    return box;
}

QLabel *restaurantLabel(const QString &text, qreal px, const QColor &color, bool bold)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(kitFont(px, bold ? QFont::DemiBold : QFont::Normal));
    // A palette, not a style sheet: boards build hundreds of these labels.
    if (color.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    }
    return label;
}

QLabel *restaurantCardText(const QString &text, const QColor &color, const QString &name)
{
    QLabel *label = restaurantLabel(text, 14, color);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

QLabel *restaurantErrorText(const QString &message)
{
    QLabel *error = restaurantCardText(message, AppColor::danger, u"errorText"_s);
    error->setAlignment(Qt::AlignCenter);
    return error;
}

void RestaurantPageBody::attach(QBoxLayout *outer)
{
    auto *inner = new QWidget;
    _column = new QVBoxLayout(inner);
    _column->setContentsMargins(16, 16, 16, 16);
    _column->addStretch(1);
    outer->addWidget(pageScroll(inner), 1);
}

QVBoxLayout *RestaurantPageBody::renew(int spacing)
{
    if (_content) {
        _content->hide();
        _content->deleteLater();
    }
    _content = new QWidget;
    auto *column = new QVBoxLayout(_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    _column->insertWidget(0, _content);
    return column;
}

RestaurantActions::RestaurantActions(QWidget *page, const PageLifetime &life,
                                     std::function<void()> redraw, Reload reload)
    : _page(page), _life(life), _reload(std::move(reload)),
      _runner(
          new ActionRunner(page, [page](const QString &message) { plainNotice(page, message); }))
{
    QObject::connect(_runner, &ActionRunner::busyChanged, page,
                     [redraw = std::move(redraw)] { redraw(); });
}

bool RestaurantActions::busy() const
{
    return _runner->busy();
}

void RestaurantActions::run(Action action, RestaurantActionOptions options)
{
    _runner->run([this, action = std::move(action), options] { return _write(action, options); });
}

void RestaurantActions::runAsked(Asked ask, RestaurantActionOptions options)
{
    _runner->run([this, ask = std::move(ask), options] { return _asked(ask, options); });
}

QCoro::Task<> RestaurantActions::_write(Action action, RestaurantActionOptions options)
{
    const std::weak_ptr<void> alive = _life.watch();
    json::object answer;
    bool maybeDone = false;
    try {
        answer = co_await action();
    } catch (const ApiException &e) {
        if (alive.expired())
            co_return;
        plainNotice(_page, writeFailureText(e));
        // The write may have been done: the page shows what the server now holds.
        if (!mayHaveBeenApplied(e))
            co_return;
        maybeDone = true;
    }
    if (alive.expired())
        co_return;
    if (maybeDone) {
        co_await _reload();
        co_return;
    }
    co_await _after(std::move(answer), options);
}

void RestaurantActions::runAfter(Question question, Action action, RestaurantActionOptions options)
{
    _runner->run([this, question = std::move(question), action = std::move(action), options] {
        return _writeAfter(question, action, options);
    });
}

QCoro::Task<> RestaurantActions::_writeAfter(Question question, Action action,
                                             RestaurantActionOptions options)
{
    const std::weak_ptr<void> alive = _life.watch();
    const bool yes = co_await question();
    if (!yes || alive.expired())
        co_return;
    co_await _write(std::move(action), options);
}

QCoro::Task<> RestaurantActions::_asked(Asked ask, RestaurantActionOptions options)
{
    const std::weak_ptr<void> alive = _life.watch();
    std::optional<json::object> answer;
    bool maybeDone = false;
    try {
        answer = co_await ask();
    } catch (const ApiException &e) {
        // The dialog told why; a write it may have done shows in the reload.
        if (alive.expired() || !mayHaveBeenApplied(e))
            throw;
        maybeDone = true;
    }
    if (!alive.expired() && maybeDone) {
        co_await _reload();
        co_return;
    }
    if (alive.expired() || !answer)
        co_return;
    co_await _after(std::move(*answer), options);
}

void RestaurantActions::runForm(Form form, RestaurantActionOptions options)
{
    _runner->run([this, form = std::move(form), options] { return _form(form, options); });
}

QCoro::Task<> RestaurantActions::_form(Form form, RestaurantActionOptions options)
{
    const std::weak_ptr<void> alive = _life.watch();
    SetupFormEnd ended = co_await form();
    if (alive.expired() || !ended.end.changedServer())
        co_return;
    if (!ended.end) {
        co_await _reload();
        co_return;
    }
    co_await _after(std::move(ended.answer), options);
}

QCoro::Task<> RestaurantActions::_after(json::object answer, RestaurantActionOptions options)
{
    if (options.showResult) {
        const QString message = asStr(member(answer, "message"));
        plainNotice(_page,
                    message.isEmpty() ? t(u"admin.app.common.da_luu"_s, u"Đã lưu."_s) : message);
    }
    if (options.pop) {
        closePage(_page);
        co_return;
    }
    co_await _reload();
}
