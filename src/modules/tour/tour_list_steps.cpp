/*
 * Coroutines that take a tour page through its writes and through reading a record for its form.
 * They share one pattern: a weak pointer tells whether the page still stands, and it is asked
 * after a wait before anything belonging to the page is used. Where a refusal is caught here, its
 * text is kept and acted on after the catch block.
 */
#include "modules/tour/tour_list_steps.h"

#include "core/i18n.h"
#include "core/question_dialog.h"
#include "modules/tour/agents/tour_sales_parts.h"

using namespace Qt::StringLiterals;

QCoro::Task<bool>
tourDeleteAfterQuestion(QWidget *parent, std::weak_ptr<void> alive, QString question,
                        std::optional<qint64> id,
                        std::function<QCoro::Task<boost::json::object>(qint64)> remove,
                        std::function<void(const QString &)> refused)
{
    const QString title = t(u"admin.app.common.xac_nhan_xoa"_s, u"Xác nhận xóa"_s);
    const QString yes = t(u"admin.app.common.xoa"_s, u"Xóa"_s);
    const QString no = t(u"admin.app.common.huy"_s, u"Hủy"_s);
    const bool confirmed = co_await askYesNo(parent, title, question, yes, no);
    // The page may have gone while the question was open, so it is checked only now, before
    // `remove` is called. A missing id ends here too, even after a yes.
    if (!confirmed || !id || alive.expired())
        co_return false;
    QCoro::Task<boost::json::object> write = remove(*id);
    const bool done = co_await tourWrite(alive, std::move(write), refused);
    co_return done;
}

QCoro::Task<boost::json::object> tourSaveThenReload(std::weak_ptr<void> alive,
                                                    QCoro::Task<boost::json::object> write,
                                                    std::function<void(const QString &)> refused,
                                                    std::function<QCoro::Task<>()> reload)
{
    boost::json::object answer;
    std::optional<QString> refusal;
    try {
        answer = co_await std::move(write);
    } catch (const ApiException &e) {
        refusal = e.message();
    }
    if (refusal) {
        if (refused && !alive.expired())
            refused(*refusal);
        // The new exception is built from the message alone, so the caller gets nothing else of
        // the first one.
        throw ApiException(*refusal);
    }
    if (reload && !alive.expired())
        co_await reload();
    co_return answer;
}

QCoro::Task<bool> tourBusyWrite(std::weak_ptr<void> alive, bool *busy,
                                std::optional<QString> *error, std::function<void()> render,
                                std::function<QCoro::Task<boost::json::object>()> write)
{
    *busy = true;
    // Drawn before `write` is called, so the busy state is visible during the wait.
    render();
    std::optional<QString> refusal;
    try {
        // Called inside the try, so a refusal thrown while the task is being made is caught as
        // well.
        QCoro::Task<boost::json::object> task = write();
        const boost::json::object done = co_await std::move(task);
        Q_UNUSED(done);
    } catch (const ApiException &e) {
        refusal = e.message();
    }
    // `busy`, `error` and `render` belong to the tab, so none of them is touched once it is gone.
    if (alive.expired())
        co_return false;
    *busy = false;
    if (refusal) {
        *error = refusal;
        render();
        co_return false;
    }
    // `busy` is cleared but nothing is drawn on success; the caller does that.
    co_return true;
}

QCoro::Task<bool> tourRecordForForm(std::weak_ptr<void> alive, std::optional<qint64> id,
                                    std::function<QCoro::Task<boost::json::object>(qint64)> fetch,
                                    std::function<void(const QString &)> refused,
                                    std::optional<boost::json::object> *record)
{
    // A new record needs no request, and `*record` keeps what it held.
    if (!id)
        co_return true;
    std::optional<QString> refusal;
    try {
        QCoro::Task<boost::json::object> read = fetch(*id);
        boost::json::object fetched = co_await std::move(read);
        if (!alive.expired())
            *record = std::move(fetched);
    } catch (const ApiException &e) {
        refusal = e.message();
    }
    if (alive.expired())
        co_return false;
    if (refusal) {
        if (refused)
            refused(*refusal);
        co_return false;
    }
    co_return true;
}
