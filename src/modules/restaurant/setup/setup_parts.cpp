/*
 * Gives the set-up pages their common steps between a server answer and the widgets on screen. The
 * JSON helpers unwrap a board and pull its rows or texts out, treating unexpected shapes as empty
 * or falling back. The widget helpers build icon buttons, row actions, replaceable slots and a
 * label that shortens itself. They keep no state between calls, so a page may use them in any
 * order.
 */
#include "modules/restaurant/setup/setup_parts.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_take.h"
#include "core/base/json_utils.h"
#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/empty_layout.h"
#include "core/kit/icons.h"
#include "core/kit/web_card.h"
#include "modules/restaurant/restaurant_ui.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QToolButton>

using namespace Qt::StringLiterals;

// An answer of {"data": {"areas": []}} yields the inner object, while {"areas": []} or a `data`
// that is a list yields the answer itself. The result is a copy, so it does not depend on the
// answer's lifetime.
json::object setupBoard(const json::object &answer)
{
    const json::value &data = member(answer, "data");
    if (const json::object *o = data.if_object())
        return *o;
    return answer;
}

QCoro::Task<ListPage> setupBoardRows(QCoro::Task<json::object> request, std::string key,
                                     bool inData, BoardRows rows)
{
    // The answer is moved, not copied, into the board: a list of thousands is copied once, into
    // its rows, or not at all where the board need not keep them.
    json::object answer = co_await std::move(request);
    // `data` points into `answer`, so `answer` must stay untouched until the next statement has
    // moved one of the two into the board.
    json::value *data = inData ? answer.if_contains("data") : nullptr;
    json::object board =
        data && data->is_object() ? std::move(data->get_object()) : std::move(answer);
    // The rows must be read before the board is moved into the result below. Taken empties them
    // out of the board; Kept copies them and leaves the board whole.
    QList<json::object> list =
        rows == BoardRows::Taken ? takeRecords(board, key.c_str()) : asList(member(board, key));
    co_return wholeList(std::move(list), std::move(board));
}

QVBoxLayout *setupSlot(QVBoxLayout *column)
{
    auto *slot = new QVBoxLayout;
    slot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(slot);
    return slot;
}

qint64 setupWholeNumber(const QString &text, qint64 fallback)
{
    // The pattern admits ASCII digits only, with one optional sign: " +12 " gives 12 and "007"
    // gives 7, while "1e3" and "2.5" give the fallback.
    static const QRegularExpression whole(u"^[+-]?[0-9]+$"_s);
    const QString trimmed = text.trimmed();
    if (!whole.match(trimmed).hasMatch())
        return fallback;
    // Text of the right shape can still exceed 64 bits, for example a run of 30 nines; `ok` is
    // then false and the fallback is returned.
    bool ok = false;
    const qint64 n = trimmed.toLongLong(&ok);
    return ok ? n : fallback;
}

QToolButton *setupIconButton(char32_t glyph, const QColor &color, const QString &tip,
                             const QString &name)
{
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIcon(faIcon(glyph, color));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void setupRowActions(QHBoxLayout *row, const QString &editName, std::function<void()> onEdit,
                     const QString &deleteName, std::function<void()> onDelete)
{
    row->setSpacing(2);
    QToolButton *edit = setupIconButton(Glyph::pen, AppColor::secondary,
                                        t(u"admin.app.common.sua"_s, u"Sửa"_s), editName);
    // The button is also the connection's context object, so the callback is dropped together with
    // the button when the row is built again.
    QObject::connect(edit, &QToolButton::clicked, edit, std::move(onEdit));
    row->addWidget(edit);
    QToolButton *remove = setupIconButton(Glyph::trash, AppColor::danger,
                                          t(u"admin.app.common.xoa"_s, u"Xóa"_s), deleteName);
    QObject::connect(remove, &QToolButton::clicked, remove, std::move(onDelete));
    row->addWidget(remove);
    row->addStretch(1);
}

QWidget *setupRowActionsCell(const QString &editName, std::function<void()> onEdit,
                             const QString &deleteName, std::function<void()> onDelete)
{
    auto *cell = new QWidget;
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    setupRowActions(row, editName, std::move(onEdit), deleteName, std::move(onDelete));
    return cell;
}

void setupReplaceIn(QBoxLayout *slot, QWidget *widget)
{
    // The slot is emptied first, so a null `widget` simply leaves it empty.
    emptyLayout(slot);
    if (widget)
        slot->addWidget(widget);
}

// Elements of other types are skipped, not converted: ["a", 1, "b"] gives "a" and "b".
QStringList setupTexts(const json::value &list)
{
    QStringList out;
    if (const json::array *a = list.if_array())
        for (const json::value &v : *a)
            if (v.is_string())
                out << asStr(v);
    return out;
}

namespace {

// Shortens its text only while painting, so text() and the preferred width still belong to the
// whole text.
class SetupElidedLabel : public QLabel {
public:
    using QLabel::QLabel;

    // A plain QLabel on one line asks for its whole text as minimum width, which would stop a
    // layout from squeezing it. Room for the ellipsis and 8 px is enough here; the height stays
    // QLabel's own.
    QSize minimumSizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(u"…"_s) + 8, QLabel::minimumSizeHint().height()};
    }

protected:
    // Replaces QLabel's painting entirely, so the pen, font and alignment are set by hand. The cut
    // is worked out from the current width at each paint and needs no resize handling.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        const QRect area = contentsRect();
        painter.drawText(area, int(alignment()) | Qt::TextSingleLine,
                         fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
};

} // namespace

QLabel *setupElidedLabel(const QString &text, qreal px, const QColor &color, bool bold)
{
    auto *label = new SetupElidedLabel(text);
    // The painter draws the characters as they are, so QLabel must measure them as plain text too;
    // markup would otherwise be measured in one form and drawn in another.
    label->setTextFormat(Qt::PlainText);
    label->setFont(kitFont(px, bold ? QFont::DemiBold : QFont::Normal));
    if (color.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    }
    label->setToolTip(text);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    return label;
}
