/*
 * Joins a CRM page's fetching and table building to the shared list frame, which asks for a page
 * by number and then for the widget that shows it. The frame holds the page number, while this
 * class holds the search term for the subclass's fetch to read. Loading, paging and error calls go
 * straight to the frame, so the set-up must run before them: the frame pointer is null until then.
 */
#include "modules/crm/crm_list_page.h"

#include "core/frames/list_frame.h"
#include "core/kit/app_theme.h"
#include "core/kit/icons.h"
#include "core/kit/page_header.h"
#include "core/kit/web_button.h"
#include "modules/crm/crm_detail_parts.h"

#include <QAction>
#include <QLineEdit>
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

    QVBoxLayout *column = listPageColumn(this, {16, 12, 16, 16}, 12);
    column->addWidget(new PageHeader(title, actions));
    // An answer is wrapped as a ListPage for the frame and turned back into a CrmPage before
    // `buildTable`, so a subclass deals with the CRM's type alone.
    _list = new ListFrame(
        [this](qint64 page) { return crmListPageOf(fetch(page)); },
        [this](const ListPage &shown) { return buildTable(crmPageOf(shown)); },
        {.pager = ListPager::range,
         .card = WebCardOptions{.accent = AppColor::border, .padding = layout.cardPadding},
         .above = filters,
         .tableMargins = layout.bodyMargins});
    column->addWidget(_list);
    column->addStretch(1);
}

qint64 CrmListPage::pageNumber() const
{
    return _list->page();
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
    // The term is stored before the load starts, since `fetch` may read it through `term()`. Page
    // 1 is asked for because a narrower result may not reach the page shown before.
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
    _list->reload();
}

QCoro::Task<> CrmListPage::load()
{
    return _list->load();
}

void CrmListPage::goToPage(qint64 page)
{
    _list->goToPage(page);
}

void CrmListPage::reloadWhen(QCoro::Task<bool> task)
{
    // The lifetime goes along because the task can end after the page is gone, when the captured
    // `this` must not be used.
    runThenIfChanged(
        std::move(task), [this] { reload(); }, _life);
}

void CrmListPage::showError(const QString &message)
{
    _list->showError(message);
}

QCoro::Task<>
CrmListPage::deleteAndReload(QString title, QString message, std::optional<qint64> id,
                             std::function<QCoro::Task<boost::json::value>(qint64)> remove,
                             QString done)
{
    return crmDeleteListRow(_list, std::move(title), std::move(message), id, std::move(remove),
                            std::move(done));
}
