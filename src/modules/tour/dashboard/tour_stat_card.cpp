/*
 * Builds one figure card from an icon label and a two-line text column set side by side in a card.
 * The single colour passed in is used for the icon, the value and the card's accent.
 */
#include "modules/tour/dashboard/tour_stat_card.h"

#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/kit_label.h"
#include "core/kit/web_card.h"

#include <QBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

QWidget *tourStatCard(const QString &label, const QString &value, const QColor &color,
                      char32_t icon)
{
    auto *body = new QWidget;
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *glyph = new QLabel(faGlyph(icon));
    glyph->setFont(faFont(32));
    // Changed on a copy and set back, so only this label's text colour differs.
    QPalette palette = glyph->palette();
    palette.setColor(QPalette::WindowText, color);
    glyph->setPalette(palette);
    row->addWidget(glyph);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *shown = kitLabel(value, 22, color, true);
    shown->setObjectName(u"tourStatValue"_s);
    // Joins label and number, so a screen reader announces "Tổng số tour: 12" and not a bare "12".
    shown->setAccessibleName(label + u": "_s + value);
    texts->addWidget(shown);
    texts->addWidget(kitLabel(label, 12, AppColor::secondary, false));
    // The stretch gives the texts the width left beside the icon.
    row->addLayout(texts, 1);
    auto *card = new WebCard(body, {.accent = color});
    card->setObjectName(u"tourStatCard"_s);
    return card;
}
