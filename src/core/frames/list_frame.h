#pragma once

// The body of every list page: the error card of a failed load, the progress indicator until
// the first answer, then the page's table with its pager. The page keeps its own header and
// filters around it, so after any failure the person can try again from there.
//
//   _list = new ListFrame(
//       [this](qint64 page) { return vendorPage(_repo->vendors(page, _list->term())); },
//       [this](const ListPage &shown) { return _table(shown.rows); },
//       {.pager = ListPager::chevrons, .card = WebCardOptions{.title = title}});
//   column->addWidget(_list);
//   _list->reload();
//
// Loads may overlap: only the latest one's answer or failure is shown. A failure of any kind is
// shown (an ApiException with its message, anything else as an unreadable answer); the table
// already shown stays under it. An answer holds at most the rows a page was asked for. An empty
// page past the first (the last row of the last page deleted) loads the page before instead.

#include "core/base/async.h"
#include "core/base/latest_load.h"
#include "core/kit/web_card.h"

#include <QList>
#include <QMargins>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string_view>

class QLabel;
class QLineEdit;
class QVBoxLayout;
class WebCard;

// One page of a list as its answer gave it.
struct ListPage {
    QList<boost::json::object> rows;
    qint64 total = 0; // rows on every page together
    qint64 page = 1;
    qint64 perPage = 0;         // 0: one page holds every row
    boost::json::object answer; // what else the answer holds, for pages that show more of it
};

// One page of a list that is not paged: all of `rows`.
ListPage wholeList(QList<boost::json::object> rows, boost::json::object answer = {});

// A list's request whose answer `read` turns into the page shown. `read` holds no page state:
// it runs after the wait, when the page may have gone.
template<typename T>
QCoro::Task<ListPage> readAs(QCoro::Task<T> request, std::function<ListPage(T answer)> read)
{
    co_return read(co_await std::move(request));
}

enum class ListPager {
    none,
    range,    // "Hiển thị a–b / n", "Trước", "Trang p / c", "Sau" (listPager)
    chevrons, // back, "p / c", forward, shown only when the rows run past one page (PaginationBar)
};

struct ListFrameSetup {
    ListPager pager = ListPager::none;
    // Rows asked for per page; an answer's rows past it are not shown. 0: the answer's page size.
    qint64 pageSize = 0;
    // Every row of an answer is shown, whatever its page size says (a list whose page size only
    // counts its pages).
    bool everyRow = false;
    // The table (and the pager) in a card of this look.
    std::optional<WebCardOptions> card;
    // A widget of the page shown above the table, in the card when there is one (a filter bar);
    // the frame owns it.
    QWidget *above = nullptr;
    // Around the table and its pager.
    QMargins tableMargins;
    // A "Thử lại" button in the error card of a failed load; an action's refusal shown in the card
    // has none.
    bool retry = true;
    // Shown in place of the table when a page holds no row; empty: the table shows its own.
    QString emptyText;
    // Refused row actions (a delete, a save, the read before an edit) shown in the error card,
    // as a failed load is; otherwise as an error notice over the page.
    bool failuresInCard = false;
};

// The question before a row is deleted, and the delete itself.
struct ListDelete {
    QString question;
    // The row's usable id (rowId); without one nothing is asked and nothing is sent.
    std::optional<qint64> id;
    std::function<QCoro::Task<>(qint64 id)> remove;
    // A notice after the delete went through; none when empty.
    QString done;
    // "Xác nhận xóa" when empty.
    QString title;
    // The buttons: "Xóa" and "Hủy" unless given, or confirmDialog's own with `plainQuestion`.
    QString yes;
    QString no;
    bool plainQuestion = false;
    // Deleted at once, without a question.
    bool withoutQuestion = false;
};

// A row's record id for its actions: none when `key` is unreadable or not above 0, so that no
// action addresses record 0 or creates a copy in place of an edit.
std::optional<qint64> rowId(const boost::json::object &row, std::string_view key = "id");

// The question before a delete: "Xác nhận xóa" with `question`, "Xóa" (yes) and "Hủy" (no).
QCoro::Task<bool> askDelete(QWidget *context, QString question);

