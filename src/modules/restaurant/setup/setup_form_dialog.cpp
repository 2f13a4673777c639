/*
 * Lays out a form (title, error line, fields, answer buttons) and ties it to one write. A page
 * adds its fields, calls setSave and only then awaits one of the opening functions. The write's
 * answer lands in `_answer`, a holder shared by the dialog and the awaiting coroutine, and
 * endWithAnswer turns it into a SetupFormEnd.
 */
#include "modules/restaurant/setup/setup_form_dialog.h"

#include "core/base/i18n.h"
#include "core/kit/app_theme.h"
#include "core/kit/web_button.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

using namespace Qt::StringLiterals;

SetupFormDialog::SetupFormDialog(const QString &name, const QString &title, QWidget *context,
                                 int width, const QString &yesLabel)
    : ScrimDialog(name + u"Panel"_s, width, context ? context->window() : nullptr)
{
    setObjectName(name);
    setWindowTitle(title);
    setAccessibleName(title);
    QFrame *card = panel();
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(12);
    QLabel *heading = plainLabel(title, kitFont(18, QFont::Medium), card);
    heading->setObjectName(u"formTitle"_s);
    column->addWidget(heading);
    _error = plainLabel({}, kitFont(14), card);
    _error->setObjectName(u"formError"_s);
    QPalette palette = _error->palette();
    palette.setColor(QPalette::WindowText, AppColor::danger);
    _error->setPalette(palette);
    _error->hide();
    column->addWidget(_error);

    // Only the fields go into the scroll area, and its stretch of 1 gives them the spare height.
    // The error line and the buttons stay outside it, so they remain in view however many fields
    // are added.
    auto *fieldsHost = new QWidget;
    _fields = new QVBoxLayout(fieldsHost);
    _fields->setContentsMargins(0, 0, 0, 0);
    _fields->setSpacing(12);
    column->addWidget(dialogScroll(fieldsHost), 1);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 8, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    QPushButton *no = textButton(t(u"admin.app.common.huy"_s, u"Hủy"_s), card);
    no->setObjectName(u"formNo"_s);
    connect(no, &QPushButton::clicked, this, &SetupFormDialog::reject);
    row->addWidget(no);
    const QString label = yesLabel.isEmpty() ? t(u"admin.app.common.luu"_s, u"Lưu"_s) : yesLabel;
    _yes = new WebButton(label, [this] { save(); },
                         {.color = yesLabel.isEmpty() ? AppColor::success : AppColor::primary});
    _yes->setObjectName(u"formYes"_s);
    _yes->setAccessibleName(label);
    row->addWidget(_yes);
    column->addLayout(row);
    setAnswerButtons(_yes, no);
}

void SetupFormDialog::addField(QWidget *field)
{
    _fields->addWidget(field);
}

void SetupFormDialog::setSave(Write write)
{
    SavingDialog::setSave(
        [this, write] {
            // An old refusal is hidden before each new attempt. `write` is called here, at the
            // press, so it reads the fields as they are then.
            _error->hide();
            return keepAnswer(write(), _answer);
        },
        [this](const QString &message) {
            _error->setText(message);
            _error->setVisible(!message.isEmpty());
        });
}

QCoro::Task<SetupFormEnd> askSetupForm(SetupFormDialog *dialog)
{
    dialog->setCreates();
    co_return co_await endOfSetupForm(dialog);
}

QCoro::Task<SetupFormEnd> endOfSetupForm(SetupFormDialog *dialog)
{
    // The shared holder is passed by value, so the coroutine keeps it alive even if the dialog is
    // destroyed on closing.
    co_return co_await endWithAnswer(dialog, dialog->_answer);
}

QCoro::Task<SetupFormEnd> endWithAnswer(SavingDialog *dialog,
                                        std::shared_ptr<std::optional<boost::json::object>> answer)
{
    SetupFormEnd ended;
    ended.end = co_await openSavingDialog(dialog);
    // The answer is copied out only when a write closed the dialog; otherwise `ended.answer` stays
    // an empty object.
    if (ended.end && *answer)
        ended.answer = **answer;
    co_return ended;
}
