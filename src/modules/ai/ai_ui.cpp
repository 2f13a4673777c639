/*
 * Builds ready-made widgets for the assistant's tabs from plain arguments. Each builder returns a
 * new widget without a parent, so the caller must put it in a layout or delete it. Nothing is kept
 * between calls, and object names are set so that a widget can be found by name afterwards. The
 * fixed texts of the log row go through the translation helper with a Vietnamese fallback.
 */
#include "modules/ai/ai_ui.h"

#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/kit/app_theme.h"
#include "core/kit/kit_label.h"
#include "core/kit/scroll_content.h"
#include "core/kit/web_badge.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

using namespace Qt::StringLiterals;

QString aiText(const char *key, const QString &fallback)
{
    // The key must be Latin-1 and carry no prefix: "loi" looks up "admin.app.ai.loi".
    return t(u"admin.app.ai."_s + QString::fromLatin1(key), fallback);
}

QWidget *aiCentred(const QString &text, const QString &name, bool grey)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(24, 24, 24, 24);
    QLabel *label = kitLabel(text, 14, grey ? AppColor::secondary : QColor());
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    // Across the whole width, so that the wrapped text gets the height its lines need; the
    // label centres its own lines.
    column->addWidget(label);
    // The stretch takes the spare height, so the message is centred across the width but stays at
    // the top.
    column->addStretch(1);
    return box;
}

QWidget *aiTabColumn(QVBoxLayout *&column)
{
    auto *host = new QWidget;
    // The caller fills this inner layout but must place the returned scroll area, which owns the
    // host once setWidget has run. The layout has to be on the host before setWidget, or the
    // content may not show.
    column = new QVBoxLayout(host);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(host);
    scrollToContentEnd(scroll);
    return scroll;
}

QPushButton *aiTextButton(const QString &label, const QString &name)
{
    auto *button = new QPushButton(label);
    button->setObjectName(name);
    button->setAccessibleName(label);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // Adjacent literals are joined before the suffix applies, so arg() fills %1 in the whole
    // sheet. The disabled colour is written into the sheet itself.
    button->setStyleSheet(
        u"QPushButton { color: %1; border: none; padding: 4px 8px; } "
        "QPushButton:disabled { color: #ADB5BD; }"_s.arg(AppColor::primary.name()));
    return button;
}

QWidget *aiLogRow(const json::object &entry)
{
    auto *row = new QWidget;
    row->setObjectName(u"aiLogRow"_s);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    line->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    QLabel *feature = kitLabel(asStr(member(entry, "feature")), 13);
    feature->setObjectName(u"aiLogFeature"_s);
    texts->addWidget(feature);
    QLabel *model = kitLabel(asStr(member(entry, "model")), 12, AppColor::secondary);
    model->setObjectName(u"aiLogModel"_s);
    texts->addWidget(model);
    QLabel *tokens =
        kitLabel(asStr(member(entry, "total_tokens")) + u" tok"_s, 11, AppColor::secondary);
    tokens->setObjectName(u"aiLogTokens"_s);
    texts->addWidget(tokens);
    QLabel *when = kitLabel(asStr(member(entry, "created_at")), 11, AppColor::secondary);
    when->setObjectName(u"aiLogTime"_s);
    texts->addWidget(when);
    line->addLayout(texts, 1);
    const json::value &status = member(entry, "status");
    // The type is tested first because get_string() requires a string. The match is exact:
    // "Success", true or a missing status all give the red badge.
    const bool success = status.is_string() && status.get_string() == "success";
    auto *badge = success ? new WebBadge(aiText("thanh_cong", u"Thành công"_s), AppColor::success)
                          : new WebBadge(aiText("loi", u"Lỗi"_s), AppColor::danger);
    badge->setObjectName(u"aiLogBadge"_s);
    line->addWidget(badge, 0, Qt::AlignVCenter);
    return row;
}
