/*
 * Builds the small widgets the reminder tabs have in common and delays the costly ones.
 * ReminderRowActions starts as an empty, focusable placeholder of the final size; its first paint
 * queues build(), while keyboard focus calls it directly. Two flags keep the buttons from being
 * made twice.
 */
#include "modules/reminder/reminder_ui.h"

#include "core/base/i18n.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/web_button.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QString reminderText(const QString &key, const QString &fallback)
{
    return t(u"admin.app."_s + key, fallback);
}

WebButton *reminderRowButton(char32_t icon, const QColor &color, const QString &tip,
                             const QString &name, std::function<void()> onPressed, bool withTooltip)
{
    return listRowButton(icon, color, tip, name, std::move(onPressed),
                         {.withTooltip = withTooltip});
}

QWidget *reminderAddRow(const QString &label, const QString &name, std::function<void()> onPressed)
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

// Callers add to `column`, the layout of the inner content, and place the returned scrolling
// widget.
QWidget *reminderTabColumn(QVBoxLayout *&column)
{
    auto *content = new QWidget;
    column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    return pageScroll(content);
}

ReminderRowActions::ReminderRowActions(int count, std::function<QList<QWidget *>()> build,
                                       const QString &accessibleName)
    : _count(count), _build(std::move(build))
{
    // Until the buttons exist the placeholder itself is the Tab stop.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(accessibleName);
}

QSize ReminderRowActions::sizeHint() const
{
    // Three icons need 3 * 28 + 2 * 4 = 92 in width; none need 0.
    return {_count > 0 ? _count * 28 + (_count - 1) * 4 : 0, 28};
}

void ReminderRowActions::build()
{
    if (_built)
        return;
    _built = true;
    // The buttons take over as Tab stops, so the container leaves the focus chain.
    setFocusPolicy(Qt::NoFocus);
    int x = 0;
    for (QWidget *w : _build()) {
        w->setParent(this);
        w->setGeometry(x, (height() - 28) / 2, 28, 28);
        // A child added to a parent already on screen stays hidden until it is shown.
        w->show();
        x += 32;
    }
}

void ReminderRowActions::paintEvent(QPaintEvent *)
{
    // Not while painting: the new buttons are painted in the next frame.
    if (_built || _queued)
        return;
    // Further paints before the queued call runs queue nothing more. With `this` as context, the
    // call is dropped if the widget is deleted first.
    _queued = true;
    QMetaObject::invokeMethod(
        this, [this] { build(); }, Qt::QueuedConnection);
}

// Focus that came backwards with Shift+Tab goes to the last button, other focus to the first, so
// the tab order holds in both directions.
void ReminderRowActions::focusInEvent(QFocusEvent *event)
{
    build();
    const QList<QWidget *> buttons = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    if (buttons.isEmpty())
        return;
    (event->reason() == Qt::BacktabFocusReason ? buttons.last() : buttons.first())
        ->setFocus(event->reason());
}
