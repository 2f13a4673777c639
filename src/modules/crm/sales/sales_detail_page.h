#pragma once

// The frame of the sales document detail pages (invoice, estimate, credit note, proposal,
// contract): the CRM detail frame (progress, error, body; every way out yields the changed
// flag) plus a detail that a write's answer can replace without a new fetch. The document's
// kind names its read, form, send, delete, rights and texts; the frame reads the record, runs
// the edit, send and delete, and draws the parts the pages share (the title row's buttons, the
// copied public link, the client lines, the note cards, the items table and the figure rows).
//
//   EstimateDetailPage(...) : SalesDetailPage(estimateKind(), id, repo, ctx) { start(load()); }
//   void draw() override { ... showBody(content); }     // reads detail() and record()
//   _markChanged(answer);                               // a write whose answer is the detail

#include "modules/crm/crm_detail_page.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <optional>

class QColor;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;
struct SalesDocumentKind;

class SalesDetailPage : public CrmDetailPage {
    Q_OBJECT
public:
    // The page of the record `id` of `kind`, titled and named as the kind says.
    SalesDetailPage(const SalesDocumentKind &kind, qint64 id, CrmRepository &repo,
                    ModuleContext ctx, QWidget *parent = nullptr);

protected:
    // Draws detail() through showBody.
    virtual void draw() = 0;

    const boost::json::object &detail() const { return _detail; }
    // Sets changed; an answer replaces the detail and the page is drawn again.
    void _markChanged(std::optional<boost::json::object> answer = std::nullopt);

    // The kind's record in the detail ("estimate" of an estimate's detail) and its id.
    boost::json::object record() const;
    std::optional<qint64> recordId() const;
    // The id the page was opened with.
    qint64 pageId() const { return _id; }
    // With the kind's edit right: reads the kind's lookups (a failed read is shown as any failed
    // action is) and opens its form on the record and the detail. A save's answer becomes the
    // detail; after a save that may have been done the page loads again.
    QCoro::Task<> editDocument();
    // Asks the kind's delete question and deletes the record; once deleted the page closes
    // as changed. A record without an id asks nothing.
    QCoro::Task<> deleteDocument();

    // Asks `title`/`message`, then runs `write`: true once it succeeded and the page still
    // stands; a refusal shows the server's message as an error notice.
    QCoro::Task<bool> confirmedWrite(QString title, QString message,
                                     std::function<QCoro::Task<boost::json::value>()> write);
    // The link button ("copyLinkButton"): disabled without a link; puts it on the clipboard.
    // `tip` names it; "Sao chép liên kết" when empty.
    QWidget *copyLinkButton(const QString &url, const QString &tip = {});
    // Draws the detail again as it stands (undoing what a refused choice left on screen).
    void redraw() { _redraw(); }
    // A title row: `title` in a font 1.3 times as large (taking the row's room when `stretch`),
    // then `badge`; `line` is set to the row's layout, for what follows.
    QWidget *titleRow(QWidget *title, QWidget *badge, bool stretch, QHBoxLayout *&line);
    // The title row of a numbered document: the kind's title and the record's number, bold and
    // on one line (named `name`), `badge`, then the copied public link at the far end.
    QWidget *numberedTitleRow(const QString &name, QWidget *badge, QHBoxLayout *&line);
    // The title row's "sendButton" (a paper plane named `tip`), guarded, running `send`.
    QWidget *sendButton(const QString &tip, std::function<QCoro::Task<>()> send);
    // Sends the record through the kind's send, says so and loads the page again. A record
    // without an id sends nothing.
    QCoro::Task<> sendDocument();
    // A status badge ("statusBadge").
    static QWidget *statusBadge(const QString &label, const QColor &color);
    // With the kind's rights, guarded: "editButton" running `edit` (only when `editable` and
    // the kind has a form) and "deleteButton" running deleteDocument.
    void addEditAndDelete(QHBoxLayout *line, std::function<QCoro::Task<>()> edit,
                          bool editable = true);
    // The icon button of a title row named `name`.
    QWidget *titleIconButton(char32_t icon, const QString &tip, const QString &name,
                             std::function<void()> onPressed);
    // `body` in a card with the border's accent (or `accent`), named `name`.
    static QWidget *detailCard(QWidget *body, const QString &name, const QColor &accent);
    static QWidget *detailCard(QWidget *body, const QString &name);
    // Unless `text` is empty: "label: text" in a card of its own, the text named `name` + "Text"
    // and the card `name` + "Card" ("clientNoteText" in "clientNoteCard").
    static void addNoteCard(QVBoxLayout *column, const QString &label, const QString &text,
                            const QString &name);
    static void addNoteCard(QVBoxLayout *column, const QString &label, const QString &text,
                            const QString &name, const QColor &accent);
    // Unless `text` is empty: the document's own words ("contentText", selectable, never read
    // as markup) in "contentCard".
    static void addContentCard(QVBoxLayout *column, const QString &text);
    // The document's note for the client ("clientnote") as such a card.
    static void addClientNote(QVBoxLayout *column, const boost::json::object &document);
    static void addClientNote(QVBoxLayout *column, const boost::json::object &document,
                              const QColor &accent);
    // The client's name ("clientName", bold and larger) and, when there is one, the company
    // ("companyName", grey) of `document`, added to `column`.
    static void addClientLines(QVBoxLayout *column, const boost::json::object &document);
    // Unless `text` is empty: "label: text" in grey, named `name`, added to `column`.
    static void addInfoLine(QVBoxLayout *column, const QString &label, const QString &text,
                            const QString &name);
    // "first: its date   second: its date" in grey, named `name`, added to `column`.
    static void addDatesLine(QVBoxLayout *column, const QString &firstLabel, const QString &first,
                             const QString &secondLabel, const QString &second,
                             const QString &name);
    // "Mô tả / SL / Đơn giá / Thuế % / Thành tiền" ("itemsTable"); the line amount is qty × rate.
    static QWidget *itemsTable(const QList<boost::json::object> &items);
    // A figure row: the grey label and ": ", then the amount with two decimals; big: bold,
    // larger and blue. Named `name`.
    static QWidget *_tot(const QString &label, double amount, bool big = false,
                         const QString &name = {});
    // A document's figure rows: subtotal, the discount only above 0, tax, the adjustment only
    // when not 0, and the total emphasised ("figSubtotal" … "figTotal").
    static QWidget *figureRows(const boost::json::object &document);

private:
    QCoro::Task<boost::json::object> fetch() final;
    void render() final;
    void _redraw();

    const SalesDocumentKind *_kind;
    qint64 _id;
    boost::json::object _detail;
};
