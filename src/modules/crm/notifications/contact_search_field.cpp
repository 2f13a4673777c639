/*
 * Turns typed text into contact suggestions and a picked one into a record for the owner. A text
 * change starts _ask, which runs the search through _loads and hands the rows to _show. _show
 * fills _rows and the visible list together, so _pick can go from a list row back to its record.
 */
#include "modules/crm/notifications/contact_search_field.h"

#include "core/base/api_client.h"
#include "core/base/json_utils.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ContactSearchField::ContactSearchField(const QString &hint, Search search, OnPick onPick,
                                       QWidget *parent)
    : QWidget(parent), _search(std::move(search)), _onPick(std::move(onPick))
{
    setObjectName(u"contactSearchField"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    _field = new QLineEdit;
    _field->setObjectName(u"contactSearch"_s);
    _field->setPlaceholderText(hint);
    _field->setAccessibleName(hint);
    _field->installEventFilter(this);
    column->addWidget(_field);
    _list = new QListWidget;
    _list->setObjectName(u"contactSuggestions"_s);
    _list->setAccessibleName(hint);
    _list->setMaximumHeight(180);
    _list->hide();
    column->addWidget(_list);
    // Text set by _pick also arrives here; _picking keeps it from starting a new search.
    connect(_field, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!_picking)
            runDetached(_ask(text), {}, &_life);
    });
    connect(_list, &QListWidget::itemActivated, this, &ContactSearchField::_pick);
    connect(_list, &QListWidget::itemClicked, this, &ContactSearchField::_pick);
}

ContactSearchField::~ContactSearchField()
{
    _life.end();
}

bool ContactSearchField::eventFilter(QObject *watched, QEvent *event)
{
    // Only with suggestions showing; otherwise the key goes on to the line edit.
    if (watched == _field && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down && _list->isVisible() &&
        _list->count() > 0) {
        _list->setFocus();
        _list->setCurrentRow(0);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<> ContactSearchField::_ask(QString text)
{
    const QString term = text.trimmed();
    if (term.isEmpty()) {
        // A pending answer is dropped first, or it could reopen the list under an empty field.
        _loads.drop();
        _show({});
        co_return;
    }
    QCoro::Task<bool> loaded = _loads.run(
        _search(term), _life.watch(), [this](QList<json::object> rows) { _show(rows); },
        // A failed search offers nothing.
        [this](const QString &) { _show({}); });
    co_await std::move(loaded);
}

void ContactSearchField::_show(const QList<json::object> &rows)
{
    // Row i of the list is entry i here; change both together.
    _rows = rows;
    _list->clear();
    for (const json::object &r : rows)
        _list->addItem(asStr(member(r, "name")));
    _list->setVisible(!rows.isEmpty());
}

void ContactSearchField::_pick(QListWidgetItem *item)
{
    const int index = _list->row(item);
    if (index < 0 || index >= _rows.size())
        return;
    // A copy, because _show({}) below replaces _rows before the record is handed on.
    const json::object record = _rows.at(index);
    _loads.drop(); // an answer still on its way no longer opens the list
    _picking = true;
    _field->setText(asStr(member(record, "name")));
    _picking = false;
    _show({});
    _field->setFocus();
    // Called last, when the field and list are already settled.
    if (_onPick)
        _onPick(record);
}
