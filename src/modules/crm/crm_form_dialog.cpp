#include "modules/crm/crm_form_dialog.h"

#include "core/api_failures.h"
#include "core/app_theme.h"
#include "core/i18n.h"
#include "core/notices.h"
#include "core/web_button.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

void CrmFormDialog::setUpFrame(QWidget *content, int width, const QString &prefix,
                               std::function<void()> onSave)
{
    QScrollArea *scroll = dialogScroll(content);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setMinimumWidth(width + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);

    _cancel = new WebButton(t(u"admin.app.common.huy"_s, u"Hủy"_s), [this] { reject(); },
                            {.color = AppColor::secondary, .outlined = true});
    _cancel->setObjectName(prefix + u"Cancel"_s);
    _save = new WebButton(t(u"admin.app.common.luu"_s, u"Lưu"_s), std::move(onSave));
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
}

QCoro::Task<std::optional<boost::json::object>>
CrmFormDialog::saveWith(std::weak_ptr<void> alive, QCoro::Task<boost::json::object> write)
{
    setSaving(true);
    std::optional<boost::json::object> saved;
    QString failure;
    bool maybeSaved = false;
    try {
        saved = co_await std::move(write);
    } catch (const ApiException &e) {
        failure = writeFailureText(e);
        maybeSaved = mayHaveBeenApplied(e);
    }
    if (alive.expired())
        co_return std::nullopt;
    if (!saved) {
        setSaving(false);
        if (maybeSaved)
            markMaybeSaved();
        showSnack(this, failure, {.error = true});
    }
    co_return saved;
}

QCoro::Task<DialogEnd> openCrmForm(CrmFormDialog *form)
{
    return openSavingDialog(form);
}
