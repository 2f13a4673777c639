#include "modules/tour/agents/tour_one_at_a_time.h"

#include <QWidget>

void TourOneAtATime::run(std::function<QCoro::Task<>()> action)
{
    if (_busy)
        return;
    runDetached(_guarded(std::move(action)), {}, _life);
}

void TourOneAtATime::show() const
{
    for (const QString &name : _names)
        for (QWidget *button : _owner->findChildren<QWidget *>(name))
            button->setEnabled(!_busy);
}

QCoro::Task<> TourOneAtATime::_guarded(std::function<QCoro::Task<>()> action)
{
    const BusyScope busy(_life->watch(), [this](bool on) {
        _busy = on;
        show();
    });
    co_await action();
}
