/*
 * Passes actions to a single runner and looks up the named buttons afresh on each show(), so
 * buttons made by a redraw are held too.
 */
#include "modules/tour/agents/tour_one_at_a_time.h"

#include "core/action_runner.h"

#include <QWidget>

TourOneAtATime::TourOneAtATime(QWidget *owner, const PageLifetime &, QStringList names)
    : _owner(owner), _names(std::move(names)), _runner(new ActionRunner(owner, [](const QString &) {
          // Each action shows its own refusal.
      }))
{
}

void TourOneAtATime::run(std::function<QCoro::Task<>()> action)
{
    _runner->run(std::move(action));
}

bool TourOneAtATime::busy() const
{
    return _runner->busy();
}

// Several row buttons may share a name; all matches are taken, at any depth.
void TourOneAtATime::show() const
{
    for (const QString &name : _names)
        for (QWidget *button : _owner->findChildren<QWidget *>(name))
            _runner->hold(button);
}
