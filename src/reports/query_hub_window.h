#pragma once
// TFcxbj: 查询报表 — one row of buttons that open the statistics and queries.

#include "reports/query_hub.h"

#include <QDialog>
#include <functional>
#include <map>

class QPushButton;

namespace qarvo {

struct Session;

// How the hub opens each query (modally, freed afterwards). A button without an opener stays
// disabled, whatever the operator's rights.
using QueryOpeners = std::map<QueryButton, std::function<void(QWidget* parent)>>;

class TFcxbj : public QDialog {
    Q_OBJECT
public:
    TFcxbj(const Session& session, QueryOpeners openers, QWidget* parent = nullptr);
    QPushButton* button(QueryButton which) const { return buttons_.at(which); }
    void open(QueryButton which);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyPermissions();

    const Session& session_;
    QueryOpeners openers_;
    std::map<QueryButton, QPushButton*> buttons_;
};

}  // namespace qarvo
