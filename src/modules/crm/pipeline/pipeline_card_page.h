#pragma once

// The frame of the pipeline pages that show one server answer as cards (assignment rules,
// nurture campaigns, lead sources, the report, the dashboard): the page header over core's list
// frame (the latest load's answer, its failure with "Thử lại"), and one write at a time on
// core's action runner, the page's buttons held until the reload after it answered.
//
//   class PipelineSourcesPage : public PipelineCardPage {
//       QCoro::Task<json::object> fetch() override { return repo().pipelineSources(); }
//       QWidget *content(const json::object &answer) override { ... }
//   };   // its constructor ends with setUp(actions); its destructor begins with _life.end()

#include "core/base/async.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class CrmRepository;
class ListFrame;

class PipelineCardPage : public QWidget {
    Q_OBJECT
public:
    PipelineCardPage(QString key, CrmRepository &repo, QWidget *parent = nullptr);

    const std::optional<boost::json::object> &answer() const { return _answer; }
    bool writing() const;

protected:
    using Request = std::function<QCoro::Task<boost::json::value>()>;

    virtual QCoro::Task<boost::json::object> fetch() = 0;
    // What stands under the header once an answer arrived.
    virtual QWidget *content(const boost::json::object &answer) = 0;

    // Lays out the header titled `title` with `actions`, then starts the first load.
    void setUp(const QString &title, QList<QWidget *> actions);
    void reload();
    // The same, awaited: the reload a write waits for.
    QCoro::Task<> load();
    // Holds `button` disabled while a write runs, besides the buttons of the content.
    void holdWhileWriting(QWidget *button);

    // Starts `action` (a write through write(), then the reload it awaits) unless another one
    // still runs; meanwhile the page's buttons are held.
    void runWrite(std::function<QCoro::Task<>()> action);
    // Sends `request` (within runWrite). Yields the answer; none when the page closed
    // meanwhile. A failure is thrown on to the runner, which tells it and reloads after one
    // that may have been done.
    QCoro::Task<std::optional<boost::json::value>> write(Request request);
    // An update of a record as a write: its answer object as a value.
    static Request objectRequest(std::function<QCoro::Task<boost::json::object>()> request);

    CrmRepository &repo() const { return *_repo; }

    // Reset first thing in the subclass's destructor.
    PageLifetime _life;

private:
    QString _key;
    CrmRepository *_repo;
    std::optional<boost::json::object> _answer;
    ActionRunner *_actions;
    ListFrame *_frame = nullptr;
    QPointer<QWidget> _shown;
};
