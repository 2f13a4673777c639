/*
 * Formats and reads money, builds the small widgets the restaurant pages have in common and
 * finishes their writes. A one-click request passes through writeEnd, which gives it the same
 * result type as a form, so afterRestaurantWrite can handle both. That coroutine goes on to touch
 * the page after the write only while the page's life token is still held.
 */
#include "modules/restaurant/restaurant_ui.h"

#include "core/base/amount_readings.h"
#include "core/base/api_client.h"
#include "core/base/api_failures.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/desktop/navigation.h"
#include "core/desktop/notices.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/kit_label.h"
#include "core/kit/page_header.h"
#include "modules/restaurant/setup/setup_parts.h"

#include <QBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <cmath>

using namespace Qt::StringLiterals;

QString restaurantMoney(const json::value &amount)
{
    // A figure the server left out, or sent as words, is shown missing rather than as 0₫.
    if (!amountFigure(amount))
        return u"—"_s;
    return formatMoney(amount) + u"₫"_s;
}

// Unreadable text and a typed 0 both give 0, so a form that must tell them apart has to check the
// text first.
double restaurantAmount(const QString &text)
{
    return parseMoney(text).value_or(0);
}

// The amount has to be finite and within the range of long long, which llround returns.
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
    // An outlet without a readable id gets the value 0.
    for (const json::object &o : outlets)
        options.append({asInt(member(o, "id")).value_or(0), asStr(member(o, "name"))});
    auto *box = formDropdown<qint64>(chosen, std::move(options),
                                     [onPick = std::move(onPick)](std::optional<qint64> id) {
                                         // No choice is dropped here. onPick itself is not tested,
                                         // so it must hold a function: calling an empty
                                         // std::function throws.
                                         if (id)
                                             onPick(*id);
                                     });
    box->setObjectName(u"outletDropdown"_s);
    box->setFixedWidth(220);
    box->setAccessibleName(t(u"admin.app.pos.co_so"_s, u"Cơ sở"_s));
    return box;
}

QLabel *restaurantCardText(const QString &text, const QColor &color, const QString &name)
{
    QLabel *label = kitLabel(text, 14, color);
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

QCoro::Task<> afterRestaurantWrite(QWidget *page, std::weak_ptr<void> alive,
                                   QCoro::Task<SetupFormEnd> write, ActionRunner::Action reload,
                                   RestaurantActionOptions options)
{
    const SetupFormEnd ended = co_await std::move(write);
    // The page may have been destroyed during the wait, so the token is tested before page or
    // reload is used.
    if (alive.expired() || !ended.end.changedServer())
        co_return;
    // A write that only may have been done passes changedServer() but is false here, so it skips
    // the notice and the closing and goes on to reload().
    if (ended.end && options.showResult) {
        const QString message = asStr(member(ended.answer, "message"));
        plainNotice(page,
                    message.isEmpty() ? t(u"admin.app.common.da_luu"_s, u"Đã lưu."_s) : message);
    }
    // Comes after the notice, which needs the page as its context.
    if (ended.end && options.pop) {
        closePage(page);
        co_return;
    }
    co_await reload();
}

// Exceptions pass through to the awaiting coroutine, so a result from here always means saved.
QCoro::Task<SetupFormEnd> writeEnd(QCoro::Task<json::object> write)
{
    // Awaited on a line of its own: GCC 12 mishandles a co_await inside a braced initializer.
    json::object answer = co_await std::move(write);
    co_return SetupFormEnd{DialogEnd::saved, std::move(answer)};
}
