#pragma once

// A resizable scroll area's content is as tall as its lines need at the area's width: a layout
// with wrapped texts counts its minimum height at its narrowest width, and the area would make
// the content that tall, leaving a blank area below the last control.
//
//   scroll->setWidget(content);
//   scrollToContentEnd(scroll);   // pageScroll() does it

class QScrollArea;

void scrollToContentEnd(QScrollArea *scroll);
