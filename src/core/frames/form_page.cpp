/*
 * Joins a form's buttons, keys and closing to a FormSave, which runs the write and tracks edits.
 * FormSave reports back through four hooks: the page refreshes its buttons when saving starts or
 * ends, closes with true after success, and handles failure or leaving itself. The value passed to
 * closePage travels through pushPage to the opener, where formPageEnd turns it into a DialogEnd.
 */
#include "core/frames/form_page.h"

#include "core/base/api_failures.h"
#include "core/base/i18n.h"
#include "core/desktop/notices.h"
#include "core/frames/form_save.h"
#include "core/kit/web_button.h"

#include <QKeyEvent>
#include <QShowEvent>
#include <chrono>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Enter that no input of the page takes for itself presses "Lưu", as in a dialog.
class FormPageEnter : public QObject {
public:
    FormPageEnter(std::function<void()> press, QWidget *page)
        : QObject(page), _press(std::move(press))
    {
        page->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only keys that arrive at the page itself count, so a text box that uses Enter for a new
        // line keeps it.
        if (watched != parent() || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        _press();
        return true;
    }

private:
    std::function<void()> _press;
};

} // namespace

FormPage::FormPage(QWidget *parent)
    : QWidget(parent),
      _flow(new FormSave(this, {.savingChanged =
                                    [this](bool saving) {
                                        // The window-wide Escape and back button wait too.
                                        setProperty("refusesClose", saving);
                                        // FormSave updates its saving flag before calling this
                                        // hook, so the state read here is already the new one.
                                        _showState();
                                    },
                                .saved = [this] { closePage(this, true); },
                                .failed = [this](const WriteOutcome &o) { _failed(o); },
                                .leave = [this] { closePage(this, _leftWith()); }}))
{
    new FormPageEnter(
        [this] {
            // Checked at each press, not at construction, because the buttons are set later and
            // may be replaced.
            if (_save && !_flow->saving() && _save->isVisible() && _save->isEnabled())
                _save->click();
        },
        this);
}

FormPage::~FormPage()
{
    // The flow is a child object, deleted by the base destructor after this class's members are
    // gone. It is ended here, while the page its hooks point to is still whole.
    _flow->end();
}

void FormPage::setAnswerButtons(WebButton *save, WebButton *cancel)
{
    _save = save;
    _cancel = cancel;
    // Before the first show nothing is watched yet; showEvent does that.
    if (_shown)
        _flow->watch(); // inputs a redraw made anew
    _showState();
}

void FormPage::setSave(Save save, Kind kind, const QString &savedWords)
{
    _flow->setSave(std::move(save));
    _flow->setSavedWords(savedWords);
    _kind = kind;
}

void FormPage::save()
{
    // After a save with an unclear result a further one is refused here as well, for callers that
    // do not go through the button.
    if (!_flow->maybeSaved())
        _flow->save();
}

bool FormPage::saving() const
{
    return _flow->saving();
}

bool FormPage::maybeSaved() const
{
    return _flow->maybeSaved();
}

bool FormPage::edited() const
{
    return _flow->edited();
}

void FormPage::markUnchanged()
{
    _flow->markUnchanged();
}

void FormPage::markEdited()
{
    _flow->markEdited();
}

void FormPage::requestClose()
{
    _flow->leave(true);
}

void FormPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A page shows again when one pushed above it closes. Watching starts at the first show only,
    // so values filled in before it do not count as edits.
    if (_shown)
        return;
    _shown = true;
    _flow->watch();
}

void FormPage::_failed(const WriteOutcome &outcome)
{
    // The longer notice, 7 seconds instead of 4, is for a write that may have gone through.
    if (!outcome.text.isEmpty())
        showSnack(
            this, outcome.text,
            {.duration = std::chrono::seconds(outcome.maybeDoneAnyway() ? 7 : 4), .error = true});
    if (!outcome.maybeDoneAnyway())
        return;
    if (_kind == Kind::create) {
        // Sending it again could create it twice: the opener shows what the server holds.
        closePage(this, _leftWith());
        return;
    }
    // Needed a second time: savingChanged(false) ran before the outcome was recorded, so that pass
    // still left the save button on.
    _showState();
}

void FormPage::_showState()
{
    const bool saving = _flow->saving();
    if (_save) {
        _save->setBusy(saving, t(u"admin.app.common.dang_luu_2"_s, u"Đang lưu…"_s));
        // Comes after setBusy so that switching the button off has the last word.
        if (_flow->maybeSaved())
            _save->setEnabled(false); // a second save could do it twice
    }
    if (_cancel)
        _cancel->setBusy(saving, _cancel->label());
}

QVariant FormPage::_leftWith() const
{
    // An invalid variant stands for leaving without a write.
    return _flow->maybeSaved() ? QVariant(int(DialogEnd::maybeSaved)) : QVariant();
}

DialogEnd formPageEnd(const QVariant &result)
{
    // Compared before toBool, which turns any nonzero number into true and would report an unclear
    // save as a sure one.
    if (result.toInt() == int(DialogEnd::maybeSaved))
        return DialogEnd::maybeSaved;
    return result.toBool() ? DialogEnd::saved : DialogEnd::closed;
}

QCoro::Task<DialogEnd> pushFormPage(QWidget *from, FormPage *page)
{
    co_return formPageEnd(co_await pushPage(from, page));
}
