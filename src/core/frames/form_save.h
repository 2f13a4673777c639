#pragma once

// The save and the leaving that a dialog of the dialog frame and a full-window form share: one
// save at a time, how it ended read by writeOutcome, and the discard question before typed input
// is dropped.
//
//   _flow = new FormSave(this, {.savingChanged = [this](bool on) { ... },
//                               .saved = [this] { closePage(this, true); },
//                               .failed = [this](const WriteOutcome &o) { show(o.text); },
//                               .leave = [this] { closePage(this); }});
//   _flow->setSave([this] { return repo->save(body()); });
//   _flow->save();              // the primary button
//   _flow->leave(true);         // "Hủy", Escape, the back arrow

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class FormChanges;
class QWidget;
struct WriteOutcome;

struct FormSaveHooks {
    std::function<void(bool saving)> savingChanged;
    // The save succeeded.
    std::function<void()> saved;
    // Refused (nothing was done) or sent without a readable answer; the outcome says which.
    std::function<void(const WriteOutcome &outcome)> failed;
};

// One save of a form: savingChanged(true), the save, savingChanged(false), then saved() or
// failed(). Nothing is called once `alive` expired.
QCoro::Task<> runFormSave(std::weak_ptr<void> alive, std::function<QCoro::Task<>()> save,
                          QString savedWords, FormSaveHooks hooks);

// Asks whether typed input may be dropped (`asking` marks the question open) and calls `leave`
// only when the person says so. Nothing is called once `alive` expired.
QCoro::Task<> leaveAfterAsking(QWidget *form, std::weak_ptr<void> alive,
                               std::function<void(bool asking)> asking,
                               std::function<void()> leave);

class FormSave : public QObject {
public:
    using Save = std::function<QCoro::Task<>()>;

    struct Hooks {
        std::function<void(bool saving)> savingChanged;
        std::function<void()> saved;
        std::function<void(const WriteOutcome &outcome)> failed;
        // Closes without a write.
        std::function<void()> leave;
    };

    // `form` owns the flow; its inputs are what counts as typed.
    FormSave(QWidget *form, Hooks hooks);
    ~FormSave() override;
    // First thing in the form's destructor: a save or question answering later touches nothing.
    void end() { _alive.reset(); }

    // A check or a server that refuses it throws ApiException.
    void setSave(Save save) { _save = std::move(save); }
    // The form's words for what may have been saved; the shared ones when empty.
    void setSavedWords(QString words) { _savedWords = std::move(words); }
    // Runs the save unless one runs; without a save it counts as saved.
    void save();
    bool saving() const { return _saving; }
    // Whether a save went out and got no readable answer: the server may have carried it out.
    bool maybeSaved() const { return _maybeSaved; }

    // Whether a person changed an input since the form was watched (or markUnchanged).
    bool edited() const;
    // Watches the form's inputs, also those added since.
    void watch();
    void markUnchanged();
    void markEdited();

    // Closes without a write: nothing while a save runs or the question is open. With `asks`,
    // typed input is dropped only when the person says so; after a save that may have been done
    // it cannot be sent again, so there is nothing to keep.
    void leave(bool asks);

private:
    QWidget *_form;
    Hooks _hooks;
    Save _save;
    QString _savedWords;
    FormChanges *_changes;
    bool _saving = false;
    bool _asking = false;
    bool _maybeSaved = false;
    std::shared_ptr<void> _alive = std::make_shared<int>(0);
};
