#include "modules/transport/transport_form_dialog.h"

#include "core/api_client.h"
#include "core/api_failures.h"
#include "core/app_theme.h"
#include "core/form_guards.h"
#include "core/form_kit.h"
#include "core/notices.h"
#include "core/web_button.h"
#include "modules/transport/transport_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace transport {

FormDialog::FormDialog(const QString &name, const QString &title, int width, QWidget *parent)
    : QDialog(parent)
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

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    scroll->setFixedWidth(width + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);

    _cancel = dialogTextButton(commonText(u"huy"_s, u"Hủy"_s), name + u"Cancel"_s);
    connect(_cancel, &QPushButton::clicked, this, &FormDialog::reject);
    _saveButton =
        new WebButton(commonText(u"luu"_s, u"Lưu"_s), [this] { runDetached(_save(), {}, &_life); },
                      {.color = AppColor::success});
    _saveButton->setObjectName(name + u"Save"_s);
    _saveButton->setAccessibleName(_saveButton->label());
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(_cancel);
    buttons->addWidget(_saveButton);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(heading);
    outer->addWidget(scroll, 1);
    outer->addLayout(buttons);
    setPrimaryButton(this, _saveButton);
}

FormDialog::~FormDialog()
{
    _life.end();
}

void FormDialog::reject()
{
    if (!_saving) // the answer decides how a running save ends
        QDialog::reject();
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
    for (const Required &r : std::as_const(_required)) {
        const bool empty = r.edit->text().trimmed().isEmpty();
        r.message->setVisible(empty);
        if (empty && pass)
            r.edit->setFocus();
        pass = pass && !empty;
    }
    return pass;
}

void FormDialog::_setSaving(bool saving)
{
    _saving = saving;
    _cancel->setEnabled(!saving);
    _saveButton->setEnabled(!saving);
}

QCoro::Task<> FormDialog::_save()
{
    if (_saving || !_fieldsPass())
        co_return;
    if (const std::optional<QString> refused = check()) {
        setErrorText(refused);
        co_return;
    }
    auto alive = _life.watch();
    _setSaving(true);
    setErrorText(std::nullopt);
    try {
        boost::json::object sent = body();
        co_await send(std::move(sent));
    } catch (const ApiException &e) {
        if (alive.expired())
            co_return;
        _setSaving(false);
        if (mayHaveBeenApplied(e)) {
            // Saving again could do it twice: the form leaves, and its opener reloads.
            QWidget *opener = parentWidget();
            const QString text = writeFailureText(e);
            accept();
            showSnack(opener, text, {.error = true});
            co_return;
        }
        setErrorText(e.message());
        co_return;
    } catch (...) {
        if (alive.expired())
            co_return;
        _setSaving(false);
        setErrorText(unreadableAnswerText());
        co_return;
    }
    if (alive.expired())
        co_return;
    _setSaving(false);
    accept();
}

QPushButton *dialogTextButton(const QString &label, const QString &objectName)
{
    auto *b = new QPushButton(label);
    b->setObjectName(objectName);
    b->setAccessibleName(label);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(u"QPushButton { color: #007BFF; padding: 6px 12px; border: none; }"
                     " QPushButton:disabled { color: #6C757D; }"_s);
    return b;
}

} // namespace transport
