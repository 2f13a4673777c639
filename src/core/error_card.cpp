/*
 * Builds the card without a parent, so the caller must put it in a layout or own it.
 */
#include "core/error_card.h"

#include "core/app_theme.h"
#include "core/list_parts.h"
#include "core/web_card.h"

#include <QLabel>

using namespace Qt::StringLiterals;

QWidget *errorCard(const QString &message)
{
    auto *card = new WebCard(errorText(message), {.accent = AppColor::danger});
    card->setObjectName(u"errorCard"_s);
    return card;
}
