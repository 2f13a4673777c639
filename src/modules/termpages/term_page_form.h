#pragma once

// The add and edit form of a content page: its title, content (server HTML edited as plain
// text), search-engine title and description, order, active flag and the modules whose public
// side shows it, each module only where the tenant offers it. "Lưu" without a title marks the
// title field and sends nothing; otherwise it hands the body to `send` (the page's id when
// editing, none for a new one). A refusal shows in the form's red line with everything kept.
//
//   co_await openSaveDialog(new TermPageForm(row, visibility, send, window()));

#include "core/frames/save_dialog.h"

#include <QColor>
#include <QList>
#include <QString>
#include <array>
#include <boost/json/object.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// A module whose public side may show a page: the record's flag, the key of the tenant's
// offer, and its labels in the list and in the form.
struct TermPageModule {
    const char *flag;
    const char *visibilityKey;
    const char16_t *listKey;
    const char16_t *listFallback;
    const char16_t *formKey;
    const char16_t *formFallback;
};

extern const std::array<TermPageModule, 3> kTermPageModules;

class TermPageForm : public SaveDialog {
    Q_OBJECT
public:
    using Send = std::function<QCoro::Task<>(std::optional<qint64> id, boost::json::object body)>;

    // `row` is the page edited, none for a new one; `visibility` says which modules the tenant
    // offers (a module given as true).
    TermPageForm(std::optional<boost::json::object> row, boost::json::object visibility, Send send,
                 QWidget *parent);

    // What "Lưu" sends: the fields as they stand; a module not offered keeps its value.
    boost::json::object request() const;

private:
    void _layOut(const boost::json::object &page, const boost::json::object &visibility);

    Send _send;
    bool _editing;
    QLabel *_error = nullptr;
    QWidget *_titleField = nullptr;
    QLineEdit *_title = nullptr;
    QPlainTextEdit *_content = nullptr;
    QLineEdit *_metaTitle = nullptr;
    QPlainTextEdit *_metaDescription = nullptr;
    QLineEdit *_sortOrder = nullptr;
    QCheckBox *_active = nullptr;
    // One box a module, none where the module is not offered; the values the form opened with.
    QList<QCheckBox *> _boxes;
    QList<int> _loaded;
};
