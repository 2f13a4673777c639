#pragma once

// The frame of every full-window form (a page pushed over the window that creates or edits a
// record): the rules of the dialog frame, for a page.
//
//   class HotelFormPage : public FormPage { ... };
//   auto *save = new WebButton(u"Lưu"_s, [this] { save(); });
//   auto *cancel = new WebButton(u"Hủy"_s, [this] { requestClose(); });
//   setAnswerButtons(save, cancel);                      // again after a redraw made them anew
//   setSave([this] { return _save(); }, FormPage::Kind::create);
//   header = new FormHeader(title, [this] { requestClose(); });
//
//   // the opener
//   const DialogEnd end = co_await pushFormPage(this, new HotelFormPage(repo));
//   if (end.changedServer()) reload();      // also after a save that may have been done
//
// Escape, the back arrow and "Hủy" leave through requestClose: after typing they ask "Bỏ các
// thay đổi?" first. While the save runs "Lưu" is busy and nothing leaves. A check or a server
// that refuses the save throws ApiException: its message shows over the page (an empty one shows
// nothing) and everything typed stays. Only a save that succeeded closes the page as saved. A
// save sent without a readable answer says so; a create's page then closes (its opener reloads,
// and the same create cannot be sent again), an edit's keeps what was typed with "Lưu" off and
// leaves later without asking.

#include "core/desktop/navigation.h"
#include "core/frames/dialog_end.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class FormSave;
class QShowEvent;
class WebButton;
struct WriteOutcome;

class FormPage : public QWidget, public ClosablePage {
    Q_OBJECT
public:
    using Save = std::function<QCoro::Task<>()>;
    // What a save that may have been done leaves: a create's page closes, an edit's stays.
    enum class Kind { create, edit };

    explicit FormPage(QWidget *parent = nullptr);
    ~FormPage() override;

    // "Lưu" (busy while saving, off after a save that may have been done) and "Hủy" (off while
    // saving). Either may be null.
    void setAnswerButtons(WebButton *save, WebButton *cancel);
    // What "Lưu" runs: the checks, the write and the notice of success. `savedWords` are the
    // page's words for what may have been saved; the shared ones when empty.
    void setSave(Save save, Kind kind, const QString &savedWords = {});
    // What "Lưu" does: runs the save; nothing while one runs.
    void save();

    bool saving() const;
    bool maybeSaved() const;
    // Whether a person changed an input since the page showed (or since markUnchanged).
    bool edited() const;
    // Counts what the inputs hold now as their starting state, after a load filled them.
    void markUnchanged();
    // Counts the form as changed, for input the frame does not watch (a redraw made it anew, a
    // choice kept outside an input).
    void markEdited();

    // Leaves without a write: nothing while a save runs; after typing it asks first.
    void requestClose() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void _failed(const WriteOutcome &outcome);
    void _showState();
    QVariant _leftWith() const;

    FormSave *_flow;
    Kind _kind = Kind::edit;
    QPointer<WebButton> _save;
    QPointer<WebButton> _cancel;
    bool _shown = false;
};

// Pushes `page` over the window of `from` and yields how it closed.
QCoro::Task<DialogEnd> pushFormPage(QWidget *from, FormPage *page);
// How a form page closed, from the result it closed with.
DialogEnd formPageEnd(const QVariant &result);
