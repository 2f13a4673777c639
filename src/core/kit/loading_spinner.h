#pragma once

// The busy bar a page shows before its first answer, named "loadingSpinner".

class QProgressBar;
class QWidget;

QProgressBar *loadingBar();
// The bar centred in a row, with `margin` around it.
QWidget *centredLoadingBar(int margin = 24);
