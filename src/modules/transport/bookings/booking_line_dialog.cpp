/*
 * Puts together a small modal form: a heading, a column for inputs and the two answer buttons. The
 * constructor leaves that column empty; addRow() fills it later and files each input in _edits
 * under its object name, and text() reads it back by the same name. Names therefore have to be
 * unique across all rows of a dialog, since a repeated one replaces the earlier entry in the hash.
 */
#include "modules/transport/bookings/booking_line_dialog.h"

#include "core/frames/form_guards.h"
#include "core/kit/app_theme.h"
#include "core/kit/form_kit.h"
#include "core/kit/web_button.h"
#include "modules/transport/transport_form_dialog.h"
#include "modules/transport/transport_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace transport {

LineDialog::LineDialog(const QString &name, const QString &title, QWidget *parent)
    : SavingDialog(parent)
{
    setObjectName(name);
    setWindowTitle(title);
    setAccessibleName(title);
    auto *heading = new QLabel(title);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(kitFont(18, QFont::Medium));
    _fields = new QVBoxLayout;
    _fields->setSpacing(12);

    QPushButton *cancel = dialogTextButton(commonText(u"huy"_s, u"Hủy"_s), name + u"Cancel"_s);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The local variable save hides the method of that name, so the lambda has to call it through
    // this.
    auto *save = new WebButton(commonText(u"luu"_s, u"Lưu"_s), [this] { this->save(); },
                               {.color = AppColor::success});
    save->setObjectName(name + u"Save"_s);
    save->setAccessibleName(save->label());
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(save);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(heading);
    outer->addLayout(_fields);
    outer->addLayout(buttons);
    setMinimumWidth(400);
    setAnswerButtons(save, cancel);
}

void LineDialog::addRow(const QList<LineField> &fields)
{
    QList<QWidget *> boxes;
    for (const LineField &f : fields) {
        auto *edit = new QLineEdit(f.initial);
        edit->setObjectName(f.name);
        // A hint for input methods that rejects no typed character, so whoever reads the text
        // still has to parse it.
        if (f.numeric)
            edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // _edits is empty just for the first field of the first row, so this test has to come
        // before the insert.
        if (_edits.isEmpty())
            edit->setFocus();
        _edits.insert(f.name, edit);
        boxes << formField(f.label, edit);
    }
    _fields->addWidget(equalRow(boxes));
}

QString LineDialog::text(const QString &name) const
{
    // An unknown name finds a null pointer and gives an empty string, the same result as an input
    // left blank.
    const QLineEdit *edit = _edits.value(name);
    return edit ? edit->text() : QString();
}

} // namespace transport
