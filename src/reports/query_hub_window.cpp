// 查询报表
#include "reports/query_hub_window.h"

#include "admin/session.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace qarvo {

TFcxbj::TFcxbj(const Session& session, QueryOpeners openers, QWidget* parent)
    : QDialog(parent), session_(session), openers_(std::move(openers)) {
    setWindowTitle(QueryHubTitle());
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    for (const QueryButtonInfo& info : QueryButtons()) {
        auto* b = new QPushButton(info.caption, this);
        b->setMinimumSize(96, 72);
        b->setAutoDefault(false);
        // Copied by value because the click handler runs long after this loop variable is gone.
        const QueryButton which = info.button;
        connect(b, &QPushButton::clicked, this, [this, which] { open(which); });
        buttons_[which] = b;
        row->addWidget(b);
    }
    layout->addLayout(row);
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->addWidget(new QLabel(QueryHubTitle(), status), 1);
    status->addWidget(new QLabel(QueryHubOperatorText(session_.operatorNo), status), 1);
    layout->addWidget(status);
    applyPermissions();
}

// Expects buttons_ to be filled already, so the constructor calls it last.
void TFcxbj::applyPermissions() {
    for (auto& [which, b] : buttons_)
        b->setEnabled(OpenQuery(session_, which).ok && openers_.count(which) > 0);
}

void TFcxbj::showEvent(QShowEvent* event) {
    // Evaluated again at each showing, so the buttons follow the rights held in session_ at that
    // time.
    applyPermissions();
    QDialog::showEvent(event);
}

void TFcxbj::open(QueryButton which) {
    // open() is public and can be called without a click, so it does not rely on the button being
    // disabled.
    if (!OpenQuery(session_, which))
        return;
    const auto opener = openers_.find(which);
    // The map may hold an empty function, and calling one would throw std::bad_function_call.
    if (opener != openers_.end() && opener->second)
        opener->second(this);
}

}  // namespace qarvo
