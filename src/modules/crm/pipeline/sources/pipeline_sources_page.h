#pragma once

// The channels through which leads arrive: the tenant's own sources beside the platform's, with
// how many leads each brought and when it last collected one. Staff holding the manage right
// add, edit, switch on and off and delete the tenant's sources.

#include "core/async.h"
#include "tenant/module_context.h"

#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class CrmRepository;
class QVBoxLayout;

class PipelineSourcesPage : public QWidget {
    Q_OBJECT
public:
    PipelineSourcesPage(ModuleContext ctx, QString key, CrmRepository &repo,
                        QWidget *parent = nullptr);
    ~PipelineSourcesPage() override;

private:
    bool _canManage() const;
    void _reload();
    void _render();
    void _setWriting(bool on);
    QWidget *_row(const boost::json::object &source);

    QCoro::Task<> _load();
    QCoro::Task<> _form(std::optional<boost::json::object> source);
    QCoro::Task<> _switch(boost::json::object source);
    QCoro::Task<> _delete(boost::json::object source);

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
