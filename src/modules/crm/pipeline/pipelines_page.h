#pragma once

// The tenant's sales pipelines as cards, each with its ordered stages. Staff holding the page's
// manage right create, edit, duplicate and delete pipelines and add, edit and delete stages;
// platform pipelines can only be duplicated.

#include "core/base/async.h"
#include "tenant/module_context.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class CrmRepository;
class ListFrame;

class PipelinesPage : public QWidget {
    Q_OBJECT
public:
    PipelinesPage(ModuleContext ctx, QString key, CrmRepository &repo,
                  QString managePermission = QStringLiteral("pipeline.pipelines.manage"),
                  QWidget *parent = nullptr);
    ~PipelinesPage() override;

    const QString &managePermission() const { return _managePermission; }

private:
    bool _canManage() const;
    void _reload();
    QWidget *_body(const QList<boost::json::object> &pipelines);
    QWidget *_pipelineCard(const boost::json::object &pipeline);
    QWidget *_stageRow(const boost::json::object &pipeline, const boost::json::object &stage,
                       bool editable);

    QCoro::Task<> _load();
    QCoro::Task<> _pipelineForm(std::optional<boost::json::object> pipeline);
    QCoro::Task<> _stageForm(boost::json::object pipeline,
                             std::optional<boost::json::object> stage);
    QCoro::Task<> _duplicate(boost::json::object pipeline);
    QCoro::Task<> _deletePipeline(boost::json::object pipeline);
    QCoro::Task<> _deleteStage(boost::json::object stage);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    CrmRepository *_repo;
    QString _managePermission;
    ActionRunner *_actions;

    ListFrame *_list = nullptr;
};

// The stage dot's colour: "#" and six hexadecimal digits, else blue 0xFF00A0FD.
QColor pipelineStageDotColor(const QString &text);
