/*
 * Assembles the shell of a property form on a FormPage: a header above one scrolling column, a
 * save and cancel row, and named text fields. Header and cancel button both end in the page's
 * requestClose, the save button in its save. The button row comes back without a parent, so the
 * caller has to place it, for instance among the parts of the column.
 */
#include "modules/pms/roomtypes/property_form_frame.h"

#include "core/base/i18n.h"
#include "core/frames/form_header.h"
#include "core/frames/form_page.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/scroll_content.h"
#include "core/kit/web_button.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PropertyFormButtons propertyFormButtons(FormPage *page)
{
    PropertyFormButtons out;
    out.save = new WebButton(t(u"admin.app.common.luu"_s, u"Lưu"_s), [page] { page->save(); },
                             {.icon = Glyph::floppyDisk});
    out.save->setObjectName(u"saveButton"_s);
    out.cancel =
        new WebButton(t(u"admin.app.common.huy"_s, u"Hủy"_s), [page] { page->requestClose(); },
                      {.color = AppColor::secondary, .outlined = true});
    out.cancel->setObjectName(u"cancelButton"_s);
    out.row = new QWidget;
    // Installed on the row, the layout makes both buttons its children, so they are deleted with
    // it.
    auto *line = new QHBoxLayout(out.row);
    line->setContentsMargins({});
    line->addWidget(out.save);
    line->addWidget(out.cancel);
    line->addStretch(1);
    page->setAnswerButtons(out.save, out.cancel);
    return out;
}

// Call once per page, since a widget keeps its first layout. The parts appear in list order and
// become children of the scrolled content.
void setUpPropertyForm(FormPage *page, const QString &title, QList<QWidget *> parts)
{
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins({});
    outer->setSpacing(0);
    outer->addWidget(new FormHeader(title, [page] { page->requestClose(); }));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 20);
    column->setSpacing(16);
    for (QWidget *part : parts)
        column->addWidget(part);
    // Takes the spare height, so a short form stays at the top.
    column->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"formScroll"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    scrollToContentEnd(scroll);
    outer->addWidget(scroll, 1);
}

QLineEdit *propertyLine(const QString &name, const QString &text, bool numeric)
{
    auto *edit = new QLineEdit(text);
    edit->setObjectName(name);
    // Only a hint to on-screen keyboards: other text can still be entered.
    if (numeric)
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return edit;
}

QPlainTextEdit *propertyLines(const QString &name, int lines, const QString &text)
{
    auto *edit = new QPlainTextEdit(text);
    edit->setObjectName(name);
    edit->setTabChangesFocus(true);
    // With a line spacing of 20, 3 lines give 3 * 20 + 16 = 76 pixels; longer text scrolls inside.
    edit->setFixedHeight(edit->fontMetrics().lineSpacing() * lines + 16);
    return edit;
}
