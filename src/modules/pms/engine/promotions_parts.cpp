/*
 * Reads the JSON values and typed text of the promotions screens into numbers, id lists, colours
 * and display strings, and builds the small widgets those screens share. The number readers return
 * an empty optional for text they can't read, so the caller decides what that means. The chips
 * write straight into an id list shared with their creator, which therefore holds the current
 * choice. The date field keeps its day as the text of its line edit: an event filter on that edit
 * starts a detached coroutine, which writes the picked day back through setText.
 */
#include "modules/pms/engine/promotions_parts.h"

#include "core/base/async.h"
#include "core/base/clock.h"
#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "core/kit/choice_chip.h"
#include "core/kit/color_utils.h"
#include "core/kit/flow_layout.h"
#include "core/kit/icons.h"
#include "modules/pms/pms_date_picker.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QToolButton>

using namespace Qt::StringLiterals;

QString promoText(const char *key, const char *fallback, const TParams &params)
{
    return t(u"admin.app.promo."_s + QString::fromLatin1(key), QString::fromUtf8(fallback), params);
}

std::optional<double> promoDecimal(const QString &text)
{
    static const QRegularExpression decimal(u"^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"_s);
    const QString trimmed = text.trimmed();
    if (!decimal.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = trimmed.toDouble(&ok);
    // Text can match the pattern and still not fit: "1e999" is out of range for a double and is
    // refused here.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<qint64> promoWhole(const QString &text)
{
    static const QRegularExpression whole(u"^[+-]?\\d+$"_s);
    const QString trimmed = text.trimmed();
    if (!whole.match(trimmed).hasMatch())
        return std::nullopt;
    // Twenty digits match the pattern but overflow a qint64; toLongLong then clears `ok` and
    // nothing is returned.
    bool ok = false;
    const qint64 v = trimmed.toLongLong(&ok);
    return ok ? std::optional(v) : std::nullopt;
}

// Entries that don't read as whole numbers are dropped without failing the rest: the text "3,
// 5,3,x" gives 3 and 5. In a JSON list, nulls are skipped, numbers go through asInt and other
// values are read as text.
QList<qint64> promoIdsOf(const json::value &value)
{
    QList<qint64> ids;
    auto add = [&ids](std::optional<qint64> id) {
        if (id && !ids.contains(*id))
            ids.append(*id);
    };
    auto item = [&add](const json::value &v) {
        if (v.is_null())
            return;
        if (v.is_int64() || v.is_uint64() || v.is_double())
            add(asInt(v));
        else
            add(promoWhole(asStr(v)));
    };
    if (const auto *list = value.if_array()) {
        for (const json::value &v : *list)
            item(v);
    } else {
        for (const QString &part : asStr(value).split(u','))
            add(promoWhole(part));
    }
    return ids;
}

QColor promoColor(const json::value &value, QColor fallback)
{
    return hexColorOr(asStr(value).trimmed(), fallback);
}

QString promoStr(const json::value &value, const QString &fallback)
{
    const QString text = asStr(value);
    return text.isEmpty() ? fallback : text;
}

namespace {

// "2025-03-07" shows as "07/03/2025"; a text too short to hold a day shows as it came.
QString promoDay(const json::value &value)
{
    const QString text = asStr(value);
    if (text.size() < 10)
        return text;
    // Cuts by position and doesn't check for a real date, so "2025-03-07T10:00" also shows as
    // "07/03/2025", its time dropped.
    return text.mid(8, 2) + u'/' + text.mid(5, 2) + u'/' + text.left(4);
}

} // namespace

QString promoRange(const json::value &from, const json::value &to)
{
    const QString a = promoDay(from);
    const QString b = promoDay(to);
    if (!a.isEmpty() && !b.isEmpty())
        return a + u" → "_s + b;
    if (!a.isEmpty())
        return a + u" →"_s;
    if (!b.isEmpty())
        return u"→ "_s + b;
    return u"—"_s;
}

QLabel *promoBadge(const QString &text, const QColor &background, bool bold)
{
    auto *label = new QLabel(text);
    // Keeps markup characters in a name or label from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(
        u"QLabel { background: %1; color: white; font-size: 11.5px; %2"
        "padding: 2px 8px; border-radius: 9px; }"_s.arg(
            background.name(QColor::HexArgb), bold ? u"font-weight: bold; "_s : QString()));
    // Maximum width stops a layout from stretching the badge beyond its text.
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return label;
}

// The holder comes back without a parent, so the caller has to place it. The click handlers share
// ownership of `ids`, which keeps the list alive as long as the chips.
QWidget *promoIdChips(const QList<json::object> &entries, std::shared_ptr<QList<qint64>> ids,
                      const QString &namePrefix)
{
    auto *holder = new QWidget;
    auto *flow = new FlowLayout(6, 4, holder);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const json::object &entry : entries) {
        const qint64 id = asInt(member(entry, "id")).value_or(0);
        // The click handler is passed to the chip's constructor and so needs a slot that exists
        // before the chip does; the slot is filled by the assignment. It holds a QPointer, so it
        // doesn't own the chip.
        auto chip = std::make_shared<QPointer<ChoiceChip>>();
        *chip = new ChoiceChip(asStr(member(entry, "name")), ids->contains(id), [ids, id, chip] {
            if (ids->contains(id))
                ids->removeAll(id);
            else
                ids->append(id);
            if (*chip)
                (*chip)->setChosen(ids->contains(id));
        });
        (*chip)->setObjectName(namePrefix + QString::number(id));
        flow->addWidget(*chip);
    }
    return holder;
}

