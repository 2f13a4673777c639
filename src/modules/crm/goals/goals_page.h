#pragma once

// The CRM's goals, one server page at a time, searched and filtered by status, with a painted
// progress cell. The goals' lookups are asked once, with the first page; without them nothing
// can be created or edited. Permitted staff add, edit and delete goals and check in progress on
// active ones.

#include "modules/crm/records/crm_record_list.h"

#include <QColor>
#include <QWidget>

class ActionRunner;

class GoalsPage : public CrmRecordListPage {
    Q_OBJECT
public:
    GoalsPage(ModuleContext ctx, QString key, CrmRepository &repo, QWidget *parent = nullptr);
    ~GoalsPage() override;

    bool hasLookups() const { return _lookups.has_value(); }

private:
    QCoro::Task<CrmPage> fetch(qint64 page, QString query, QString status) override;
    WebRow row(const boost::json::object &goal) override;
    QCoro::Task<> _add();
    QCoro::Task<> _edit(boost::json::object row);
    QCoro::Task<> _delete(boost::json::object row);
    QCoro::Task<> _checkIn(boost::json::object row);

    std::optional<boost::json::object> _lookups;
    WebButton *_addButton = nullptr;
    ActionRunner *_actions;
};

// The progress cell of a goal: a bar 14 high (radius 4) filled to percent / 100 in the
// threshold colour, and the percent in a 36 wide box at its right.
class GoalProgressCell : public QWidget {
    Q_OBJECT
public:
    explicit GoalProgressCell(qint64 percent, QWidget *parent = nullptr);

    qint64 percent() const { return _percent; }
    // Blue below 50, orange from 50 to 99, green from 100.
    static QColor fillColor(qint64 percent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint64 _percent;
};
