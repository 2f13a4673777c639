#include "modules/crm/sales/sales_list_page.h"

#include "core/api_client.h"
#include "core/app_theme.h"
#include "core/flow_layout.h"
#include "core/i18n.h"
#include "core/icons.h"
#include "core/json_utils.h"
#include "core/list_parts.h"
#include "core/notices.h"
#include "core/page_header.h"
#include "core/request_notice.h"
#include "core/web_button.h"
#include "core/web_card.h"
#include "core/web_table.h"
#include "modules/crm/crm_detail_parts.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

SalesListPage::SalesListPage(ModuleContext ctx, QString key, CrmRepository &repo, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo)
{
}

void SalesListPage::setUp(SalesListTexts texts, QList<SalesChip> chips, QString rightsPrefix)
{
    _texts = std::move(texts);
    _chipSet = std::move(chips);
    _rights = std::move(rightsPrefix);

    QList<QWidget *> actions;
    WebButton *refresh = reloadButton([this] { _load(); });
    refresh->setObjectName(u"reloadButton"_s);
    actions << refresh;
    if (!_texts.createLabel.isEmpty() && _can(_rights + u".create"_s)) {
        _create = new WebButton(_texts.createLabel, [this] { runDetached(add(), {}, &_life); },
                                {.icon = Glyph::plus, .color = AppColor::primary});
        _create->setObjectName(u"add"_s + _texts.objectPrefix.left(1).toUpper() +
                               _texts.objectPrefix.mid(1) + u"Button"_s);
        actions << _create;
    }

    auto *content = new QWidget;
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(16, 12, 16, 16);
    _column->setSpacing(12);
    _column->addWidget(new PageHeader(_texts.title, actions));

    _search = new QLineEdit;
    _search->setObjectName(_texts.objectPrefix + u"Search"_s);
    _search->setFixedWidth(280);
    _search->setPlaceholderText(_texts.searchHint);
    _search->setAccessibleName(_texts.searchHint);
    QAction *icon = _search->addAction(faIcon(Glyph::magnifyingGlass), QLineEdit::TrailingPosition);
    icon->setObjectName(_texts.objectPrefix + u"SearchIcon"_s);
    icon->setToolTip(_texts.searchHint);
    connect(icon, &QAction::triggered, this, [this] { _doSearch(); });
    connect(_search, &QLineEdit::returnPressed, this, [this] { _doSearch(); });

    auto *cardContent = new QWidget;
    _cardColumn = new QVBoxLayout(cardContent);
    _cardColumn->setContentsMargins(12, 12, 12, 12);
    _cardColumn->setSpacing(8);
    _searchLine = new QHBoxLayout;
    _searchLine->addWidget(_search);
    _searchLine->addStretch(1);
    _cardColumn->addLayout(_searchLine);
    _card = new WebCard(cardContent, {.accent = AppColor::border, .padding = QMargins()});
    _column->addWidget(_card);
    _column->addStretch(1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pageScroll(content));
    _render();
}

void SalesListPage::start()
{
    if (std::optional<QCoro::Task<json::object>> request = fetchLookups())
        runDetached(_loadLookups(std::move(*request)), {}, &_life);
    _load();
}

void SalesListPage::_load()
{
    runDetached(_loadTask(), {}, &_life);
}

void SalesListPage::addFilter(QWidget *filter)
{
    _searchLine->insertWidget(_searchLine->count() - 1, filter);
}

void SalesListPage::_refilter()
{
    _page = 1;
    _render();
    _load();
}

void SalesListPage::_doSearch()
{
    _query = _search->text().trimmed();
    _refilter();
}

void SalesListPage::reloadWhen(QCoro::Task<bool> change)
{
    runThenIfChanged(
        std::move(change), [this] { _load(); }, _life);
}

QCoro::Task<> SalesListPage::deleteAndReload(QString title, QString message,
                                             std::function<QCoro::Task<json::value>()> removeCall,
                                             QString done)
{
    auto alive = _life.watch();
    const bool deleted = co_await crmConfirmedDelete(
        this, alive, std::move(title), std::move(message), std::move(removeCall), std::move(done));
    if (deleted && !alive.expired())
        _load();
}

QCoro::Task<> SalesListPage::editThroughForm(json::object row, QString editRight, RecordRead read,
                                             RecordForm form)
{
    if (!_lookups || !_can(editRight))
        co_return;
    const std::optional<qint64> id = asInt(member(row, "id"));
    if (!id)
        co_return;
    auto alive = _life.watch();
    const json::object lookupsNow = *_lookups;
    auto detailRequest = read(*id);
    const std::optional<json::object> detail =
        co_await answerOrNotice(this, alive, std::move(detailRequest));
    if (!detail || alive.expired())
        co_return;
    std::optional<json::object> record = row;
    auto formTask = form(lookupsNow, record, detail);
    const std::optional<json::object> saved = co_await std::move(formTask);
    if (saved && !alive.expired())
        _load();
}

QCoro::Task<> SalesListPage::addThroughForm(RecordForm form, QString done)
{
    if (!_lookups)
        co_return;
    auto alive = _life.watch();
    const json::object lookupsNow = *_lookups;
    const std::optional<json::object> none;
    auto formTask = form(lookupsNow, none, none);
    const std::optional<json::object> saved = co_await std::move(formTask);
    if (!saved || alive.expired())
        co_return;
    showSnack(this, done);
    _load();
}

