/*
 * Turns the stored texts of a promotion into what people read, and its id lists into numbers. The
 * one-line summary collects a piece for each condition that is set and joins them at the end. It
 * formats hours with the same helper the form uses, so list and form show them alike.
 */
#include "modules/restaurant/promotions/promotion_summary.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

QString promotionHour(const QString &text)
{
    // Compiled once and reused. Seconds are matched but not taken over: "9:05:30" gives "09:05".
    static const QRegularExpression clock(u"^([0-9]{1,2}):([0-9]{2})(:[0-9]{2})?$"_s);
    const QRegularExpressionMatch m = clock.match(text.trimmed());
    if (m.hasMatch())
        return m.captured(1).rightJustified(2, u'0') + u':' + m.captured(2);
    return text.left(5);
}

// "1, x,3" gives 1 and 3. An empty text splits into one empty piece, which is no number, so the
// result is empty.
QList<qint64> promotionIds(const QString &text)
{
    QList<qint64> ids;
    for (const QString &piece : text.split(u',')) {
        bool ok = false;
        const qint64 id = piece.trimmed().toLongLong(&ok);
        if (ok)
            ids.append(id);
    }
    return ids;
}

QString promotionConditions(const json::object &promotion, const json::object &board)
{
    QStringList pieces;
    const qint64 outletId = asInt(member(promotion, "outlet_id")).value_or(0);
    if (outletId > 0)
        pieces << asStr(member(member(board, "outlets"), QString::number(outletId).toStdString()));
    const double minimum = asDouble(member(promotion, "min_subtotal"));
    if (minimum > 0)
        pieces << t(u"admin.app.promo.toi_thieu"_s, u"Tối thiểu"_s) + u' ' + formatMoney(minimum) +
                      u"₫"_s;
    const QString days = asStr(member(promotion, "days_of_week"));
    if (!days.isEmpty())
        pieces << days;
    const QString from = asStr(member(promotion, "time_from"));
    const QString to = asStr(member(promotion, "time_to"));
    // Hours appear when both ends are set.
    if (!from.isEmpty() && !to.isEmpty())
        pieces << promotionHour(from) + u"–"_s + promotionHour(to);
    const QString dateFrom = asStr(member(promotion, "date_from"));
    const QString dateTo = asStr(member(promotion, "date_to"));
    // One date is enough; the open side of the arrow then stays blank.
    if (!dateFrom.isEmpty() || !dateTo.isEmpty())
        pieces << dateFrom + u" → "_s + dateTo;
    const QString categories = asStr(member(promotion, "category_ids"));
    if (!categories.isEmpty()) {
        const QList<json::object> known = asList(member(board, "categories"));
        QStringList names;
        for (const QString &piece : categories.split(u',')) {
            // Stays in place when the board has no category with this id, so a category 7 it
            // doesn't know reads "#7".
            QString name = u"#"_s + piece;
            for (const json::object &c : known)
                if (asStr(member(c, "id")) == piece) {
                    name = asStr(member(c, "name"));
                    break;
                }
            names << name;
        }
        pieces << names.join(u", "_s);
    }
    return pieces.isEmpty() ? u"—"_s : pieces.join(u" · "_s);
}
