#include "modules/crm/crm_list_page.h"

#include "core/api_client.h"
#include "core/app_theme.h"
#include "core/icons.h"
#include "core/list_parts.h"
#include "core/page_header.h"
#include "core/web_button.h"
#include "core/web_card.h"
#include "modules/crm/crm_detail_parts.h"

#include <QAction>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CrmListPage::CrmListPage(ModuleContext ctx, QString key, CrmRepository &repo, QWidget *parent)
    : QWidget(parent), _ctx(std::move(ctx)), _key(std::move(key)), _repo(&repo)
{
}

void CrmListPage::setUp(const QString &title, QList<QWidget *> actions, QWidget *filters,
                        CrmListLayout layout)
{
    WebButton *refresh = reloadButton([this] { reload(); });
    refresh->setObjectName(u"reloadButton"_s);
    actions.prepend(refresh);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);
    column->addWidget(new PageHeader(title, actions));

    auto *cardContent = new QWidget;
    auto *cardColumn = new QVBoxLayout(cardContent);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(0);
    cardColumn->addWidget(filters);
    auto *holder = new QWidget;
    _bodyLayout = new QVBoxLayout(holder);
    _bodyLayout->setContentsMargins(0, 0, 0, 0);
    _bodyMargins = layout.bodyMargins;
    cardColumn->addWidget(holder);
    _card = new WebCard(cardContent, {.accent = AppColor::border, .padding = layout.cardPadding});
    column->addWidget(_card);
    column->addStretch(1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pageScroll(content));
    _contentColumn = column;
    _render();
}

QLineEdit *CrmListPage::searchBox(const QString &name, int width, const QString &hint)
{
    auto *box = new QLineEdit;
    box->setObjectName(name);
    box->setFixedWidth(width);
    box->setPlaceholderText(hint);
    box->setAccessibleName(hint);
    QAction *icon = box->addAction(faIcon(Glyph::magnifyingGlass), QLineEdit::TrailingPosition);
    icon->setObjectName(name + u"Icon"_s);
    icon->setToolTip(hint);
    const auto search = [this, box] {
        _term = box->text().trimmed();
        goToPage(1);
    };
    connect(icon, &QAction::triggered, this, search);
    connect(box, &QLineEdit::returnPressed, this, search);
    return box;
}

void CrmListPage::reload()
{
    runDetached(_loadTask(), {}, &_life);
}

void CrmListPage::goToPage(qint64 page)
{
    _page = page;
    reload();
}

void CrmListPage::reloadWhen(QCoro::Task<bool> task)
{
    runThenIfChanged(
        std::move(task), [this] { reload(); }, _life);
}

QCoro::Task<> CrmListPage::deleteAndReload(QString title, QString message,
                                           std::function<QCoro::Task<boost::json::value>()> remove,
                                           QString done)
{
    auto alive = _life.watch();
    const bool deleted = co_await crmConfirmedDelete(
        this, alive, std::move(title), std::move(message), std::move(remove), std::move(done));
    if (deleted && !alive.expired())
        reload();
}

QCoro::Task<> CrmListPage::_loadTask()
{
    auto alive = _life.watch();
    const quint64 seq = ++_seq;
    std::optional<CrmPage> answer;
    QString error;
    try {
        answer = co_await fetch(_page);
    } catch (const ApiException &e) {
        error = e.message();
    }
    // An answer overtaken by a later load is dropped.
    if (alive.expired() || seq != _seq)
        co_return;
    if (answer) {
        _data = std::move(answer);
        _error.reset();
    } else {
        _error = error;
    }
    _render();
}

void CrmListPage::_render()
{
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
        _contentColumn->insertWidget(1, _errorLabel);
        return;
    }
    _card->show();
    if (!_data) {
        _body = loadingSpinnerRow(12);
    } else {
        _body = new QWidget;
        auto *column = new QVBoxLayout(_body);
        column->setContentsMargins(_bodyMargins);
        column->addWidget(buildTable(*_data));
        column->addWidget(listPager(_data->total, _data->page, _data->perPage,
                                    [this](qint64 page) { goToPage(page); }));
    }
    _bodyLayout->addWidget(_body);
}
