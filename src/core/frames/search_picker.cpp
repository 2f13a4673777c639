/*
 * Runs a search for each change of a text field, at once or after a pause, and rebuilds the area
 * below from the outcome. The path is textChanged, searchNow(), _searchTask(), then render(),
 * which draws from two optionals: the last answer and the current error. Every new list is handed
 * to a key-handling child object, which links its entries into the Tab order and filters their
 * arrow keys. A derived class supplies the search and the entries, and must call start() once it
 * is constructed far enough for both to work.
 */
#include "core/frames/search_picker.h"

#include "core/base/api_client.h"
#include "core/base/i18n.h"
#include "core/frames/list_parts.h"
#include "core/kit/icons.h"
#include "core/kit/web_button.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace json = boost::json;

namespace {

// The keys of a picker: from the field Down moves into the list and Return chooses its first
// entry (never the create entry); Up and Down move through the list, Up from its first entry
// back to the field; the Tab order runs from the field through the list to "Hủy".
class PickerKeys : public QObject {
public:
    PickerKeys(QLineEdit *field, QString createName, QObject *parent)
        : QObject(parent), _field(field), _createName(std::move(createName))
    {
        setObjectName(u"pickerKeys"_s);
        field->installEventFilter(this);
    }

    // Needed after each rebuild, because the new buttons have neither filter nor Tab position.
    // With entries A and B the chain is field, A, B, cancel; with none, cancel follows the field
    // directly.
    void listDrawn(QWidget *body, QWidget *cancel)
    {
        _body = body;
        QWidget *before = _field;
        for (QAbstractButton *entry : entries()) {
            QWidget::setTabOrder(before, entry);
            // A QPushButton in a dialog is auto-default from the start, which would let a focused
            // entry become the dialog's default button.
            if (auto *push = qobject_cast<QPushButton *>(entry))
                push->setAutoDefault(false);
            entry->installEventFilter(this);
            before = entry;
        }
        QWidget::setTabOrder(before, cancel);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Keypad Enter carries KeypadModifier and must still count as plain; Shift+Down, for
        // example, passes through untouched.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        const QList<QAbstractButton *> list = entries();
        if (watched == _field) {
            if (key->key() == Qt::Key_Down && !list.isEmpty()) {
                show(list.first());
                return true;
            }
            if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
                return false;
            // Stops right after the click, since the click may redraw the list these pointers came
            // from. If only the create entry is there, nothing is chosen.
            for (QAbstractButton *entry : list)
                if (entry->objectName() != _createName) {
                    entry->click();
                    break;
                }
            return true; // never the dialog's default
        }
        const auto at = list.indexOf(qobject_cast<QAbstractButton *>(watched));
        if (at < 0 || (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down))
            return false;
        // With three entries, Down on index 2 gives 3: the focus stays put, yet the key is
        // consumed so that the button's own arrow handling does not move it. Up on index 0 gives
        // -1, which means the field.
        const qsizetype next = at + (key->key() == Qt::Key_Down ? 1 : -1);
        if (next < 0)
            _field->setFocus(Qt::TabFocusReason);
        else if (next < list.size())
            show(list[next]);
        return true;
    }

private:
    // Collected afresh for each key press, so an entry disabled since the drawing is skipped. Once
    // the body is destroyed the QPointer is null and the result is empty.
    QList<QAbstractButton *> entries() const
    {
        QList<QAbstractButton *> out;
        if (_body)
            for (QAbstractButton *b : _body->findChildren<QAbstractButton *>())
                if (b->isEnabled() && (b->focusPolicy() & Qt::TabFocus))
                    out << b;
        return out;
    }
    void show(QAbstractButton *entry)
    {
        entry->setFocus(Qt::TabFocusReason);
        if (auto *scroll = qobject_cast<QScrollArea *>(_body.data()))
            scroll->ensureWidgetVisible(entry);
    }

