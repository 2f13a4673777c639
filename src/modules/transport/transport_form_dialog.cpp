/*
 * Gives the module's forms their common frame: heading, error line, scrolled column for the fields
 * and the two buttons. A subclass adds its fields to the column and supplies body and send. A
 * press on save leads to _save, which checks the required fields, then asks check, and only then
 * sends the body. What stops it is thrown as ApiException, and the callback given to setSave puts
 * a refusal's text in the error line.
 */
#include "modules/transport/transport_form_dialog.h"

#include "core/base/api_client.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/web_button.h"
#include "modules/transport/transport_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace transport {

// name prefixes the object names of the parts: "priceListForm" gives "priceListFormTitle",
// "priceListFormError", "priceListFormCancel" and "priceListFormSave".
FormDialog::FormDialog(const QString &name, const QString &title, int width, QWidget *parent)
    : SavingDialog(parent)
{
    setObjectName(name);
    setWindowTitle(title);
    setAccessibleName(title);

    auto *heading = new QLabel(title);
    heading->setObjectName(name + u"Title"_s);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(kitFont(18, QFont::Medium));

    auto *content = new QWidget;
    _form = new QVBoxLayout(content);
    _form->setContentsMargins(0, 0, 0, 0);
    _form->setSpacing(12);
    _error = redText({});
    _error->setObjectName(name + u"Error"_s);
    _error->hide();
    _form->addWidget(_error);

    QScrollArea *scroll = dialogScroll(content);
    // The scroll bar gets its own room beside the content: width 460 with a bar of 14 makes 460 +
    // 14 + 4 = 478.
    scroll->setFixedWidth(width + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);

    QPushButton *cancel = dialogTextButton(commonText(u"huy"_s, u"Hủy"_s), name + u"Cancel"_s);
    connect(cancel, &QPushButton::clicked, this, &FormDialog::reject);
    auto *saveButton = new WebButton(commonText(u"luu"_s, u"Lưu"_s), [this] { save(); },
                                     {.color = AppColor::success});
    saveButton->setObjectName(name + u"Save"_s);
    saveButton->setAccessibleName(saveButton->label());
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(saveButton);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(heading);
    outer->addWidget(scroll, 1);
    outer->addLayout(buttons);
    setAnswerButtons(saveButton, cancel);
    // An empty refusal, which _save throws for blank required fields, hides the error line instead
    // of showing it blank.
    setSave([this] { return _save(); },
            [this](const QString &refusal) {
                setErrorText(refusal.isEmpty() ? std::nullopt : std::optional<QString>(refusal));
            });
}

FormDialog::~FormDialog()
{
    _life.end();
}

QWidget *FormDialog::requiredField(const QString &label, QLineEdit *edit)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(formField(label, edit, {.required = true}));
    QLabel *message = redText(commonText(u"bat_buoc"_s, u"Bắt buộc"_s));
    message->setObjectName(edit->objectName() + u"Required"_s);
    message->hide();
    column->addWidget(message);
    // Registers the field for _fieldsPass; the order of these calls decides which empty field gets
    // the focus.
    _required.append({edit, message});
    return box;
}

void FormDialog::setErrorText(const std::optional<QString> &text)
{
    _error->setText(text.value_or(QString()));
    _error->setVisible(text.has_value());
}

bool FormDialog::_fieldsPass()
{
    bool pass = true;
    // The loop goes on after a failure so that every mark is brought up to date, while the focus
    // goes to the first empty field: with the second and third of three blank, both marks show and
    // the second gets the focus.
    for (const Required &r : std::as_const(_required)) {
        const bool empty = r.edit->text().trimmed().isEmpty();
        r.message->setVisible(empty);
        if (empty && pass)
            r.edit->setFocus();
        pass = pass && !empty;
    }
    return pass;
}

QCoro::Task<> FormDialog::_save()
{
    // An empty refusal: the marks under the fields say what is missing.
    if (!_fieldsPass())
        throw ApiException(QString());
    if (const std::optional<QString> refused = check())
        throw ApiException(*refused);
    // The old message is cleared only once both checks have passed and the request is about to go
    // out.
    setErrorText(std::nullopt);
    // Awaited so that a failure of the request leaves through this coroutine, as the refusals
    // above do.
    co_await send(body());
}

QPushButton *dialogTextButton(const QString &label, const QString &objectName)
{
    auto *b = new QPushButton(label);
    b->setObjectName(objectName);
    b->setAccessibleName(label);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(u"QPushButton { color: %1; padding: 6px 12px; border: none; }"
                     " QPushButton:disabled { color: %2; }"_s.arg(AppColor::primary.name(),
                                                                  AppColor::secondary.name()));
    return b;
}

} // namespace transport
