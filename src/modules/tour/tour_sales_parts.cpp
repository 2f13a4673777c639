/*
 * Reads number fields and wrapped answers, and builds the cells, message lines, check boxes and
 * list frame that the sales dialogs share. The functions keep no state. A message line starts
 * hidden and is meant to change through `setTourMessage`, which keeps its text and visibility in
 * step.
 */
#include "modules/tour/tour_sales_parts.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/base/json_utils.h"
#include "core/frames/list_parts.h"
#include "core/kit/app_theme.h"
#include "core/kit/elided_label.h"
#include "core/kit/web_button.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

std::optional<double> tourReal(const QString &text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    // Adding 0.0 turns negative zero into plain zero, so "-0" does not later show up with a sign.
    return d + 0.0;
}

WebCell tourInUseBadge(const json::value &status)
{
    return asFlag(status) ? WebCell::badge(t(u"admin.app.tour_agents.dang_dung"_s, u"Đang dùng"_s),
                                           AppColor::success)
                          : WebCell::badge(t(u"admin.app.tour_agents.ngung"_s, u"Ngừng"_s),
                                           AppColor::secondary);
}

WebCell tourOneLine(const QString &text, const QColor &color, QFont::Weight weight, bool small)
{
    return WebCell::widget(
        new ElidedLabel(text, {.color = color, .weight = weight, .small = small}));
}

QLabel *tourMessageLine(const QString &name)
{
    QLabel *line = errorText({});
    line->setObjectName(name);
    line->hide();
    return line;
}

void setTourMessage(QLabel *line, const QString &message)
{
    line->setText(message);
    // A hidden line takes no room in the layout, so an empty message leaves no gap.
    line->setVisible(!message.isEmpty());
}

QCheckBox *tourInUseCheck(const QString &name, bool checked)
{
    auto *box = new QCheckBox(t(u"admin.app.tour_agents.dang_dung"_s, u"Đang dùng"_s));
    box->setObjectName(name);
    box->setLayoutDirection(Qt::RightToLeft); // the title in front of the box
    box->setChecked(checked);
    return box;
}

json::object tourAnswerData(const json::object &answer)
{
    // {"data": {"id": 5}} gives {"id": 5}, while {"id": 5} or a null "data" gives the whole answer
    // back.
    const json::value &nested = member(answer, "data");
    return nested.is_null() ? answer : asMap(nested);
}

void layOutTourListDialog(QDialog *dialog, QLayout *head, QLabel *errorLine, QWidget *body,
                          const QString &closeName, int width)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of `body` and, being resizable, stretches it to the space
    // available.
    scroll->setWidget(body);
    auto *close =
        new WebButton(t(u"admin.app.common.dong"_s, u"Đóng"_s), [dialog] { dialog->reject(); },
                      {.color = AppColor::secondary, .outlined = true});
    close->setObjectName(closeName);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(close);
    auto *outer = new QVBoxLayout(dialog);
    if (head)
        outer->addLayout(head);
    if (errorLine)
        outer->addWidget(errorLine);
    // Only the scroll area has a stretch factor, so the head, error line and close button keep
    // their height when the dialog grows.
    outer->addWidget(scroll, 1);
    outer->addLayout(actions);
    // A starting size, not a limit: the default width of 640 opens at 664 by 484, the extra
    // leaving room around the body.
    dialog->resize(width + 24, 420 + 64);
}