QCoro::Task<> SalesListPage::_loadTask()
{
    auto alive = _life.watch();
    const quint64 seq = ++_seq;
    std::optional<CrmPage> answer;
    QString error;
    try {
        answer = co_await fetch(_page, _query, _status);
    } catch (const ApiException &e) {
        error = e.message();
    }
    if (alive.expired() || seq != _seq)
        co_return; // closed, or overtaken by a later load
    if (answer) {
        _answer = std::move(answer);
        _error.reset();
    } else {
        _error = error;
    }
    _render();
}

QCoro::Task<> SalesListPage::_loadLookups(QCoro::Task<json::object> request)
{
    auto alive = _life.watch();
    std::optional<json::object> answer;
    QString error;
    try {
        answer = co_await std::move(request);
    } catch (const ApiException &e) {
        error = e.message();
    }
    if (alive.expired())
        co_return;
    if (answer)
        _lookups = std::move(answer);
    else
        _error = error;
    _render();
    if (_lookups)
        lookupsArrived();
}

QWidget *SalesListPage::_chips()
{
    auto *row = new QWidget;
    row->setObjectName(u"statusChips"_s);
    auto *flow = new FlowLayout(8, 8, row);
    flow->setContentsMargins(0, 0, 0, 0);
    const json::object counts =
        _answer ? asMap(member(_answer->raw, "status_counts")) : json::object();
    for (const SalesChip &chip : _chipSet) {
        QString label = chip.label;
        if (chip.counted) {
            const qint64 n =
                asInt(member(counts, QString::number(chip.code).toStdString())).value_or(0);
            label += u" ("_s + QString::number(n) + u')';
        }
        auto *b = new QPushButton(label);
        b->setObjectName(u"status-"_s +
                         (chip.key.isEmpty() ? QString::number(chip.code) : chip.key));
        b->setCheckable(true);
        b->setChecked(chip.code == _status);
        b->setAccessibleName(label);
        const qint64 code = chip.code;
        connect(b, &QPushButton::clicked, this, [this, code] {
            _status = code;
            _refilter();
        });
        flow->addWidget(b);
    }
    return row;
}

QWidget *SalesListPage::_table()
{
    // A list without row buttons (payments) has no edit or delete right to ask for.
    const bool canEdit = _rowButtons && _can(_rights + u".edit"_s);
    const bool canDelete = _rowButtons && _can(_rights + u".delete"_s);
    QList<WebRow> rows;
    rows.reserve(_answer->items.size());
    for (const json::object &r : _answer->items) {
        WebRow row = cells(r);
        if (!_rowButtons) {
            rows << row;
            continue;
        }
        auto *buttons = new QWidget;
        auto *line = new QHBoxLayout(buttons);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        if (_viewButton)
            line->addWidget(crmRowButton(Glyph::eye, AppColor::secondary,
                                         t(u"admin.app.common.xem"_s, u"Xem"_s), u"viewRowButton"_s,
                                         [this, r] { view(r); }));
        if (canEdit && rowEditable(r))
            line->addWidget(crmRowButton(Glyph::pen, AppColor::secondary,
                                         t(u"admin.app.common.sua"_s, u"Sửa"_s), u"editRowButton"_s,
                                         [this, r] { runDetached(edit(r), {}, &_life); }));
        if (canDelete)
            line->addWidget(crmRowButton(
                Glyph::trash, AppColor::danger, t(u"admin.app.common.xoa"_s, u"Xóa"_s),
                u"deleteRowButton"_s, [this, r] { runDetached(remove(r), {}, &_life); }));
        line->addStretch(1);
        row << WebCell::widget(buttons);
        rows << row;
    }
    return crmOpeningTable(
        columns(), std::move(rows), _answer->items, [this](const json::object &r) { view(r); },
        _texts.emptyText, _texts.objectPrefix + u"sTable"_s);
}

QWidget *SalesListPage::_pager()
{
    return listPager(_answer->total, _answer->page, _answer->perPage, [this](qint64 page) {
        _page = page;
        _load();
    });
}

void SalesListPage::_render()
{
    if (_create)
        _create->setEnabled(_lookups.has_value());
    // The old parts may hold the button whose click got us here.
    for (QWidget **old : {&_body, &_errorLabel, &_chipRow, &_summary}) {
        if (*old) {
            (*old)->hide();
            (*old)->deleteLater();
            *old = nullptr;
        }
    }
    if (_error) {
        _card->hide();
        _errorLabel = errorText(*_error);
        _column->insertWidget(1, _errorLabel);
        return;
    }
    _card->show();
    if ((_summary = summary()))
        _column->insertWidget(1, _summary);
    if (!_chipSet.isEmpty()) {
        _chipRow = _chips();
        _cardColumn->addWidget(_chipRow);
    }
    if (!_answer) {
        _body = loadingSpinnerRow(12);
    } else {
        _body = new QWidget;
        auto *column = new QVBoxLayout(_body);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(_table());
        column->addWidget(_pager());
    }
    _cardColumn->addWidget(_body);
}
