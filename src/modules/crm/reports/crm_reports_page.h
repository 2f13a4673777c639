#pragma once

// The CRM's report page: five tabs the server computes (overview, revenue and expenses of a
// chosen year, clients, projects). Each tab keeps its data while it loads again, and an answer
// overtaken by a later load of its tab, or given for another year, is dropped.

#include "core/async.h"
#include "core/latest_load.h"
#include "modules/crm/crm_repository.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <map>
#include <optional>
#include <qcoro/qcorotask.h>

class ChoiceChip;
class QVBoxLayout;

class CrmReportsPage : public QWidget {
    Q_OBJECT
public:
    CrmReportsPage(QString key, CrmRepository &repo, QWidget *parent = nullptr);
    ~CrmReportsPage() override;

    const QString &tab() const { return _tab; }
    int year() const { return _year; }

private:
    void _switchTab(const QString &key);
    void _loadTab();
    QCoro::Task<> _load(QString tab, QCoro::Task<boost::json::value> step);
    QCoro::Task<boost::json::value> _fetch(QString tab, int year);
    void _store(const QString &tab, const boost::json::value &data);
    QWidget *_yearPicker();
    void _chooseYear(int year);
    QWidget *_tabContent();
    void _render();

    QString _key;
    CrmRepository *_repo;
    QString _tab = QStringLiteral("overview");
    int _year;
    std::optional<QString> _error;
    std::optional<boost::json::object> _overview;
    std::optional<boost::json::object> _revenue;
    std::optional<boost::json::object> _expenses;
    std::optional<QList<boost::json::object>> _clients;
    std::optional<boost::json::object> _projects;
    // Per tab; a map, whose entries stay where they are while their loads run.
    std::map<QString, LatestLoad> _loads;

    QList<std::pair<QString, ChoiceChip *>> _chips;
    QVBoxLayout *_contentLayout = nullptr;
    QWidget *_content = nullptr;
    PageLifetime _life;
};
