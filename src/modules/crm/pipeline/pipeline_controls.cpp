/*
 * Builds small widgets that the pipeline pages share: pressable icons and badges, the "no data"
 * text and a titled card. Each function returns a new widget without a parent, so it belongs to
 * the caller until a layout or parent takes it. The functions keep no state; a button's action
 * lives in its own click connection and goes away with the button.
 */
#include "modules/crm/pipeline/pipeline_controls.h"

#include "core/base/i18n.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/kit_label.h"
#include "core/kit/web_badge.h"
#include "core/kit/web_card.h"
#include "modules/crm/pipeline/pipeline_parts.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QAbstractButton *pipelineIconButton(char32_t icon, const QColor &color, const QString &tip,
                                    const QString &name, std::function<void()> onPressed, int size)
{
    auto *b = new QToolButton;
    b->setObjectName(name);
    b->setIcon(faIcon(icon, color));
    b->setIconSize(QSize(size, size));
    b->setAutoRaise(true);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setCursor(Qt::PointingHandCursor);
    QObject::connect(b, &QToolButton::clicked, b, [onPressed = std::move(onPressed)] {
        // Calling an empty std::function throws, so a button made without an action ignores the
        // press instead.
        if (onPressed)
            onPressed();
    });
    return b;
}

QWidget *pipelineBadgeButton(const QString &text, const QColor &color, const QString &name,
                             std::function<void()> onPressed)
{
    // The two branches make different classes, hence the QWidget return type; a caller can leave
    // out the action where the badge should only be read.
    if (!onPressed) {
        WebBadge *badge = pipelineTintBadge(text, color);
        badge->setObjectName(name);
        return badge;
    }
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    b->setAccessibleName(text);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(kitFont(12, QFont::DemiBold)); // as the plain badge
    QColor tint = color;
    // An alpha of 0.15 is 38 of 255, so #00a0fd becomes #2600a0fd. The style sheet needs the
    // HexArgb form, because the plain name() drops the alpha and would give a solid background.
    tint.setAlphaF(0.15f);
    b->setStyleSheet(u"QPushButton { color: %1; background: %2; border: none; border-radius: 4px;"
                     " padding: 3px 8px; } QPushButton:focus { border: 1px solid %1; }"_s.arg(
                         color.name(), tint.name(QColor::HexArgb)));
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QObject::connect(b, &QPushButton::clicked, b, std::move(onPressed));
    return b;
}

QWidget *pipelineNoDataText()
{
    auto *text = new QLabel(t(u"admin.app.common.khong_co_du_lieu"_s, u"Không có dữ liệu."_s));
    text->setObjectName(u"pipelineNoData"_s);
    // Keeps a translation that contains markup characters from being shown as rich text.
    text->setTextFormat(Qt::PlainText);
    text->setStyleSheet(u"color: %1;"_s.arg(AppColor::secondary.name()));
    return text;
}

QWidget *pipelineNoDataCard()
{
    return new WebCard(pipelineNoDataText(), {.accent = AppColor::primary});
}

QWidget *pipelineTitledCard(const QString &title, QWidget *content, const QString &name)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(fontLabel(title, kitFont(15, QFont::Bold)));
    column->addWidget(content);
    column->addStretch(1); // cards side by side keep their content at the top
    auto *card = new WebCard(body, {.accent = AppColor::primary});
    card->setObjectName(name);
    return card;
}
