/*
 * Places a form's fields in a scroll area above a cancel and a save button, then hands both
 * buttons and the save callback to the base dialog, which runs the save. A subclass builds its
 * fields first and calls the set-up once from its constructor.
 */
#include "modules/crm/crm_form_dialog.h"

#include "core/base/i18n.h"
#include "core/kit/app_theme.h"
#include "core/kit/web_button.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

void CrmFormDialog::setUpFrame(QWidget *content, int width, const QString &prefix, Save save)
{
    QScrollArea *scroll = dialogScroll(content);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The scroll bar's extent and 4 spare pixels are added so that a vertical bar does not cut
    // into the `width` meant for the fields.
    scroll->setMinimumWidth(width + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);

    _cancel = new WebButton(t(u"admin.app.common.huy"_s, u"Hủy"_s), [this] { reject(); },
                            {.color = AppColor::secondary, .outlined = true});
    _cancel->setObjectName(prefix + u"Cancel"_s);
    // `this->` is needed here: the parameter `save` hides the method of the same name.
    _save = new WebButton(t(u"admin.app.common.luu"_s, u"Lưu"_s), [this] { this->save(); });
    _save->setObjectName(prefix + u"Save"_s);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(_cancel);
    actions->addWidget(_save);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(scroll, 1);
    outer->addLayout(actions);
    resize(width + 60, 520);
    setAnswerButtons(_save, _cancel);
    setSave(std::move(save));
}

QCoro::Task<DialogEnd> openCrmForm(CrmFormDialog *form)
{
    return openSavingDialog(form);
}
