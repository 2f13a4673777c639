#pragma once

// Fault reports, suggestions and questions to the platform operator, and the operator's answers.
// Whoever reaches the page may read and send: it checks no permission.
//
//   new FeedbackPage(u"admin/feedback"_s, repos.feedback);

#include "core/base/async.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <qcoro/qcorotask.h>

class FeedbackRepository;
class ListFrame;

class FeedbackPage : public QWidget {
    Q_OBJECT
public:
    FeedbackPage(QString key, FeedbackRepository &repo, QWidget *parent = nullptr);
    ~FeedbackPage() override;

    static QString _typeLabel(const QString &value);
    static QString _prioLabel(const QString &value);
    static QString _statusLabel(const QString &value);
    static QColor _statusColor(const QString &value);

private:
    QWidget *_table(const QList<boost::json::object> &shown);
    QCoro::Task<> _loadModules();
    QCoro::Task<> _showDetail(boost::json::object row);
    QCoro::Task<> _showForm();
    void _notice(const QString &text);

    PageLifetime _life;
    QString _key;
    FeedbackRepository *_repo;
    ListFrame *_list = nullptr;
    QList<boost::json::object> _modules;
};
