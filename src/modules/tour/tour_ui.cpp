/*
 * Builds the row buttons, page columns and form frames that the tour pages and dialogs share, and
 * reads a few values for them. Callbacks passed in are moved into the buttons that run them. The
 * helpers keep no state, but `dropTourWidgets` resets the caller's own pointers and
 * `holdTourButtons` sees just the widgets that exist when it is called.
 */
#include "modules/tour/tour_ui.h"

#include "core/base/clamped.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/action_runner.h"
#include "core/frames/form_guards.h"
#include "core/frames/list_frame.h"
#include "core/frames/list_parts.h"
#include "core/frames/saving_dialog.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/web_button.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

WebButton *tourRowButton(char32_t icon, const QColor &color, const QString &tip,
                         const QString &name, std::function<void()> onPressed, bool outlined)
{
    return listRowButton(icon, color, tip, name, std::move(onPressed), {.outlined = outlined});
}

QWidget *tourEditDeleteCell(bool shown, const QString &editName, std::function<void()> onEdit,
                            const QString &deleteName, std::function<void()> onDelete)
{
    auto *buttons = new QWidget;
    auto *line = new QHBoxLayout(buttons);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(2);
    // When not shown, the cell is still a valid but empty widget, and both callbacks are dropped
    // unused.
    if (shown) {
        const auto add = [line](char32_t icon, const QColor &color, const QString &tip,
                                const QString &name, std::function<void()> onPressed) {
            WebButton *button = tourRowButton(icon, color, tip, name, std::move(onPressed));
            button->setFixedSize(26, 26);
            button->setIconSize(QSize(18, 18));
            line->addWidget(button);
        };
        add(Glyph::pen, AppColor::primary, t(u"admin.app.common.sua"_s, u"Sửa"_s), editName,
            std::move(onEdit));
        add(Glyph::trash, AppColor::danger, t(u"admin.app.common.xoa"_s, u"Xóa"_s), deleteName,
            std::move(onDelete));
    }
    // The stretch takes the spare width and keeps the buttons together at the leading edge.
    line->addStretch(1);
    return buttons;
}

void holdTourButtons(ActionRunner *runner, QWidget *owner, const QStringList &names)
{
    // The search goes through all descendants and a name may match several widgets, so each match
    // is held. Buttons built afterwards need another call.
    for (const QString &name : names)
        for (QWidget *control : owner->findChildren<QWidget *>(name))
            runner->hold(control);
}

FormDropdown<QString>::Options withStoredOption(FormDropdown<QString>::Options options,
                                                const QString &stored)
{
    if (stored.isEmpty())
        return options;
    for (const auto &o : options)
        if (o.first == stored)
            return options;
    // A stored value that is no longer offered is added as its own label, so an edit form can
    // still show it: options "a" and "b" with stored "c" gain the pair ("c", "c"). `options` is a
    // copy, so the caller's list stays as it was.
    options.append({stored, stored});
    return options;
}

qint64 tourWholeNumber(const QString &text, qint64 fallback)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    // " 12 " gives 12; an empty text, "12.5" or a number beyond 64 bits gives the fallback.
    return ok ? n : fallback;
}

qint64 tourGuests(const json::object &booking)
{
    // A count that does not read as a whole number adds 0, and the sum is clamped instead of
    // overflowing. Two adults and one child without an infants count make 3.
    return clampedSum({asInt(member(booking, "adults")).value_or(0),
                       asInt(member(booking, "children")).value_or(0),
                       asInt(member(booking, "infants")).value_or(0)});
}

QVBoxLayout *tourPageColumn(QWidget *page)
{
    return listPageColumn(page, {16, 12, 16, 16}, 12);
}

void dropTourWidgets(std::initializer_list<QWidget **> widgets)
{
    for (QWidget **w : widgets) {
        // Deletion waits for the event loop, so a widget may be dropped from its own signal
        // handler; hiding it first takes it off the screen at once. The pointer is cleared, so a
        // second call skips it.
        if (*w) {
            (*w)->hide();
            (*w)->deleteLater();
            *w = nullptr;
        }
    }
}

void layOutTourForm(SavingDialog *dialog, QWidget *content, int width, int height, QWidget *cancel,
                    QAbstractButton *save)
{
    QScrollArea *scroll = dialogScroll(content);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Reserves room for the vertical scroll bar so it does not cut into the fields: width 400 with
    // a 16 pixel bar gives a minimum of 420.
    scroll->setMinimumWidth(width + dialog->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(cancel);
    actions->addWidget(save);
    auto *outer = new QVBoxLayout(dialog);
    outer->addWidget(scroll, 1);
    outer->addLayout(actions);
    dialog->resize(width + 40, height);
    // `cancel` arrives as a plain widget, and the cast yields null if it is not a button.
    dialog->setAnswerButtons(save, qobject_cast<QAbstractButton *>(cancel));
}