// The scrolling column of a list page, `margins` around it and `spacing` between its parts;
// `page`, which has no layout yet, gets it as its content.
QVBoxLayout *listPageColumn(QWidget *page, QMargins margins, int spacing);

class ListFrame : public QWidget {
    Q_OBJECT
public:
    using Fetch = std::function<QCoro::Task<ListPage>(qint64 page)>;
    using Table = std::function<QWidget *(const ListPage &shown)>;

    ListFrame(Fetch fetch, Table table, ListFrameSetup setup = {}, QWidget *parent = nullptr);
    ~ListFrame() override;

    // Loads the current page again; what is on screen stays until the answer.
    void reload();
    void goToPage(qint64 page);
    // Page 1, after a search or a filter changed.
    void restart();
    // A load the caller awaits (a save that answers once the list shows it).
    QCoro::Task<> load();

    // A search box: Enter or its magnifier keep its trimmed text as term() and load page 1;
    // the page's own filters stay as they are.
    QLineEdit *searchBox(const QString &name, const QString &hint, int width);
    const QString &term() const { return _term; }
    void setTerm(const QString &term) { _term = term; }

    // A failure of the page's own (its lookups, a write) shown as a failed load is; the next
    // answer clears it.
    void showError(const QString &message);
    void clearError();

    // Asks, deletes, tells `done` (or that the change may have been saved), then loads again (the
    // page before, when this one emptied); the table offers nothing from the press until then.
    // True when the row went and the frame stands. One delete at a time: a press while another
    // runs waits for it, and is dropped when that one went ahead; after "Hủy" it asks for itself.
    QCoro::Task<bool> deleteAfterQuestion(ListDelete step);
    // The same, not awaited.
    void deleteRow(ListDelete step);
    // A form's save: awaits `write`, then loads the list again before it answers. A failure is
    // shown and thrown on, so the form stays open with what was typed.
    QCoro::Task<boost::json::object> saveThenReload(QCoro::Task<boost::json::object> write);
    // The record a form opens on; none when reading it failed (the failure is shown) or the
    // frame went meanwhile.
    QCoro::Task<std::optional<boost::json::object>>
    recordFor(QCoro::Task<boost::json::object> fetch);
    // A failed row action, shown as the setup says.
    void tell(const QString &failure);

    // Called with every answer shown, before its table is built.
    void setOnLoaded(std::function<void(const ListPage &)> onLoaded);
    // Builds the table again from the answer on screen (the page's own state changed).
    void redraw();

    qint64 page() const { return _page; }
    const std::optional<ListPage> &shown() const { return _shown; }
    const std::optional<QString> &error() const { return _error; }
    bool loading() const { return _loads.running(); }
    WebCard *card() const { return _card; }

    // The card's content of a table and its pager, for pages that lay a list out themselves.
    static QWidget *withPager(QWidget *table, const ListPage &shown, ListPager pager,
                              std::function<void(qint64)> goTo);

Q_SIGNALS:
    // An answer or a failure is on screen.
    void settled();
    // A delete after its question ended: `deleted` when the row went.
    void deleteEnded(bool deleted);

private:
    QCoro::Task<> _loadTask();
    QCoro::Task<bool> _deleteSteps(ListDelete step);
    bool _apply(ListPage answer);
    void _fail(const QString &message);
    void _render();
    void _showError();
    void _showContent(QWidget *content);

    Fetch _fetch;
    Table _table;
    ListFrameSetup _setup;
    std::function<void(const ListPage &)> _onLoaded;
    qint64 _page = 1;
    QString _term;
    std::optional<ListPage> _shown;
    std::optional<QString> _error;
    bool _loadFailed = false; // the error is a load's, which "Thử lại" repeats
    bool _deleteRunning = false;
    LatestLoad _loads;

    QVBoxLayout *_errorSlot = nullptr;
    QWidget *_errorCard = nullptr;
    WebCard *_card = nullptr;
    QVBoxLayout *_slot = nullptr;
    QWidget *_content = nullptr;
    bool _contentIsSpinner = false;

    PageLifetime _life;
};
