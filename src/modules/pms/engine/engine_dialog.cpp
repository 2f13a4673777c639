/*
 * Builds a titled card with a scrolling body and a button row on ScrimDialog's panel, and leaves
 * both to the caller to fill. A button ends the dialog either with a result code, through done()
 * or reject(), or through save(), which runs the write given to setWrite. The check from setCheck
 * stands before both kinds of filled button and is looked up at the press, so it may be set after
 * they are added. Without a fixed body height, the height is measured in showEvent, so the content
 * has to be in place by then.
 */
#include "modules/pms/engine/engine_dialog.h"

#include "core/base/api_client.h"
#include "core/base/async.h"
#include "core/frames/dialog_wait.h"
#include "core/frames/form_guards.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

using namespace Qt::StringLiterals;

EngineDialog::EngineDialog(const QString &name, const QString &title, int width, QWidget *parent,
                           int bodyHeight)
    : ScrimDialog(name + u"Panel"_s, width, parent)
{
    setObjectName(name);
    setWindowTitle(title);
    setAccessibleName(title);
    QFrame *card = panel();
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(12);
    auto *heading = plainLabel(title, kitFont(18, QFont::Medium), card);
    heading->setObjectName(u"dialogTitle"_s);
    column->addWidget(heading);
    auto *content = new QWidget;
    _body = new QVBoxLayout(content);
    _body->setContentsMargins(0, 0, 0, 0);
    _body->setSpacing(0);
    auto *scroll = new QScrollArea;
    _scroll = scroll;
    _content = content;
    _autoHeight = bodyHeight <= 0;
    scroll->setFrameShape(QFrame::NoFrame);
    // The white card shows through.
    content->setObjectName(u"photoDialogBody"_s);
    scroll->setStyleSheet(u"QScrollArea, QWidget#photoDialogBody { background: white; }"_s);
    scroll->viewport()->setStyleSheet(u"background: white;"_s);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    if (bodyHeight > 0)
        scroll->setFixedHeight(bodyHeight);
    column->addWidget(scroll, 1);
    _buttons = new QHBoxLayout;
    _buttons->setContentsMargins(0, 8, 0, 0);
    _buttons->setSpacing(8);
    column->addLayout(_buttons);
}

void EngineDialog::showEvent(QShowEvent *event)
{
    // The body takes its content's height as far as the window leaves room, then scrolls.
    if (_autoHeight) {
        // 230 px of the parent's height are kept for what surrounds the body. A parent 900 px high
        // lets the body grow to 670; with one 400 px high, the 170 left over gives way to the
        // floor of 200, which also keeps clamp's upper bound above its lower bound of 60.
        const int room = parentWidget() ? parentWidget()->height() - 230 : 560;
        // Wrapped text needs its height for the width it will get: the panel less the card's 24 px
        // margins on both sides.
        const int wanted = _content->layout()->hasHeightForWidth()
                               ? _content->layout()->totalHeightForWidth(panel()->width() - 48)
                               : _content->sizeHint().height();
        _scroll->setFixedHeight(std::clamp(wanted, 60, std::max(200, room)));
        // Both layouts take in the new height, the inner one first, before the base class handles
        // the show.
        panel()->layout()->activate();
        layout()->activate();
    }
    ScrimDialog::showEvent(event);
}

QPushButton *EngineDialog::addTextButton(const QString &label, int code, const QColor &color)
{
    QPushButton *b = textButton(label, panel(), color);
    // "Hủy" closes as Escape does: asking first when something was typed.
    if (code == QDialog::Rejected) {
        connect(b, &QPushButton::clicked, this, &EngineDialog::reject);
        setAnswerButtons(primaryButton(), b);
    } else {
        connect(b, &QPushButton::clicked, this, [this, code] { done(code); });
    }
    _buttons->addWidget(b);
    return b;
}

QPushButton *EngineDialog::addActionButton(const QString &label, std::function<void()> action,
                                           char32_t icon, const QColor &color)
{
    QPushButton *b = textButton(label, panel(), color);
    if (icon)
        b->setIcon(faIcon(icon, AppColor::primary));
    // The action must not be empty, because calling an empty std::function throws.
    connect(b, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    _buttons->addWidget(b);
    return b;
}

WebButton *EngineDialog::addFilledButton(const QString &label, int code)
{
    auto *b = new WebButton(label, [this, code] {
        if (_check && !_check())
            return;
        done(code);
    });
    b->setAccessibleName(label);
    _buttons->addWidget(b);
    setPrimaryButton(this, b);
    return b;
}

WebButton *EngineDialog::addSaveButton(const QString &label)
{
    auto *b = new WebButton(label, [this] { save(); });
    b->setAccessibleName(label);
    _buttons->addWidget(b);
    setPrimaryButton(this, b);
    return b;
}

void EngineDialog::setWrite(Save write)
{
    // A refused check has to throw: returning normally would count as a write that succeeded and
    // close the dialog. The throw comes before write() is called, so nothing is sent.
    setSave([this, write] {
        // The check shows why it refused.
        if (_check && !_check())
            throw ApiException(QString());
        return write();
    });
}

QCoro::Task<int> openEngineDialog(EngineDialog *dialog)
{
    const std::optional<int> code = co_await openAndWait(dialog);
    // Rejected is 0, so a button given the code 0 can't be told apart from a cancel here.
    co_return code.value_or(QDialog::Rejected);
}
