/*
 * Builds a titled card in the scrim panel: heading, scrolling field area and answer row. Callers
 * fill the layout kept in _body, while saving, closing and the result come from the dialog frame.
 */
#include "core/frames/save_dialog.h"

#include "core/base/i18n.h"
#include "core/kit/app_theme.h"
#include "core/kit/web_button.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

using namespace Qt::StringLiterals;

SaveDialog::SaveDialog(const QString &title, int width, QWidget *parent)
    : ScrimDialog(u"saveDialogPanel"_s, width, parent)
{
    setObjectName(u"saveDialog"_s);
    setWindowTitle(title);
    setAccessibleName(title);

    QFrame *card = panel();
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(12);
    auto *heading = plainLabel(title, kitFont(18, QFont::Medium), card);
    heading->setObjectName(u"dialogTitle"_s);
    column->addWidget(heading);
    auto *fields = new QWidget;
    _body = new QVBoxLayout(fields);
    _body->setContentsMargins(0, 0, 0, 0);
    _body->setSpacing(10);
    // The stretch gives spare height to the field area alone, so the answer row keeps its own
    // height below it.
    column->addWidget(dialogScroll(fields), 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->setSpacing(8);
    buttons->addStretch(1);
    _cancel = textButton(t(u"admin.app.common.huy"_s, u"Hủy"_s), card);
    _cancel->setObjectName(u"dialogCancel"_s);
    connect(_cancel, &QPushButton::clicked, this, &SaveDialog::reject);
    buttons->addWidget(_cancel);
    _save = new WebButton(t(u"admin.app.common.luu"_s, u"Lưu"_s), [this] { save(); });
    _save->setObjectName(u"dialogSave"_s);
    _save->setAccessibleName(_save->label());
    buttons->addWidget(_save);
    column->addLayout(buttons);
    // Needs both buttons to exist. Leaving out the dropping argument keeps Dropping::asks, so
    // closing with edited fields asks first.
    setAnswerButtons(_save, _cancel);
}

QCoro::Task<DialogEnd> openSaveDialog(SaveDialog *dialog)
{
    return openSavingDialog(dialog);
}
