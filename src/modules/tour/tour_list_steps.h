#pragma once

// The steps of the tour list pages and tabs.
//
// A list page's load, of which only the latest counts. The page numbers its loads in `seq`; an
// answer overtaken by a later load (another filter, search or page), or one coming after the
// page is gone, is dropped. Otherwise the answer goes to `apply`, or the refusal's message to
// `error` (an ApiException `apply` throws on an answer it cannot read counts as a refusal), and
// the result is true: the page draws itself again.
//
//   QCoro::Task<> VendorsPage::_loadTask()
//   {
//       const QString search = _search;
//       QCoro::Task<json::object> fetch = _repo->vendors(_page, search);
//       const std::function<void(json::object)> apply = [this](json::object answer) { ... };
//       const std::weak_ptr<void> alive = _life.watch();
//       if (co_await tourLoadLatest(alive, &_seq, std::move(fetch), apply, &_error))
//           _render();
//   }

#include "core/api_client.h"

#include <boost/json/object.hpp>

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

template<typename Answer>
QCoro::Task<bool> tourLoadLatest(std::weak_ptr<void> alive, quint64 *seq, QCoro::Task<Answer> fetch,
                                 std::function<void(Answer)> apply, std::optional<QString> *error)
{
    const quint64 mine = ++*seq;
    try {
        Answer answer = co_await std::move(fetch);
        if (alive.expired() || mine != *seq)
            co_return false;
        // An answer that does not read counts as a refusal too.
        apply(std::move(answer));
    } catch (const ApiException &e) {
        if (alive.expired() || mine != *seq)
            co_return false;
        *error = e.message();
    }
    co_return true;
}

// The delete step of a list row: asks `question` over `parent` ("Xác nhận xóa", "Xóa" / "Hủy"),
// then deletes the record `id` through `remove`; a refusal's message goes to `refused` while the
// page stands. True when the record is gone and the page still stands, so the caller loads
// again. Without an id nothing is sent.
QCoro::Task<bool>
tourDeleteAfterQuestion(QWidget *parent, std::weak_ptr<void> alive, QString question,
                        std::optional<qint64> id,
                        std::function<QCoro::Task<boost::json::object>(qint64)> remove,
                        std::function<void(const QString &)> refused);

// A list page's save from its form dialog: awaits `write`, then, while the page stands, loads it
// again through `reload` and answers the saved record. A refusal is thrown on, so the dialog
// stays open with it; `refused` gets it too while the page stands, and the page's error card
// keeps it once the dialog is closed.
QCoro::Task<boost::json::object> tourSaveThenReload(std::weak_ptr<void> alive,
                                                    QCoro::Task<boost::json::object> write,
                                                    std::function<void(const QString &)> refused,
                                                    std::function<QCoro::Task<>()> reload);

// A tab's write while it shows itself busy: `busy` is set and the tab drawn while `write` runs;
// a refusal's message goes to `error` and the tab is drawn again. True when the write went
// through and the tab still stands.
QCoro::Task<bool> tourBusyWrite(std::weak_ptr<void> alive, bool *busy,
                                std::optional<QString> *error, std::function<void()> render,
                                std::function<QCoro::Task<boost::json::object>()> write);

// The record a list page's form dialog opens on: none for a new one (no `id`); for an edit, the
// record `fetch` reads into `record`. A refusal's message goes to `refused` while the page
// stands. True when the form is to open: the record is there (or not needed) and the page
// still stands.
QCoro::Task<bool> tourRecordForForm(std::weak_ptr<void> alive, std::optional<qint64> id,
                                    std::function<QCoro::Task<boost::json::object>(qint64)> fetch,
                                    std::function<void(const QString &)> refused,
                                    std::optional<boost::json::object> *record);
