#pragma once

// What a person reads for one feed event: an icon, a one-line title and a subtitle, in the
// interface language. The notification panel's rows and the new-booking notice use it.
//
//   const EventDescription d = describeEvent(event);
//   icon->setPixmap(faIcon(d.icon, AppColor::brand).pixmap(20));
//   title->setText(d.title);

#include <QString>

struct AppEvent;

struct EventDescription {
    char32_t icon = 0; // a glyph of the icon font (core/kit/icons.h)
    QString subtitle;  // may be empty
    QString title;
};

EventDescription describeEvent(const AppEvent &event);
