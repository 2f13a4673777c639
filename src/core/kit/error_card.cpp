/*
 * Builds the red failure card and keeps one in place for pages that stay on screen. errorCard
 * makes a fresh card at each call; ErrorCardSlot remembers the message and whether a retry was
 * offered, and calls it again only when one of these differs.
 */
#include "core/kit/error_card.h"

#include "core/base/i18n.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/empty_layout.h"
#include "core/kit/web_button.h"
#include "core/kit/web_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QWidget *errorCard(const QString &message, std::function<void()> retry)
{
    QWidget *content = errorText(message);
    if (retry) {
        auto *row = new QWidget;
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(content, 1);
        auto *button =
            new WebButton(t(u"admin.app.common.thu_lai"_s, u"Thử lại"_s), std::move(retry),
                          {.color = AppColor::danger, .outlined = true});
        button->setObjectName(u"retryButton"_s);
        line->addWidget(button, 0, Qt::AlignVCenter);
        content = row;
    }
    auto *card = new WebCard(content, {.accent = AppColor::danger});
    card->setObjectName(u"errorCard"_s);
    return card;
}

ErrorCardSlot::ErrorCardSlot(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    hide();
}

void ErrorCardSlot::setMessage(const std::optional<QString> &message, std::function<void()> retry)
{
    // Callbacks cannot be compared, so only their presence counts: with the same message and a
    // retry both times, the card stays and keeps its earlier callback.
    if (message && _card && *message == _message && bool(retry) == _retry)
        return;
    if (_card) {
        // The old card may hold the button whose click got here.
        dropWidget(_card);
        _card = nullptr;
    }
    // Showing a widget without a parent would open it as a window, hence the need to be placed in
    // a page first.
    setVisible(message.has_value());
    if (!message)
        return;
    _message = *message;
    // Noted before the move below, after which `retry` no longer tells whether it held a callback.
    _retry = bool(retry);
    _card = errorCard(*message, std::move(retry));
    layout()->addWidget(_card);
}
