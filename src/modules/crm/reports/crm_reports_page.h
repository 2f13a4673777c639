#pragma once

// The CRM's report page: five tabs the server computes (overview, revenue and expenses of a
// chosen year, clients, projects). Each tab keeps its data while it loads again, and an answer
// overtaken by a later load of its tab, or given for another year, is dropped.

#include "modules/crm/crm_repository.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/value.hpp>
#include <map>
#include <qcoro/qcorotask.h>

class AnswerFrame;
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
    AnswerFrame *_frameFor(const QString &tab);
    QCoro::Task<boost::json::value> _fetch(QString tab, int year);
    QWidget *_tabContent(const QString &tab, const boost::json::value &data);
    QWidget *_yearPicker();
    void _chooseYear(int year);
    void _render();

    QString _key;
    CrmRepository *_repo;
    QString _tab = QStringLiteral("overview");
    int _year;
    // One per tab shown so far, keeping its answer while it loads again; the yearly tabs' are
    // built anew for another year.
    std::map<QString, AnswerFrame *> _frames;

    QList<std::pair<QString, ChoiceChip *>> _chips;
    QVBoxLayout *_contentLayout = nullptr;
};
