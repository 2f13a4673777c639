#pragma once

// Searches the tenant's CRM companies as the person types and can add the typed name as a new
// company. Closed with a company it is accepted and chosen() holds it; "Hủy" rejects it.
// The dialog is named "agencyPicker". Down moves from the search field into the suggestions,
// Up and Down move among them and Enter chooses the one with the focus; Enter never cancels.

#include "core/frames/search_picker.h"

#include <QList>
#include <QString>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class PmsRepository;
class QPushButton;

class AgencyPicker : public SearchPicker {
    Q_OBJECT
public:
    explicit AgencyPicker(PmsRepository &repo, QWidget *parent = nullptr);
    ~AgencyPicker() override;

    const std::optional<boost::json::object> &chosen() const { return _chosen; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void savingChanged(bool saving) override;
    QCoro::Task<QList<boost::json::object>> search(QString text) override;
    void typed() override { render(); } // the add entry follows the text at once
    void fillList(QVBoxLayout *column, const QList<boost::json::object> &companies) override;

private:
    QCoro::Task<> _add();
    void _choose(boost::json::object company);
    // The entries of the list in reading order, the add entry last.
    QList<QPushButton *> _suggestions() const;

    PmsRepository *_repo;
    std::optional<boost::json::object> _chosen;
};

// Opens the picker over `parent`; the chosen or added company, none when closed without one.
QCoro::Task<std::optional<boost::json::object>> pickGroupAgency(QWidget *parent,
                                                                PmsRepository &repo);