    QLineEdit *_field;
    QString _createName;
    QPointer<QWidget> _body;
};

// PickerKeys has no Q_OBJECT, so findChild() can check only for a QObject: the name alone
// identifies it, and no other direct child of the picker may use that name.
PickerKeys *pickerKeysFor(QObject *picker)
{
    return picker->findChild<PickerKeys *>(u"pickerKeys"_s, Qt::FindDirectChildrenOnly);
}

} // namespace

// Builds the frame without searching or drawing a body: search() and fillList() are pure virtual
// and belong to a derived object that does not exist yet.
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
    new PickerKeys(_field, _setup.names.create, this);
    column->addWidget(_field);

    if (_setup.debounceMs > 0) {
        _timer.setSingleShot(true);
        _timer.setInterval(_setup.debounceMs);
        connect(&_timer, &QTimer::timeout, this, [this] { searchNow(); });
        // Keeps a pending search from starting after the dialog has been closed.
        connect(this, &QDialog::finished, this, [this] { _timer.stop(); });
    }
    // typed() comes before the search in both modes, as starting the timer only schedules one.
    // With a pause of 300 ms, changes at 0, 100 and 200 ms lead to a single search at about 500
    // ms.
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

// The search callbacks capture `this` and lead to fillList(), whose override is already gone here,
// so the lifetime is ended first.
SearchPicker::~SearchPicker()
{
    _life.end();
    _timer.stop();
}

void SearchPicker::start()
{
    // With neither an answer nor an error yet, this draws the loading row.
    render();
    _field->setFocus();
    searchNow();
}

void SearchPicker::searchNow()
{
    runDetached(_searchTask(_field->text().trimmed()), {}, &_life);
}

// The text is taken by value because the coroutine can outlive the call that started it.
QCoro::Task<> SearchPicker::_searchTask(QString text)
{
    // An older search, answer or failure, never replaces what a newer one brings.
    QCoro::Task<bool> loaded = _loads.run(
        search(text), _life.watch(),
        [this](QList<json::object> answer) {
            if (_setup.dropWhenHidden && !isVisible())
                return;
            _results = std::move(answer);
            _error.reset();
            render();
        },
        [this](const QString &message) {
            if (_setup.dropWhenHidden && !isVisible())
                return;
            // The last answer stays in _results behind the message; the next successful search
            // clears the error.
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
    // Read before the old body is hidden, since hiding it takes the focus away from its entries.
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
    // An error wins over an older answer. The loading row is for the time before the first answer
    // only; later searches leave the present body up, and an answer with no rows still counts as a
    // list.
    if (_error) {
        _body = errorText(*_error);
        _body->setObjectName(_setup.names.error);
    } else if (!_results) {
        _body = loadingSpinnerRow(12);
        _body->setObjectName(_setup.names.loading);
    } else {
        _body = _buildList();
        _bodyLayout->addWidget(_body, 1);
        if (!focusedName.isEmpty())
            _body->show(); // now, so that it can take the focus
        pickerKeysFor(this)->listDrawn(_body, _cancel);
        if (_setup.keepFocus)
            _refocus(focusedName, focusedText);
        return;
    }
    _bodyLayout->addWidget(_body, 1, Qt::AlignTop);
}

void SearchPicker::_refocus(const QString &name, const QString &text)
{
    // Entries may share an object name, so the text tells them apart: focus on the one reading "B"
    // goes back to "B", not to the first of that name. If no enabled entry matches, the focus is
    // not touched.
    for (QAbstractButton *b : _body->findChildren<QAbstractButton *>(name)) {
        if (b->isEnabled() && (name == _setup.names.create || b->text() == text)) {
            b->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

// Requires _results to hold a value; render() calls it only in that case.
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
    // Comes after the layout and entries are in place, as QScrollArea needs the widget's layout
    // set before it takes the widget over; it then owns it.
    scroll->setWidget(inner);
    return scroll;
}
