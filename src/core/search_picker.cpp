/*
 * Runs a dialog with a search field above a body that shows a loading state, an error or a list of
 * choices. A text change leads, at once or through the debounce timer, to searchNow, whose task
 * stores the answer in _results or the message in _error and then calls render, which replaces the
 * whole body widget. The constructor neither draws nor searches, so start has to follow it. The
 * event filter sits on the field and on the entries of each new list, and moves the keyboard
 * between them.
 */
#include "core/search_picker.h"

#include "core/api_client.h"
#include "core/i18n.h"
#include "core/icons.h"
#include "core/web_button.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace json = boost::json;

SearchPicker::SearchPicker(Setup setup, QWidget *parent)
    : SavingDialog(parent), _setup(std::move(setup))
{
    setObjectName(_setup.names.dialog);
    setWindowTitle(_setup.title);
    auto *outer = new QVBoxLayout(this);
    auto *content = new QWidget;
    content->setFixedSize(_setup.size);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    _field = new QLineEdit;
    _field->setObjectName(_setup.names.field);
    _field->setPlaceholderText(_setup.hint);
    _field->setAccessibleName(_setup.hint);
    _field->addAction(faIcon(Glyph::magnifyingGlass, _setup.iconColor), QLineEdit::LeadingPosition);
    _field->installEventFilter(this);
    column->addWidget(_field);

    // With a debounce of 300 ms, letters typed 100 ms apart restart the single-shot timer and lead
    // to one search, 300 ms after the last letter. At zero or below the timer stays unconnected
    // and each change searches directly.
    if (_setup.debounceMs > 0) {
        _timer.setSingleShot(true);
        _timer.setInterval(_setup.debounceMs);
        connect(&_timer, &QTimer::timeout, this, [this] { searchNow(); });
        // A search still waiting on the timer when the dialog closes is not sent.
        connect(this, &QDialog::finished, this, [this] { _timer.stop(); });
    }
    connect(_field, &QLineEdit::textChanged, this, [this] {
        if (_setup.debounceMs > 0)
            _timer.start(); // restarts a pending one
        typed();
        if (_setup.debounceMs <= 0)
            searchNow();
    });

    auto *holder = new QWidget;
    _bodyLayout = new QVBoxLayout(holder);
    _bodyLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(holder, 1);
    outer->addWidget(content);

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    _cancel = new WebButton(t(u"admin.app.common.huy"_s, u"Hủy"_s), [this] { reject(); },
                            {.color = _setup.cancelColor, .outlined = true});
    _cancel->setObjectName(_setup.names.cancel);
    _cancel->setAutoDefault(false); // Return in the field chooses, it does not cancel
    actions->addWidget(_cancel);
    outer->addLayout(actions);
    setAnswerButtons(nullptr, _cancel, Dropping::silent);
}

SearchPicker::~SearchPicker()
{
    // Ended before the members go, because running searches hold a watch on it and their callbacks
    // capture this.
    _life.end();
    _timer.stop();
}

void SearchPicker::start()
{
    // Drawn before the search so that the loading body is there while the first answer is on its
    // way. The search also runs for an empty field.
    render();
    _field->setFocus();
    searchNow();
}

void SearchPicker::searchNow()
{
    runDetached(_searchTask(_field->text().trimmed()), {}, &_life);
}

QCoro::Task<> SearchPicker::_searchTask(QString text)
{
    // An older search, answer or failure, never replaces what a newer one brings.
    QCoro::Task<bool> loaded = _loads.run(
        search(text), _life.watch(),
        [this](QList<json::object> answer) {
            if (_setup.dropWhenHidden && !isVisible())
                return;
            _results = std::move(answer);
            // render looks at _error first, so a message left from an earlier search would hide
            // the new results.
            _error.reset();
            render();
        },
        [this](const QString &message) {
            if (_setup.dropWhenHidden && !isVisible())
                return;
            // _results keeps its former value, but the error is shown in its place until a later
            // answer clears it.
            _error = message;
            render();
        });
    co_await std::move(loaded);
}

