/*
 * Hands a typed text to a callback at most once: Enter and loss of focus both end in _commit(),
 * and whichever comes first clears _editing, so the other finds nothing left to do.
 */
#include "modules/pms/rates/rates_edit_cell.h"

#include "core/kit/app_theme.h"

#include <QKeyEvent>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QTimer>

using namespace Qt::StringLiterals;

EditCell::EditCell(QString identity, const QString &initial, std::function<void(QString)> commit,
                   QWidget *parent)
    : QLineEdit(parent), _identity(std::move(identity)), _onCommit(std::move(commit))
{
    setObjectName(u"ratesCellEditor"_s);
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setFont(kitFont(12));
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9.,]*"_s), this));
    setText(initial);
    selectAll();
    QPointer<EditCell> self(this);
    // If drop() runs before this timer fires, _editing is false and a discarded editor doesn't
    // take the focus.
    QTimer::singleShot(0, this, [self] {
        if (self && self->_editing)
            self->setFocus(Qt::OtherFocusReason);
    });
}

void EditCell::_commit()
{
    if (!_editing)
        return;
    // Cleared before the callback runs, because hiding or deleting the editor there can take its
    // focus and enter _commit() again through focusOutEvent().
    _editing = false;
    const QString entry = text().trimmed();
    auto commit = _onCommit; // the callback may delete this editor
    if (commit)
        commit(entry);
}

void EditCell::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    _commit();
}

void EditCell::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        _commit();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
