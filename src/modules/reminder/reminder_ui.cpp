#include "modules/reminder/reminder_ui.h"

#include "core/app_theme.h"
#include "core/i18n.h"
#include "core/icons.h"
#include "core/page_header.h"
#include "core/web_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QString reminderText(const QString &key, const QString &fallback)
{
    return t(u"admin.app."_s + key, fallback);
}

QLabel *reminderLabel(const QString &text, qreal px, const QColor &color, bool bold)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(kitFont(px, bold ? QFont::Bold : QFont::Normal));
    if (color.isValid()) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, color);
        label->setPalette(p);
    }
    return label;
}

WebButton *reminderRowButton(char32_t icon, const QColor &color, const QString &tip,
                             const QString &name, std::function<void()> onPressed,
                             bool withTooltip)
{
    auto *b = new WebButton({}, std::move(onPressed), {.icon = icon, .color = color});
    b->setObjectName(name);
    if (withTooltip)
        b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setFixedSize(28, 28);
    return b;
}

QWidget *reminderAddRow(const QString &label, const QString &name,
                        std::function<void()> onPressed)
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

QWidget *reminderTabColumn(QVBoxLayout *&column)
{
    auto *content = new QWidget;
    column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    return pageScroll(content);
}