void SearchPicker::render()
{
    // The entry that has the keyboard keeps it in the list built again.
    QString focusedName;
    QString focusedText;
    // Read before the old body is hidden below, since a hidden widget loses the focus.
    if (QWidget *focus = QApplication::focusWidget();
        _setup.keepFocus && _body && focus && _body->isAncestorOf(focus)) {
        focusedName = focus->objectName();
        if (auto *button = qobject_cast<QAbstractButton *>(focus))
            focusedText = button->text();
    }
    if (_body) {
        // The old list may hold the button whose click got us here.
        _body->hide();
        _body->deleteLater();
        _body = nullptr;
    }
    if (_error) {
        _body = errorBody(*_error);
        _body->setObjectName(_setup.names.error);
    } else if (!_results) {
        _body = loadingBody();
        _body->setObjectName(_setup.names.loading);
    } else {
        _body = _buildList();
        _bodyLayout->addWidget(_body, 1);
        if (!focusedName.isEmpty())
            _body->show(); // now, so that it can take the focus
        _orderTabs();
        if (_setup.keepFocus)
            _refocus(focusedName, focusedText);
        return;
    }
    // The loading and error bodies keep their own height at the top, while the list above fills
    // the space.
    _bodyLayout->addWidget(_body, 1, Qt::AlignTop);
}

void SearchPicker::_refocus(const QString &name, const QString &text)
{
    for (QAbstractButton *b : _body->findChildren<QAbstractButton *>(name)) {
        // Entries can share an object name, so the button text tells them apart. The create entry
        // is matched by name alone, whatever its text says now. Without a match the focus is left
        // where it is.
        if (b->isEnabled() && (name == _setup.names.create || b->text() == text)) {
            b->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

QWidget *SearchPicker::_buildList()
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(_setup.names.list);
    scroll->setFocusPolicy(Qt::NoFocus); // its entries are the stops
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    fillList(column, *_results);
    column->addStretch(1);
    scroll->setWidget(inner);
    return scroll;
}

QList<QAbstractButton *> SearchPicker::_entries() const
{
    // Tab order and arrow keys both follow the order of this list. It is collected afresh on each
    // call, because render replaces the buttons.
    QList<QAbstractButton *> entries;
    if (_body)
        for (QAbstractButton *b : _body->findChildren<QAbstractButton *>())
            if (b->isEnabled() && (b->focusPolicy() & Qt::TabFocus))
                entries << b;
    return entries;
}

void SearchPicker::_orderTabs()
{
    // Chains the field, the entries and the cancel button: with entries A and B the order is
    // field, A, B, cancel, and with none the field leads straight to cancel.
    QWidget *before = _field;
    for (QAbstractButton *entry : _entries()) {
        setTabOrder(before, entry);
        if (auto *push = qobject_cast<QPushButton *>(entry))
            push->setAutoDefault(false);
        // Lets eventFilter see the arrow keys pressed on an entry; new buttons need it after each
        // rebuild.
        entry->installEventFilter(this);
        before = entry;
    }
    setTabOrder(before, _cancel);
}

bool SearchPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return SavingDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Keypad arrows and Enter carry the keypad modifier and still count. Combinations with Shift,
    // Ctrl or Alt are left to the widget itself.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    const QList<QAbstractButton *> entries = _entries();
    if (watched == _field) {
        if (key->key() == Qt::Key_Down && !entries.isEmpty()) {
            _showEntry(entries.first());
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Return clicks the first entry that is not the create one. If create is the only
            // entry nothing is chosen, yet the key is still consumed.
            for (QAbstractButton *entry : entries)
                if (entry->objectName() != _setup.names.create) {
                    entry->click();
                    break;
                }
            return true; // never the dialog's default
        }
        return false;
    }
    const auto at = entries.indexOf(qobject_cast<QAbstractButton *>(watched));
    if (at < 0 || (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down))
        return false;
    // With three entries, Up on index 0 gives -1 and returns to the field, while Down on index 2
    // gives 3 and moves nothing. Both keys are consumed, so the scroll area does not act on them.
    const qsizetype next = at + (key->key() == Qt::Key_Down ? 1 : -1);
    if (next < 0)
        _field->setFocus(Qt::TabFocusReason);
    else if (next < entries.size())
        _showEntry(entries[next]);
    return true;
}

void SearchPicker::_showEntry(QAbstractButton *entry)
{
    entry->setFocus(Qt::TabFocusReason);
    if (auto *scroll = qobject_cast<QScrollArea *>(_body))
        scroll->ensureWidgetVisible(entry);
}