PromoDateField::PromoDateField(const QString &text, QWidget *parent)
    : QWidget(parent), _edit(new QLineEdit(text)), _clear(new QToolButton), _mark(new QLabel)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    _edit->setReadOnly(true);
    _edit->setObjectName(u"dateText"_s);
    _edit->setCursor(Qt::PointingHandCursor);
    // Clicks and keys arrive at the inner edit, not at this widget, so they are caught there.
    _edit->installEventFilter(this);
    row->addWidget(_edit, 1);
    const QString clear = t(u"admin.app.common.xoa"_s, u"Xóa"_s);
    _clear->setObjectName(u"dateClear"_s);
    _clear->setIcon(faIcon(Glyph::xmark));
    _clear->setIconSize(QSize(16, 16));
    _clear->setToolTip(clear);
    _clear->setAccessibleName(clear);
    _clear->setAutoRaise(true);
    connect(_clear, &QToolButton::clicked, this, [this] { setText(QString()); });
    row->addWidget(_clear);
    _mark->setFont(faFont(16));
    _mark->setText(faGlyph(Glyph::calendar));
    _mark->setStyleSheet(colorSheet(AppColor::secondary));
    row->addWidget(_mark);
    // Runs after the layout has given the children a parent; showing a parentless widget would
    // open it as a window.
    _refresh();
}

QString PromoDateField::text() const
{
    return _edit->text();
}

// Changing the text through edit() instead would skip _refresh and leave the wrong icon showing.
void PromoDateField::setText(const QString &text)
{
    _edit->setText(text);
    _refresh();
}

void PromoDateField::_refresh()
{
    _clear->setVisible(!_edit->text().isEmpty());
    _mark->setVisible(_edit->text().isEmpty());
}

bool PromoDateField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _edit) {
        const bool click = event->type() == QEvent::MouseButtonRelease;
        const bool key = event->type() == QEvent::KeyPress &&
                         (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space ||
                          static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return ||
                          static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter);
        if (click || key) {
            _pick();
            // Consuming the event keeps Enter from travelling on to a dialog and pressing its
            // default button.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

namespace {

// Takes its arguments by value so they live in the coroutine while the picker is open, when the
// field itself may be destroyed.
QCoro::Task<> promoPickInto(QPointer<PromoDateField> field, QString current)
{
    // A date-and-time text opens on its day too.
    QDate day = QDate::fromString(current.left(10), Qt::ISODate);
    const QString start = day.isValid() ? day.toString(Qt::ISODate) : QString();
    QWidget *over = field ? field->window() : nullptr;
    if (!over)
        co_return;
    const QDate today = localToday();
    const std::optional<QDate> picked = co_await pickFieldDate(over, start, today);
    // The field is tested again after the wait; without a picked day the old text stays.
    if (picked && field)
        field->setText(picked->toString(u"yyyy-MM-dd"_s));
}

} // namespace

void PromoDateField::_pick()
{
    runDetached(promoPickInto(QPointer<PromoDateField>(this), _edit->text()));
}
