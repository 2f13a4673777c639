/*
 * Builds the small widgets and texts the support desk's tabs have in common, as free functions
 * that keep no state. Texts go through one lookup that puts the shared prefix before the key, and
 * the edit and delete icons of a row come from the same button builder. The row widgets are made
 * without a parent, so the caller has to place them.
 */
#include "modules/ticket/ticket_ui.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "core/kit/color_utils.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/web_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QString ticketText(const QString &key, const QString &fallback)
{
    return t(u"admin.app."_s + key, fallback);
}

QColor ticketColor(const QString &text)
{
    return hexColorOr(text, AppColor::secondary);
}

WebButton *ticketRowButton(char32_t icon, const QColor &color, const QString &tip,
                           const QString &name, std::function<void()> onPressed)
{
    auto *b = new WebButton({}, std::move(onPressed), {.icon = icon, .color = color});
    b->setObjectName(name);
    b->setToolTip(tip);
    // An icon has no words to read out, so a screen reader gets the tooltip's text.
    b->setAccessibleName(tip);
    b->setFixedSize(28, 28);
    return b;
}

QWidget *ticketRowActions(bool can, const QString &editName, std::function<void()> onEdit,
                          const QString &deleteName, std::function<void()> onDelete,
                          QList<QWidget *> first)
{
    auto *cell = new QWidget;
    auto *line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    // These buttons do not depend on `can`, so a user without that right still sees them. Adding
    // them to the layout makes the cell their parent, and it deletes them with itself.
    for (QWidget *w : first)
        line->addWidget(w);
    if (can) {
        line->addWidget(ticketRowButton(Glyph::pen, AppColor::secondary,
                                        ticketText(u"common.sua"_s, u"Sửa"_s), editName,
                                        std::move(onEdit)));
        line->addWidget(ticketRowButton(Glyph::trash, AppColor::danger,
                                        ticketText(u"common.xoa"_s, u"Xóa"_s), deleteName,
                                        std::move(onDelete)));
    }
    // Takes the spare width, which keeps the buttons together at the left.
    line->addStretch(1);
    return cell;
}

QWidget *ticketAddRow(const QString &label, const QString &name, std::function<void()> onPressed)
{
    auto *add = new WebButton(label, std::move(onPressed), {.icon = Glyph::plus});
    add->setObjectName(name);
    add->setAccessibleName(label);
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addStretch(1);
    line->addWidget(add);
    return row;
}

// The result is the widget to place in the tab, while `column` is where the caller adds its
// sections. Whatever `column` pointed to before is overwritten.
QWidget *ticketTabColumn(QVBoxLayout *&column, int margin)
{
    auto *content = new QWidget;
    column = new QVBoxLayout(content);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(12);
    return pageScroll(content);
}

QString ticketActiveText(bool active)
{
    return active ? ticketText(u"reminder.status_on"_s, u"Đang bật"_s)
                  : ticketText(u"reminder.status_off"_s, u"Tắt"_s);
}

QColor ticketActiveColor(bool active)
{
    return active ? AppColor::success : AppColor::secondary;
}

QString ticketDeleteQuestion(const json::object &row)
{
    return ticketText(u"common.xoa"_s, u"Xóa"_s) + u" \""_s + asStr(member(row, "name")) + u"\"?"_s;
}
