/*
 * Builds a dialog from top to bottom in one column: the constructor adds the heading, addField()
 * appends below it, and finish() closes the column with the buttons and registers them with the
 * base class. Fields must therefore be added before finish(), or they would stand under the
 * buttons.
 */
#include "modules/crm/sales/money_dialog.h"

#include "core/base/i18n.h"
#include "core/kit/app_theme.h"
#include "core/kit/web_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

SalesMoneyDialog::SalesMoneyDialog(const QString &name, const QString &title, QWidget *parent)
    : SavingDialog(parent)
{
    setObjectName(name);
    setWindowTitle(title);
    _column = new QVBoxLayout(this);
    auto *heading = new QLabel(title);
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.15);
    heading->setFont(f);
    _column->addWidget(heading);
    setMinimumWidth(420 + 24);
}

SalesMoneyDialog::~SalesMoneyDialog()
{
    _life.end();
}

void SalesMoneyDialog::addField(QWidget *field)
{
    _column->addWidget(field);
}

void SalesMoneyDialog::finish(const QString &yesLabel)
{
    auto *cancel = new WebButton(t(u"admin.app.common.huy"_s, u"Hủy"_s), [this] { reject(); },
                                 {.color = AppColor::secondary, .outlined = true});
    // Both button names are derived from the name given to the constructor: "creditDialog" gives
    // "creditDialogCancel" and "creditDialogSave".
    cancel->setObjectName(objectName() + u"Cancel"_s);
    auto *yes = new WebButton(yesLabel, [this] { save(); });
    yes->setObjectName(objectName() + u"Save"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(yes);
    _column->addLayout(buttons);
    setAnswerButtons(yes, cancel);
}
