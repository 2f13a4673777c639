#pragma once

// A tour operations page in a page stack over the test server.

#include "tour_sales_fixture.h"

#include "core/desktop/navigation.h"

namespace tourtest {

template<typename Page>
struct OperationsWindow : SalesFixture<Page> {
    // `make` builds the page the stack starts with.
    void start(QWidget *first)
    {
        auto *layout = new QVBoxLayout(&this->window);
        stack = new PageStack;
        layout->addWidget(stack);
        stack->setFirstPage(first);
    }
    QWidget *top() const { return stack->currentPage(); }

    PageStack *stack = nullptr;
};

} // namespace tourtest
