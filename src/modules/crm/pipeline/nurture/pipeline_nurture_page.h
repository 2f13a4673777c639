#pragma once

// The campaigns that take care of leads on their own: a trigger stage and timed steps, each an
// action the server performs. Managers create, edit, switch on and off and delete the tenant's
// campaigns; the platform's are shown only.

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

class PipelineNurturePage : public QWidget {
    Q_OBJECT
public:
    PipelineNurturePage(ModuleContext ctx, QString key, CrmRepository &repo,
                        QWidget *parent = nullptr);
    ~PipelineNurturePage() override;

private:
    bool _canManage() const;
    void _reload();
    void _render();
    void _setWriting(bool on);
    QWidget *_card(const boost::json::object &campaign);
    QWidget *_badge(const QString &text, const QColor &color);

    QCoro::Task<> _load();
    QCoro::Task<> _form(std::optional<boost::json::object> campaign);
    QCoro::Task<> _toggle(boost::json::object campaign);
    QCoro::Task<> _delete(boost::json::object campaign);

    PageLifetime _life;
    ModuleContext _ctx;
    QString _key;
    CrmRepository *_repo;

    std::optional<QList<boost::json::object>> _campaigns;
    std::optional<QList<boost::json::object>> _stages;
    std::optional<QString> _error;
    QVBoxLayout *_list = nullptr;
    QWidget *_shown = nullptr;
    bool _writing = false;           // one write at a time
    QWidget *_writeButton = nullptr; // a header button that writes, if any
};

// "Chờ {days}n {hours}g → {type}" for one step.
QString nurtureStepText(const boost::json::object &step);

// The body the card's switch sends: the campaign as loaded with its flag flipped.
boost::json::object nurtureToggleBody(const boost::json::object &campaign);
