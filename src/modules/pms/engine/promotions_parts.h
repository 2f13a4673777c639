#pragma once

// What the promotions tab and its two forms share: texts, the readings of numbers, id lists,
// colours and dates, the badges, the room type chips and the date field.

#include "core/base/i18n.h"

#include "core/kit/app_theme.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QToolButton;

// A text looked up under "admin.app.promo.".
QString promoText(const char *key, const char *fallback, const TParams &params = {});

// A decimal number typed by a person: blanks at the ends ignored, an optional sign, digits with
// at most one point, an optional exponent. A comma, infinity and not-a-number do not read.
std::optional<double> promoDecimal(const QString &text);
// A whole number: an optional sign and decimal digits only.
std::optional<qint64> promoWhole(const QString &text);

// An id list given as a JSON list or a text of ids joined by ","; each id once, in order.
QList<qint64> promoIdsOf(const boost::json::value &value);

// Hex colour text as the console reads it everywhere, else `fallback`.
QColor promoColor(const boost::json::value &value, QColor fallback = AppColor::secondary);
// asStr of the value, or `fallback` when that is empty.
QString promoStr(const boost::json::value &value, const QString &fallback);
// "07/03/2025 → 09/03/2025", "07/03/2025 →", "→ 09/03/2025" or "—".
QString promoRange(const boost::json::value &from, const boost::json::value &to);

// A small rounded label in white on `background`.
QLabel *promoBadge(const QString &text, const QColor &background, bool bold = false);

// Selectable chips over `entries` ("id", "name") flowing 6 apart and 4 down, chosen while their
// id is in `ids`; choosing adds the id at the end, un-choosing removes it.
QWidget *promoIdChips(const QList<boost::json::object> &entries, std::shared_ptr<QList<qint64>> ids,
                      const QString &namePrefix);

// A read-only field of one day (year-month-day text): clicking into it, or Enter or Space,
// opens the date picker of the revenue pages; a cross clears it while it holds a day.
class PromoDateField : public QWidget {
    Q_OBJECT
public:
    PromoDateField(const QString &text, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QLineEdit *edit() const { return _edit; }
    QToolButton *clearButton() const { return _clear; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _pick();
    void _refresh();

    QLineEdit *_edit;
    QToolButton *_clear;
    QLabel *_mark;
    std::shared_ptr<void> _alive = std::make_shared<int>(0);
};
