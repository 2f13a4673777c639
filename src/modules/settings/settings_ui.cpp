/*
 * Small builders and texts used by the settings tabs, plus the check that a write's answer can be
 * read. A tab calls settingsColumn for its outer layout, fills a body from settingsCardBody and
 * adds it to the column in a card.
 */
#include "modules/settings/settings_ui.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/kit/app_theme.h"
#include "core/kit/page_header.h"
#include "core/kit/web_button.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Takes no parameters; a text with a placeholder such as {m} has to call t() itself.
QString settingsText(const QString &key, const QString &fallback)
{
    return t(key, fallback);
}

// The widget returned is the scroll area around the content, while `column` is the layout inside
// it: add children to `column`, and place the returned widget.
QWidget *settingsColumn(QVBoxLayout *&column)
{
    auto *content = new QWidget;
    column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    return pageScroll(content);
}

QWidget *settingsPlaceholder()
{
    auto *label = new QLabel(u"…"_s);
    label->setObjectName(u"settingsPlaceholder"_s);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setAccessibleName(u"…"_s);
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->addWidget(label, 1, Qt::AlignCenter);
    return box;
}

QWidget *settingsCardBody(QVBoxLayout *&column)
{
    auto *body = new QWidget;
    column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    return body;
}

// An answer of {} or null passes; `true`, "ok" or [] throws. A failure of the request itself
// leaves through the co_await unchanged.
QCoro::Task<> settingsDone(QCoro::Task<boost::json::value> request)
{
    const boost::json::value answer = co_await std::move(request);
    if (!answer.is_object() && !answer.is_null())
        throw UnreadableAnswer();
}

WebButton *settingsRowButton(char32_t icon, const QColor &color, const QString &tip,
                             const QString &name, bool enabled, std::function<void()> onPressed)
{
    // Without the right, the handler is replaced by an empty function, so `onPressed` is not kept
    // at all.
    auto *b = new WebButton({}, enabled ? std::move(onPressed) : std::function<void()>(),
                            {.icon = icon, .color = color, .outlined = true});
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setFixedSize(30, 28);
    return b;
}

QString settingsSavedHint()
{
    return u"•••••••• ("_s + settingsText(u"admin.app.common.da_luu"_s, u"Đã lưu."_s) + u')';
}
