/*
 * Builds the question card with its two buttons and, over a parent window, stretches the dialog
 * across that window as a dim layer. Clicks beside the card and the back button end in reject(),
 * the yes button in accept(). The coroutine at the end opens the dialog, waits for the result and
 * turns it into a bool. An event filter on the parent keeps the layer aligned while the window
 * moves or changes size.
 */
#include "core/confirm_dialog.h"

#include "core/app_theme.h"
#include "core/async.h"
#include "core/i18n.h"
#include "core/web_button.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

constexpr QColor scrim = argb(0x8A000000);
constexpr int panelWidth = 400;

QLabel *plainLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text keeps names or messages that contain markup characters from being rendered as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    return label;
}

} // namespace

ConfirmDialog::ConfirmDialog(const QString &title, const QString &message, QWidget *parent)
    : QDialog(parent), _panel(new QFrame(this))
{
    setObjectName(u"confirmDialog"_s);
    setWindowTitle(title);
    setAccessibleName(title);
    setAccessibleDescription(message);

    // Without a parent there is nothing to cover, and the dialog stays an ordinary window.
    if (parent) {
        // The dialog is the dim layer over the whole window, so a click beside the card is a
        // click on the dialog itself.
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        setAttribute(Qt::WA_TranslucentBackground);
        parent->installEventFilter(this);
        _cover();
    }

    _panel->setObjectName(u"confirmPanel"_s);
    _panel->setFixedWidth(panelWidth);
    // The selector matches the object name set above. A bare QFrame rule would also style the
    // labels, since QLabel derives from QFrame.
    _panel->setStyleSheet(u"QFrame#confirmPanel { background: white; border-radius: 8px; }"_s);
    auto *column = new QVBoxLayout(_panel);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(12);

    auto *heading = plainLabel(title, kitFont(18, QFont::Medium), _panel);
    heading->setObjectName(u"confirmTitle"_s);
    column->addWidget(heading);
    auto *text = plainLabel(message, kitFont(14), _panel);
    text->setObjectName(u"confirmMessage"_s);
    column->addWidget(text);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->setSpacing(8);
    buttons->addStretch(1);

    const QString noText = t(u"admin.app.common.no"_s, u"Không"_s);
    auto *no = new QPushButton(noText, _panel);
    no->setObjectName(u"confirmNo"_s);
    no->setAccessibleName(noText);
    no->setFlat(true);
    no->setCursor(Qt::PointingHandCursor);
    no->setStyleSheet(u"QPushButton { color: #007BFF; border: none; padding: 8px 14px; "
                      "font-size: 14px; } QPushButton:hover { background: #F0F6FF; }"_s);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(no);

    auto *yes = new WebButton(t(u"admin.app.common.yes"_s, u"Đồng ý"_s), [this] { accept(); });
    yes->setObjectName(u"confirmYes"_s);
    yes->setAccessibleName(yes->label());
    buttons->addWidget(yes);
    column->addLayout(buttons);

    // The outer layout centres the card, however large the covered window is.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->addWidget(_panel, 0, Qt::AlignCenter);

    // Enter on the first focus answers no: many questions guard what cannot be undone.
    no->setDefault(true);
    no->setFocus();
    setTabOrder(no, yes);
}

void ConfirmDialog::mousePressEvent(QMouseEvent *event)
{
    const bool back = event->button() == Qt::BackButton;
    // The panel is a direct child, so its geometry and the event's position share the dialog's
    // coordinates.
    const bool beside = event->button() == Qt::LeftButton &&
                        !_panel->geometry().contains(event->position().toPoint());
    if (back || beside) {
        event->accept();
        reject();
        return;
    }
    QDialog::mousePressEvent(event);
}

void ConfirmDialog::paintEvent(QPaintEvent *event)
{
    // The dim colour is painted only where the dialog covers a window.
    if (parentWidget()) {
        QPainter painter(this);
        painter.fillRect(rect(), scrim);
    }
    QDialog::paintEvent(event);
}

bool ConfirmDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        _cover();
    // The event is only observed; the parent still handles its own move or resize.
    return QDialog::eventFilter(watched, event);
}

void ConfirmDialog::_cover()
{
    const QWidget *window = parentWidget();
    // The dialog is a top-level window, so the parent's corner has to be given in screen
    // coordinates.
    setGeometry(QRect(window->mapToGlobal(QPoint(0, 0)), window->size()));
}

QCoro::Task<bool> confirmDialog(QWidget *context, QString title, QString message)
{
    QWidget *window = context ? context->window() : nullptr;
    // The dialog is a child of the window and may be destroyed with it during the wait; QPointer
    // then turns null and deleteLater() is skipped.
    QPointer<ConfirmDialog> dialog = new ConfirmDialog(title, message, window);
    const int result = co_await openAndWait(dialog);
    if (dialog)
        dialog->deleteLater();
    // Any result but Accepted counts as no.
    co_return result == QDialog::Accepted;
}
