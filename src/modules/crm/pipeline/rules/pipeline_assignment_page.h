#pragma once

// The rules by which the server hands leads to staff, with its count of leads per staff
// member. Managers create, edit, switch on and off and delete rules; permitted staff hand out
// a rule's pipeline's leads and start the server's rotation at once.

#include "core/async.h"
#include "tenant/module_context.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;
class QVBoxLayout;

class PipelineAssignmentPage : public QWidget {
    Q_OBJECT
public:
    PipelineAssignmentPage(ModuleContext ctx, QString key, CrmRepository &repo,
                           QWidget *parent = nullptr);
    ~PipelineAssignmentPage() override;

    // "Tất cả" for 0, the pipeline's name, or "#" and the id when no pipeline has it.
    QString _pipelineName(qint64 id) const;

private:
    bool _canManage() const;
    QList<boost::json::object> _pipelines() const;
    void _reload();
    void _render();
    void _setWriting(bool on);
    QWidget *_ruleRow(const boost::json::object &rule);
    QWidget *_statsCard();
    QWidget *_badge(const QString &text, const QColor &color);

    QCoro::Task<> _load();
    QCoro::Task<> _form(std::optional<boost::json::object> rule);
    QCoro::Task<> _toggle(boost::json::object rule);
    QCoro::Task<> _delete(boost::json::object rule);
    QCoro::Task<> _distribute(qint64 pipelineId);
    QCoro::Task<> _rotate();

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    CrmRepository *_repo;

    std::optional<boost::json::object> _answer;
    std::optional<QString> _error;
    QVBoxLayout *_list = nullptr;
    QWidget *_shown = nullptr;
    bool _writing = false;           // one write at a time
    QWidget *_writeButton = nullptr; // a header button that writes, if any
};
