/*
 * Replaces the heading of an existing title bar with a record's own title, badges and actions,
 * grouped in one widget. That widget is returned so the caller can hand it back as `previous` on
 * the next call, which keeps a single group in the bar.
 */
#include "modules/crm/records/crm_title_bar.h"

#include "core/kit/app_theme.h"
#include "core/kit/elided_label.h"
#include "core/kit/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

using namespace Qt::StringLiterals;

QWidget *crmTitleBarContent(QWidget *page, QWidget *previous, const QString &title,
                            QList<QWidget *> after, QList<QWidget *> actions)
{
    if (previous) {
        // Hidden at once but deleted later, so a call started by one of its own buttons does not
        // destroy that button while it is still handling the click.
        previous->hide();
        previous->deleteLater();
    }
    auto *bar = page->findChild<QWidget *>(u"appBar"_s);
    auto *layout = bar ? qobject_cast<QHBoxLayout *>(bar->layout()) : nullptr;
    if (!layout) {
        // The passed widgets belong to this function; with no bar to take them in they would leak.
        qDeleteAll(after);
        qDeleteAll(actions);
        return nullptr;
    }
    if (auto *heading = bar->findChild<QLabel *>(u"appBarTitle"_s))
        heading->hide();
    auto *extras = new QWidget;
    auto *line = new QHBoxLayout(extras);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    auto *label = new ElidedLabel(title, {.color = Qt::white});
    label->setObjectName(u"recordTitle"_s);
    // The font has to be set before the text is measured below, or the maximum width would fit
    // another font.
    label->setFont(kitFont(18, QFont::Medium));
    // The badge follows the text; a long title gives way to it and to the actions.
    label->setMaximumWidth(label->fontMetrics().horizontalAdvance(label->text()) + 4);
    line->addWidget(label, 1);
    for (QWidget *w : after)
        line->addWidget(w);
    // The stretch takes the spare room, pushing the actions to the bar's end.
    line->addStretch();
    for (QWidget *w : actions)
        line->addWidget(w);
    layout->addWidget(extras, 1);
    return extras;
}

QToolButton *crmTitleBarButton(char32_t icon, const QString &tip, const QString &name)
{
    auto *b = new QToolButton;
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setStyleSheet(u"QToolButton { background: transparent; border: none; padding: 6px; }"
                     " QToolButton:hover { background: rgba(255, 255, 255, 40); }"_s);
    b->setIcon(faIcon(icon, Qt::white));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    return b;
}
