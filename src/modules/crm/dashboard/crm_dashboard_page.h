#pragma once

// The CRM's start page: one read of the dashboard figures, shown as figure cards, a bar chart
// of leads by status and four short lists. It reads when first shown and has no actions.

#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>

class AnswerFrame;
class CrmRepository;

class CrmDashboardPage : public QWidget {
    Q_OBJECT
public:
    CrmDashboardPage(QString key, CrmRepository &repo, QWidget *parent = nullptr);
    ~CrmDashboardPage() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *_body(const boost::json::object &data);

    QString _key;
    CrmRepository *_repo;
    bool _started = false;
    AnswerFrame *_frame;
};

// The height of a lead bar for `count` against the largest count `scale`: within 2 and 100.
int crmLeadBarHeight(double count, double scale);
