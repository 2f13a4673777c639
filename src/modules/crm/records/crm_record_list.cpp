#include "modules/crm/records/crm_record_list.h"

#include "core/api_client.h"
#include "core/app_theme.h"
#include "core/choice_chip.h"
#include "core/flow_layout.h"
#include "core/icons.h"
#include "core/list_parts.h"
#include "core/notices.h"
#include "core/page_header.h"
#include "core/request_notice.h"
#include "core/web_button.h"
#include "core/web_card.h"
#include "modules/crm/crm_detail_parts.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kRecordSearchWidth = 280;
} // namespace

CrmRecordListPage::CrmRecordListPage(ModuleContext ctx, QString key, CrmRepository &repo,
                                     QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo)
{
}

void CrmRecordListPage::setUp(CrmRecordListSetup setup, QList<WebButton *> actions)
{
    _setup = std::move(setup);
    WebButton *refresh = reloadButton([this] { _load(); });
    refresh->setObjectName(u"reloadButton"_s);
    QList<QWidget *> headerActions{refresh};
    for (WebButton *b : actions)
        headerActions << b;

    auto *content = new QWidget;
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(16, 12, 16, 16);
    _column->setSpacing(12);
    _column->addWidget(new PageHeader(_setup.title, headerActions));

    _search = new QLineEdit;
    _search->setObjectName(_setup.name + u"Search"_s);
    _search->setFixedWidth(kRecordSearchWidth);
    _search->setPlaceholderText(_setup.searchHint);
    _search->setAccessibleName(_setup.searchHint);
    QAction *icon = _search->addAction(faIcon(Glyph::magnifyingGlass), QLineEdit::TrailingPosition);
    icon->setObjectName(_setup.name + u"SearchIcon"_s);
    icon->setToolTip(_setup.searchHint);
    connect(icon, &QAction::triggered, this, [this] { _doSearch(); });
    connect(_search, &QLineEdit::returnPressed, this, [this] { _doSearch(); });
    auto *searchRow = new QWidget;
    auto *searchLine = new QHBoxLayout(searchRow);
    searchLine->setContentsMargins(0, 0, 0, 0);
    searchLine->addWidget(_search);
    searchLine->addStretch(1);

    auto *cardContent = new QWidget;
    auto *cardColumn = new QVBoxLayout(cardContent);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(10);
    cardColumn->addWidget(searchRow);
    cardColumn->addWidget(_chips());
    auto *holder = new QWidget;
    _bodyLayout = new QVBoxLayout(holder);
    _bodyLayout->setContentsMargins(0, 0, 0, 0);
    cardColumn->addWidget(holder);
    _card = new WebCard(cardContent, {.accent = AppColor::border});
    _column->addWidget(_card);
    _column->addStretch(1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pageScroll(content));
    _render();
}

QWidget *CrmRecordListPage::_chips()
{
    auto *row = new QWidget;
    auto *flow = new FlowLayout(8, 8, row);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const auto &[value, label] : std::as_const(_setup.chips)) {
        const QString chosen = value;
        auto *chip = new ChoiceChip(label, chosen == _status, [this, chosen] {
            _refilter([this, chosen] { _status = chosen; });
        });
        chip->setObjectName(_setup.name + u"Chip"_s);
        flow->addWidget(chip);
        _chipButtons.append({value, chip});
    }
    return row;
}

void CrmRecordListPage::_refilter(const std::function<void()> &change)
{
    change();
    _page = 1;
    for (const auto &[value, chip] : std::as_const(_chipButtons))
        chip->setChosen(value == _status);
    _load();
}

void CrmRecordListPage::_doSearch()
{
    const QString typed = _search->text().trimmed();
    _refilter([this, typed] { _query = typed; });
}

void CrmRecordListPage::_load()
{
    run(_loadTask());
}

void CrmRecordListPage::run(QCoro::Task<> task)
{
    runDetached(
        std::move(task), [this](const QString &m) { showSnack(this, m, {.error = true}); }, &_life);
}

