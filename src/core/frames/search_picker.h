#pragma once

// The frame of a dialog that searches as the person types and lists what it found: the search
// field, the list of the answer on screen (or the failure's message in red, or the progress bar
// while the first answer is on the way) and "Hủy", which drops the dialog without asking. Only the
// latest search's answer or failure is shown: an older one never replaces what a newer one brings.
// A member names the parts, runs the search and fills the list; its constructor ends with start().
//
//   class CompanyPicker : public SearchPicker {
//       QCoro::Task<QList<json::object>> search(QString q) override { return repo->find(q); }
//       void fillList(QVBoxLayout *column, const QList<json::object> &rows) override { ... }
//       ...
//   };

#include "core/base/async.h"
#include "core/base/latest_load.h"
#include "core/frames/saving_dialog.h"

#include <QColor>
#include <QList>
#include <QSize>
#include <QString>
#include <QTimer>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class QLineEdit;
class QVBoxLayout;
class WebButton;

class SearchPicker : public SavingDialog {
    Q_OBJECT
public:
    // The object names of the parts.
    struct Names {
        QString dialog;
        QString field;
        QString list;
        QString error;
        QString loading;
        QString cancel;
        // The list entry that keeps the keyboard by its name alone when the list is drawn again.
        QString create;
    };
    struct Setup {
        Names names;
        QString title;
        QString hint;     // the field's placeholder and accessible name
        QSize size;       // of the field and the list together
        QColor iconColor; // the search icon's; the palette's when not valid
        QColor cancelColor;
        // A search this long after the last keystroke; 0: each change searches at once.
        int debounceMs = 0;
        // An answer that comes once the dialog is no longer shown is dropped.
        bool dropWhenHidden = false;
        // The list entry that had the keyboard keeps it when the list is drawn again (found by
        // its name and text).
        bool keepFocus = false;
    };

    ~SearchPicker() override;

protected:
    SearchPicker(Setup setup, QWidget *parent);

    // The first drawing, the field focused and the first search.
    void start();

    // Takes the trimmed search text; may fail with ApiException, whose message is shown.
    virtual QCoro::Task<QList<boost::json::object>> search(QString text) = 0;
    // The list's entries for `results`; a stretch follows them.
    virtual void fillList(QVBoxLayout *column, const QList<boost::json::object> &results) = 0;
    // As the text changes, before the search it starts; nothing by default.
    virtual void typed() {}

    // Searches for the field's text now.
    void searchNow();
    // Draws the body again for what is known.
    void render();

    QLineEdit *field() const { return _field; }
    WebButton *cancelButton() const { return _cancel; }
    // The body on screen: the list, the message or the progress.
    QWidget *body() const { return _body; }
    const std::optional<QList<boost::json::object>> &results() const { return _results; }
    const std::optional<QString> &error() const { return _error; }

    PageLifetime _life;

private:
    QCoro::Task<> _searchTask(QString text);
    QWidget *_buildList();
    // Gives the keyboard to the entry named `name` (with `text`, unless it is the create entry).
    void _refocus(const QString &name, const QString &text);

    Setup _setup;
    QLineEdit *_field = nullptr;
    WebButton *_cancel = nullptr;
    QTimer _timer;
    std::optional<QList<boost::json::object>> _results;
    std::optional<QString> _error;
    LatestLoad _loads;
    QVBoxLayout *_bodyLayout = nullptr;
    QWidget *_body = nullptr;
};
