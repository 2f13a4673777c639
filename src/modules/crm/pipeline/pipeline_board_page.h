#pragma once

// One sales pipeline as a board of stage columns with a card per lead. Staff switch pipelines,
// move a lead by dragging its card onto another column or through its menu, add a lead into a
// stage and open a lead's page. The board always shows the server's answer: after a move it
// loads again instead of moving the card itself.

#include "core/base/async.h"
#include "modules/crm/pipeline/board_column.h"
#include "tenant/module_context.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>
#include <boost/json/object.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class ActionRunner;
class AnswerFrame;
class CrmRepository;
class QComboBox;
class QHBoxLayout;
class QScrollArea;

class PipelineBoardPage : public QWidget {
    Q_OBJECT
public:
    PipelineBoardPage(ModuleContext ctx, QString key, CrmRepository &repo,
                      QWidget *parent = nullptr);
    ~PipelineBoardPage() override;

    qint64 chosenPipelineId() const { return _chosen; }
    // The columns in board order.
    QList<BoardColumn *> columns() const;
    QScrollArea *boardScroller() const { return _scroll; }

private:
    QWidget *_show(boost::json::object board);
    void _reload();
    void _renderChooser();
    void _renderColumns();
    BoardColumn *_column(const boost::json::object &stage);
    void _menu(const boost::json::object &lead, QPoint globalPos);

    QCoro::Task<> _load();
    QCoro::Task<> _move(boost::json::object lead, boost::json::object stage);
    QCoro::Task<> _add(qint64 stageId);
    QCoro::Task<> _open(boost::json::object lead);

    PageLifetime _life;
    QByteArray _token; // what this board's drags carry
    ModuleContext _ctx;
    QString _key;
    CrmRepository *_repo;
    BoardActions _actions;
    // A lead's move: one at a time, the columns held until the board shows it.
    ActionRunner *_moves;

    std::optional<boost::json::object> _board;
    std::optional<boost::json::object> _lookups;
    bool _readingLookups = false;
    qint64 _chosen = 0;

    QComboBox *_chooser = nullptr;
    AnswerFrame *_frame = nullptr;
    QScrollArea *_scroll = nullptr;
    QWidget *_row = nullptr;
    QHBoxLayout *_rowLayout = nullptr;
    QHash<QString, BoardColumn *> _columns;
    QList<BoardColumn *> _order;
};
