#pragma once

// Searches the tenant's CRM companies as the person types and can add the typed name as a new
// company. Closed with a company it is accepted and chosen() holds it; "Hủy" rejects it.
// The dialog is named "agencyPicker". Down moves from the search field into the suggestions,
// Up and Down move among them and Enter chooses the one with the focus; Enter never cancels.

#include "core/saving_dialog.h"

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

#include "core/async.h"
#include "core/latest_load.h"

class PmsRepository;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class AgencyPicker : public SavingDialog {
    Q_OBJECT
public:
    explicit AgencyPicker(PmsRepository &repo, QWidget *parent = nullptr);
    ~AgencyPicker() override;

    const std::optional<boost::json::object> &chosen() const { return _chosen; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void savingChanged(bool saving) override;

private:
    void _search();
    QCoro::Task<> _searchTask(QString text);
    QCoro::Task<> _add();
    void _choose(boost::json::object company);
    void _render();
    QWidget *_buildList();
    // The entries of the list in reading order, the add entry last.
    QList<QPushButton *> _suggestions() const;

    PageLifetime _life;
    PmsRepository *_repo;
    QLineEdit *_field;
    std::optional<QList<boost::json::object>> _results;
    std::optional<QString> _error;
    LatestLoad _loads;
    std::optional<boost::json::object> _chosen;

    QVBoxLayout *_bodyLayout = nullptr;
    QWidget *_body = nullptr;
};

// Opens the picker over `parent`; the chosen or added company, none when closed without one.
QCoro::Task<std::optional<boost::json::object>> pickGroupAgency(QWidget *parent,
                                                                PmsRepository &repo);