QCoro::Task<> CrmRecordListPage::_loadTask()
{
    auto alive = _life.watch();
    const quint64 seq = ++_seq;
    std::optional<CrmPage> answer;
    QString error;
    QCoro::Task<CrmPage> request = fetch(_page, _query, _status);
    try {
        answer = co_await std::move(request);
    } catch (const ApiException &e) {
        error = e.message();
    }
    // An answer overtaken by a later load is dropped.
    if (alive.expired() || seq != _seq)
        co_return;
    if (answer) {
        _answer = std::move(answer);
        _error.reset();
    } else {
        _error = error;
    }
    _render();
}

void CrmRecordListPage::showError(const QString &message)
{
    _error = message;
    _render();
}

QWidget *CrmRecordListPage::_pager(const CrmPage &answer)
{
    return listPager(answer.total, answer.page, answer.perPage, [this](qint64 page) {
        _page = page;
        _load();
    });
}

void CrmRecordListPage::_render()
{
    if (!_card)
        return;
    if (_body) {
        // The old table may hold the button whose click got us here.
        _body->hide();
        _body->deleteLater();
        _body = nullptr;
    }
    if (_errorLabel) {
        _errorLabel->hide();
        _errorLabel->deleteLater();
        _errorLabel = nullptr;
    }
    if (_error) {
        _card->hide();
        _errorLabel = errorText(*_error);
        _column->insertWidget(1, _errorLabel);
        return;
    }
    _card->show();
    if (!_answer) {
        _body = loadingSpinnerRow(12);
    } else {
        QList<WebRow> rows;
        rows.reserve(_answer->items.size());
        for (const boost::json::object &item : std::as_const(_answer->items))
            rows << row(item);
        WebTableOptions options{.emptyText = _setup.emptyText};
        if (_setup.rowsOpen)
            options.onRowTap = [this, items = _answer->items](int i) {
                if (i >= 0 && i < items.size())
                    _view(items.at(i));
            };
        auto *table = new WebTable(_setup.columns, std::move(rows), std::move(options));
        table->setObjectName(_setup.name + u"Table"_s);
        _body = new QWidget;
        auto *column = new QVBoxLayout(_body);
        column->setContentsMargins(0, 4, 0, 0);
        column->addWidget(table);
        column->addWidget(_pager(*_answer));
    }
    _bodyLayout->addWidget(_body);
}

QCoro::Task<>
CrmRecordListPage::reloadAfterForm(QCoro::Task<std::optional<boost::json::object>> form,
                                   QString notice)
{
    auto alive = _life.watch();
    const std::optional<boost::json::object> saved = co_await std::move(form);
    if (!saved || alive.expired())
        co_return;
    if (!notice.isEmpty())
        showSnack(this, notice);
    _load();
}

QCoro::Task<> CrmRecordListPage::deleteRow(QString title, QString message,
                                           std::function<QCoro::Task<boost::json::value>()> remove,
                                           QString done)
{
    auto alive = _life.watch();
    const bool deleted = co_await crmConfirmedDelete(
        this, alive, std::move(title), std::move(message), std::move(remove), std::move(done));
    if (deleted && !alive.expired())
        _load();
}

QCoro::Task<std::optional<boost::json::object>>
CrmRecordListPage::fetchForEdit(QCoro::Task<boost::json::object> request)
{
    auto alive = _life.watch();
    co_return co_await answerOrNotice(this, alive, std::move(request));
}

QCoro::Task<std::optional<boost::json::object>>
CrmRecordListPage::fetchLookups(QCoro::Task<boost::json::object> request)
{
    auto alive = _life.watch();
    std::optional<boost::json::object> lookups;
    QString error;
    try {
        lookups = co_await std::move(request);
    } catch (const ApiException &e) {
        error = e.message();
    }
    if (alive.expired())
        co_return std::nullopt;
    if (!lookups)
        showError(error);
    co_return lookups;
}

QWidget *crmRecordRowActions(QList<WebButton *> buttons)
{
    auto *cell = new QWidget;
    auto *line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    for (WebButton *b : buttons)
        line->addWidget(b);
    line->addStretch(1);
    return cell;
}
